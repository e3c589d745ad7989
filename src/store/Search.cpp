#include "store/Search.h"

#include "keying/Layout.h"
#include "store/KeyUsers.h"
#include "store/ListRows.h"
#include "store/Scramble.h"
#include "store/SharedViews.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QVariant>

#include <vector>

namespace store {
namespace {

// The smallest text above every text that begins with prefix (prefix not empty).
QString prefixEnd(const QString& prefix)
{
    QString end = prefix;
    end[end.size() - 1] = QChar(char16_t(end.at(end.size() - 1).unicode() + 1));
    return end;
}

// The text with ASCII letters in lower case, as SQLite's NOCASE compares it.
QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

FoundKey foundAt(QSqlQuery& q)
{
    FoundKey key;
    if (q.next()) {
        key.found = true;
        key.page = storedInteger(q.value(0), QStringLiteral("Patterns"), QStringLiteral("PageNumber"));
        key.position = storedInteger(q.value(1), QStringLiteral("Patterns"), QStringLiteral("Position"));
        // Positions above the page master's hold the upper masters, which every page shows.
        key.onNumerousPages = key.position > keying::pageMasterPosition;
    }
    return key;
}

// The first pattern of the system, in the page order of the find window's
// view, whose field begins with prefix. substr and length count characters
// alike, so this is a plain prefix test whatever the text holds. range, when
// given, narrows the rows to look at through an index first (a condition
// with two bound texts that every matching row meets); the order is then
// written as an expression so that the planner keeps to that index.
FoundKey firstBeginningWith(int n, const QString& fieldExpression, const QString& prefix,
                            const QString& range = QString(), const QVariantList& rangeValues = {})
{
    QVariantList values{n};
    QString sql = QStringLiteral("SELECT PageNumber, Position FROM Patterns WHERE SystemNumber = ? AND ");
    if (!range.isEmpty()) {
        sql += range + QStringLiteral(" AND ");
        values << rangeValues;
    }
    sql += QStringLiteral("substr(") + fieldExpression + QStringLiteral(", 1, length(?)) = ? ORDER BY ")
           + (range.isEmpty() ? QStringLiteral("PageNumber, Position") : QStringLiteral("+PageNumber, +Position"))
           + QStringLiteral(", rowid LIMIT 1");
    values << prefix << prefix;
    QSqlQuery q = runBound(sql, values);
    return foundAt(q);
}

// The holder text of a KeyUsers row.
const QString holderSql =
    QStringLiteral("coalesce(Lastname, '') || ' ' || coalesce(Firstname, '') || ' - ' || coalesce(Department, '')");

} // namespace

FindKeyLists loadFindKey(int n)
{
    openFindKeyViews(n);
    FindKeyLists lists;
    lists.users = textsOf(QStringLiteral("SELECT ") + holderSql
                              + QStringLiteral(" FROM KeyUsers WHERE SystemNumber = ? ORDER BY rowid"),
                          {n});
    lists.departments = textsOf(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? "
                                               "AND Department <> '' AND substr(Department, 1, 1) <> ' ' "
                                               "ORDER BY rowid"),
                                {n});
    lists.descriptions = textsOf(QStringLiteral("SELECT Description FROM Patterns WHERE SystemNumber = ? "
                                                "AND Description <> '' AND substr(Description, 1, 1) <> ' ' "
                                                "ORDER BY PageNumber, Position, rowid"),
                                 {n});
    lists.hasPatterns =
        firstValue(QStringLiteral("SELECT 1 FROM Patterns WHERE SystemNumber = ? LIMIT 1"), {n}).isValid();
    sortAsShown(lists.users);
    sortAsShown(lists.departments);
    sortAsShown(lists.descriptions);
    return lists;
}

FoundKey findByKeyId(int n, const QString& text)
{
    const QString needle = text + QLatin1Char(' ');
    if (text.isEmpty())
        return firstBeginningWith(n, QStringLiteral("Label || ' '"), needle);
    // A matching Label begins with the text, so the label index (which
    // ignores the case of ASCII letters) narrows the rows first.
    const QString low = asciiLower(text);
    return firstBeginningWith(n, QStringLiteral("Label || ' '"), needle,
                              QStringLiteral("Label COLLATE NOCASE >= ? AND Label COLLATE NOCASE < ?"),
                              {low, prefixEnd(low)});
}

FoundKey findByCuts(int n, int pinCount, const QString& text)
{
    if (pinCount <= 0 || text.size() < pinCount)
        return {};
    // Cuts are scrambled character by character, one-to-one, so the stored
    // cuts begin with the scrambled head exactly when the cuts begin with it.
    const QString stored = ScrambleText(text.left(pinCount));
    return firstBeginningWith(n, QStringLiteral("Cuts"), stored, QStringLiteral("Cuts >= ? AND Cuts < ?"),
                              {stored, prefixEnd(stored)});
}

FoundKey findByDescription(int n, const QString& entry, const FoundKey& shown)
{
    if (entry.isEmpty())
        return {};
    // Exact matches first; the beginning only when no key has the whole text.
    QSqlQuery q = runBound(QStringLiteral("SELECT PageNumber, Position FROM Patterns WHERE SystemNumber = ? "
                                          "AND Description = ? ORDER BY PageNumber, Position, rowid"),
                           {n, entry});
    std::vector<FoundKey> matches;
    for (FoundKey key = foundAt(q); key.found; key = foundAt(q))
        matches.push_back(key);
    if (matches.empty()) {
        q = runBound(QStringLiteral("SELECT PageNumber, Position FROM Patterns WHERE SystemNumber = ? "
                                    "AND substr(Description, 1, length(?)) = ? ORDER BY PageNumber, Position, rowid"),
                     {n, entry, entry});
        for (FoundKey key = foundAt(q); key.found; key = foundAt(q))
            matches.push_back(key);
    }
    if (matches.empty())
        return {};
    for (size_t i = 0; shown.found && i < matches.size(); ++i)
        if (matches[i].page == shown.page && matches[i].position == shown.position)
            return matches[(i + 1) % matches.size()];
    return matches.front();
}

QStringList keysOfUser(int n, const QString& holder)
{
    QStringList entries;
    QSqlQuery q = runBound(QStringLiteral("SELECT coalesce(KeyID, ''), coalesce(UnitID, '') FROM UsertoUnit "
                                          "WHERE SystemNumber = ? AND UserID = ? ORDER BY rowid"),
                           {n, holder});
    const QString user = CutAtDoubleSpace(holder, 36) + QStringLiteral(" - ");
    while (q.next())
        entries << user + q.value(0).toString() + QStringLiteral("  ") + q.value(1).toString();
    sortAsShown(entries);
    return entries;
}

bool departmentMeansEveryone(const QString& department)
{
    const QString word = department.section(QLatin1Char(' '), 0, 0);
    return word.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0
           || word.compare(QLatin1String("everyone"), Qt::CaseInsensitive) == 0;
}

QStringList keysOfDepartment(int n, const QString& department)
{
    const bool everyone = departmentMeansEveryone(department);
    QStringList entries;
    QSqlQuery q = runBound(QStringLiteral("SELECT coalesce(KeyID, ''), coalesce(UnitID, ''), coalesce(UserID, '') "
                                          "FROM UsertoUnit WHERE SystemNumber = ? ORDER BY rowid"),
                           {n});
    while (q.next()) {
        const QString holder = q.value(2).toString();
        if (everyone || holderIsInDepartment(holder, department))
            entries << q.value(0).toString() + QStringLiteral("  ") + q.value(1).toString() + QStringLiteral(" - ")
                           + holder;
    }
    sortAsShown(entries);
    return entries;
}

} // namespace store
