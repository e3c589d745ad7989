/*
 * Maps event kinds to their stored lower-case names and back through one table. It also decides,
 * without reading the store, whether an event may follow a unit's state and whether a due date is
 * acceptable. Both checks answer with an empty text for yes and the message to show for no.
 */
#include "store/LedgerRules.h"

#include <QRegularExpression>

namespace store {

namespace {
struct KindName {
    EventKind kind;
    const char* name;
};
// Each kind appears once. Both lookups walk this table in order, so a kind missing here gets an
// empty name and can never be read back.
constexpr KindName kindNames[] = {
    {EventKind::Added, "added"}, {EventKind::Issued, "issued"}, {EventKind::Returned, "returned"},
    {EventKind::Lost, "lost"},   {EventKind::Found, "found"},   {EventKind::Withdrawn, "withdrawn"},
};
} // namespace

QString eventKindName(EventKind kind)
{
    for (const KindName& k : kindNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return {};
}

std::optional<EventKind> eventKindNamed(const QString& name)
{
    for (const KindName& k : kindNames)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

// Added needs the unit to be absent, and every other kind needs it to exist. Withdrawn passes
// whenever the unit exists. For example, {exists, holders 1, not lost} refuses Issued as already
// issued but allows Returned and Lost.
QString eventRefusal(const UnitState& unit, EventKind kind)
{
    if (kind == EventKind::Added)
        return unit.exists ? QStringLiteral("This Key ID has a unit of that ID already.") : QString();
    if (!unit.exists)
        return QStringLiteral("This Key ID has no unit of that ID.");
    switch (kind) {
    case EventKind::Issued:
        if (unit.lost)
            return QStringLiteral("This unit is reported lost; report it found before issuing it.");
        if (unit.holders > 0)
            return QStringLiteral("This unit is issued already; return it before issuing it again.");
        return {};
    case EventKind::Returned:
        // A lost unit that comes back is found, not returned: the loss stays on record.
        if (unit.lost)
            return QStringLiteral("This unit is reported lost; report it found instead.");
        if (unit.holders == 0)
            return QStringLiteral("This unit is not issued, so it cannot be returned.");
        return {};
    case EventKind::Lost:
        return unit.lost ? QStringLiteral("This unit is reported lost already.") : QString();
    case EventKind::Found:
        return unit.lost ? QString() : QStringLiteral("This unit is not reported lost.");
    case EventKind::Withdrawn:
    case EventKind::Added:
        break;
    }
    return {};
}

QString dueDateRefusal(const QString& dueDate, const QDate& issueDay)
{
    // An empty due date means the unit is issued with no due date, and is always accepted.
    if (dueDate.isEmpty())
        return {};
    // Only the one written form, so that stored due dates sort as dates.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QDate due = QDate::fromString(dueDate, QStringLiteral("yyyy-MM-dd"));
    // Both tests are needed: "2024-02-30" has the right form but is no valid date.
    if (!form.match(dueDate).hasMatch() || !due.isValid())
        return QStringLiteral("The due date must be a date written YYYY-MM-DD.");
    // An invalid issue day skips this comparison. A due date on the issue day itself is accepted.
    if (issueDay.isValid() && due < issueDay)
        return QStringLiteral("The due date is before the day of issue.");
    return {};
}

} // namespace store
