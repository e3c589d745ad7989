/*
 * Turns a SystemShape's text fields, with a fixed address and brand, into creation fields and
 * writes the system through the keying library.
 */
#include "support/TestSystems.h"

#include "keying/SystemWriter.h"

#include <QtGlobal>

int createSystem(const SystemShape& shape, const QString& name)
{
    keying::CreationFields f;
    f.systemName = name;
    f.systemAddress = QStringLiteral("12 Mill Road");
    f.lockBrand = QStringLiteral("Schlage");
    f.numberOfPins = shape.pins;
    f.masterKey = shape.master;
    f.safetyFactor = shape.safety;
    f.minimumPin = shape.minimum;
    f.maximumPin = shape.maximum;
    f.increment = shape.increment;
    const keying::CreateResult r = keying::createSystem(f);
    // qFatal aborts the whole run, so callers never receive a number from a failed creation.
    if (!r.ok)
        qFatal("cannot create a test system: %s", qPrintable(r.error));
    return r.systemNumber;
}
