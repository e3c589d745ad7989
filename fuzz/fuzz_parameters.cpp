// The parameter texts of a new key system, as typed into the creation window
// or given to cylindra-cli, through the command line's number rule, the
// range rule and the checks of Create.
//
// Input: the texts separated by line feeds, in the order name, address,
// brand, minimum, maximum, safety factor, pins, increment, master key
// (UTF-8; missing texts keep the window's defaults).

#include "FuzzCheck.h"

#include "Arguments.h"
#include "keying/Checks.h"
#include "keying/Parameters.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

struct Limits {
    keying::FieldKind kind;
    double low; // the lowest value a kept text can have
    double high;
};

// After the range rule a text's leading number lies within these.
constexpr Limits limits[] = {
    {keying::FieldKind::MinimumPin, 0, 4},   {keying::FieldKind::MaximumPin, 5, 9},
    {keying::FieldKind::SafetyFactor, 2, 9}, {keying::FieldKind::NumberOfPins, 5, 7},
    {keying::FieldKind::Increment, 2, 4},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\n');
    auto part = [&](int i, const QString& fallback) {
        return i < parts.size() ? QString::fromUtf8(parts[i]) : fallback;
    };
    keying::CreationFields fields;
    fields.systemName = part(0, fields.systemName);
    fields.systemAddress = part(1, fields.systemAddress);
    fields.lockBrand = part(2, fields.lockBrand);
    QString* numbers[] = {&fields.minimumPin, &fields.maximumPin, &fields.safetyFactor, &fields.numberOfPins,
                          &fields.increment};
    for (int i = 0; i < 5; ++i)
        *numbers[i] = part(3 + i, *numbers[i]);
    fields.masterKey = part(8, fields.masterKey);

    for (int i = 0; i < 5; ++i) {
        const QString typed = *numbers[i];
        // The command line's rule: a whole number, given back in plain form.
        if (const std::optional<QString> whole = cli::wholeNumberText(typed)) {
            FUZZ_CHECK(cli::wholeNumberText(*whole) == *whole, typed);
            bool ok = false;
            whole->toLongLong(&ok);
            FUZZ_CHECK(ok && whole->size() <= 10, typed);
        }
        // The window's rule, on the text as typed.
        const keying::RangeKept kept = keying::keepInRange(limits[i].kind, typed);
        FUZZ_CHECK(kept.changed == (kept.text != typed), typed);
        FUZZ_CHECK(keying::keepInRange(limits[i].kind, kept.text).text == kept.text, typed);
        const double value = keying::numericValue(kept.text);
        FUZZ_CHECK(std::isfinite(value) && value >= limits[i].low && value <= limits[i].high, typed);
        const int whole = keying::wholeValue(kept.text);
        FUZZ_CHECK(whole >= limits[i].low && whole <= limits[i].high, typed);
        *numbers[i] = kept.text;
    }

    // With every number held in its range, texts that pass the checks are
    // texts the generator can run on.
    const keying::CreateChecks checks = keying::checkCreate(fields);
    if (checks.passed()) {
        FUZZ_CHECK(keying::KeyingParameters::fromFields(fields).generatable(),
                   fields.masterKey + QStringLiteral(" / pins ") + fields.numberOfPins);
        // The pin-count notice comes exactly for a pin count with a fraction.
        FUZZ_CHECK(checks.notice.has_value() ==
                       (keying::numericValue(fields.numberOfPins) != keying::wholeValue(fields.numberOfPins)),
                   fields.numberOfPins);
    } else {
        FUZZ_CHECK(!checks.failure->text.isEmpty(), fields.masterKey);
    }
    return 0;
}
