/*
 * Writes a new key system into the store inside one transaction. It can first add the lock brand,
 * then takes the next system number, inserts the KeySystem row, streams every generated pattern
 * through a PatternInserter and records the creation. createSystem catches every exception and
 * turns it into an error text in an otherwise empty result. It commits only after all of these
 * steps have succeeded.
 */
#include "keying/SystemWriter.h"

#include "keying/Generation.h"
#include "store/ChangeLog.h"
#include "store/PinSizes.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/SystemRows.h"

#include <exception>
#include <limits>

namespace keying {

int nextSystemNumber()
{
    const std::optional<int> last = store::lastSystemId();
    return last ? *last + 1 : 1;
}

bool applyBrandRule(const QString& brand)
{
    // A blank name would be a prefix of every brand.
    if (store::isBlankBrand(brand))
        return false;
    for (const QString& name : store::manufacturerNames()) {
        const qsizetype common = std::min(brand.size(), name.size());
        // Only the shorter length is compared, so a prefix matches either way: brand "Ab" matches
        // a stored "ABCD", and brand "ABCD X" matches a stored "abcd".
        if (QStringView(brand).left(common).compare(QStringView(name).left(common), Qt::CaseInsensitive) == 0)
            return false;
    }
    store::insertManufacturer(brand);
    return true;
}

CreateResult createSystem(const CreationFields& fields, const CreateOptions& options)
{
    CreateResult result;
    try {
        const KeyingParameters parameters = KeyingParameters::fromFields(fields);
        // Commit comes last, after the creation record, so a throw from any step before it leaves
        // the transaction uncommitted.
        store::Transaction transaction;
        if (options.applyBrandRule)
            result.brandAdded = applyBrandRule(fields.lockBrand);

        const int systemNumber = nextSystemNumber();
        // SystemID is a 16-bit number.
        if (systemNumber > std::numeric_limits<qint16>::max())
            throw store::StoreError(QStringLiteral("Overflow"));
        store::insertKeySystem({systemNumber, fields.systemName, fields.systemAddress, fields.lockBrand,
                                fields.minimumPin, fields.maximumPin, fields.safetyFactor,
                                fields.numberOfPins, fields.increment, ScrambleText(fields.masterKey)});

        qsizetype written = 0;
        {
            // The inserter lives in its own scope, so it is finished before the creation record is
            // written with the final count.
            store::PatternInserter inserter(systemNumber);
            generatePatterns(parameters, systemNumber, [&](const PatternRow& row) {
                // The cuts of each row are scrambled before storage, like the master key. The
                // counter rises before the callback runs, so the callback receives 1 for the first
                // row.
                inserter.add(ScrambleText(row.cuts.toString()), row.page, row.position, row.master);
                ++written;
                if (options.afterPatternRow)
                    options.afterPatternRow(written);
            });
            inserter.finish();
        }
        store::recordSystemCreated({systemNumber, fields.systemName, fields.systemAddress, fields.lockBrand,
                                    fields.numberOfPins, fields.minimumPin, fields.maximumPin, fields.safetyFactor,
                                    fields.increment, written});
        transaction.commit();
        result.ok = true;
        result.systemNumber = systemNumber;
        result.patternRows = written;
    } catch (const std::exception& e) {
        // Replacing the whole result drops brandAdded and any number already set, so a failed call
        // reports only its error.
        result = CreateResult{};
        result.error = QString::fromUtf8(e.what());
    } catch (...) {
        result = CreateResult{};
        result.error = QStringLiteral("unknown failure");
    }
    return result;
}

} // namespace keying
