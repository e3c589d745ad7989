#include "store/ServerSql.h"

#include "store/ServerStore.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace store {
namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

// The statement as tokens: words (names, keywords, numbers, with their
// dots), quoted texts and names whole, operators, and single punctuation.
// Blanks only part tokens.
QStringList tokens(const QString& sql)
{
    static const QStringList twoCharOperators{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                              QStringLiteral(">="), QStringLiteral("||"), QStringLiteral("==")};
    QStringList out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote stands for one quote inside.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out << sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            out << sql.mid(i, j - i);
            i = j;
        } else if (i + 1 < n && twoCharOperators.contains(sql.mid(i, 2))) {
            out << sql.mid(i, 2);
            i += 2;
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}

bool is(const QString& token, const char* word) { return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }

bool isComparison(const QString& t)
{
    static const QStringList ops{QStringLiteral("="),  QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("!="),
                                 QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
    return ops.contains(t);
}

// A lone operand: a bound value, a name or a literal (not a function call,
// nor a keyword that ends an expression).
bool isSimpleOperand(const QStringList& t, qsizetype i)
{
    if (i < 0 || i >= t.size())
        return false;
    const QString& s = t.at(i);
    if (s == QLatin1String("?"))
        return true;
    if (s.startsWith(QLatin1Char('\'')) || s.startsWith(QLatin1Char('"')))
        return true;
    if (!isWordChar(s.at(0)))
        return false;
    return !(i + 1 < t.size() && t.at(i + 1) == QLatin1String("("));
}

QStringList folded(const QStringList& operand)
{
    return QStringList{QStringLiteral("nocase"), QStringLiteral("(")} + operand + QStringList{QStringLiteral(")")};
}

// `X COLLATE NOCASE` as `nocase(X)`, X being the token before it or the
// parenthesised group (with its function name) that ends there.
QStringList foldNoCase(QStringList t)
{
    for (qsizetype i = 1; i + 1 < t.size(); ++i) {
        if (!is(t.at(i), "COLLATE") || !is(t.at(i + 1), "NOCASE"))
            continue;
        qsizetype begin = i - 1;
        if (t.at(begin) == QLatin1String(")")) {
            int depth = 0;
            for (; begin >= 0; --begin) {
                if (t.at(begin) == QLatin1String(")"))
                    ++depth;
                else if (t.at(begin) == QLatin1String("(") && --depth == 0)
                    break;
            }
            if (begin > 0 && isWordChar(t.at(begin - 1).at(0)))
                --begin;
        }
        QStringList operand = t.mid(begin, i - begin);
        QStringList group = folded(operand);
        qsizetype end = i + 2;
        // SQLite compares both sides of a comparison under an operand's collation.
        if (end + 1 < t.size() && isComparison(t.at(end)) && isSimpleOperand(t, end + 1)) {
            group << t.at(end) << folded({t.at(end + 1)});
            end += 2;
        }
        if (begin >= 2 && isComparison(t.at(begin - 1)) && isSimpleOperand(t, begin - 2)) {
            group = folded({t.at(begin - 2)}) + QStringList{t.at(begin - 1)} + group;
            begin -= 2;
        }
        t = t.mid(0, begin) + group + t.mid(end);
        i = begin + group.size() - 1;
    }
    return t;
}

bool endsOrderBy(const QString& t)
{
    for (const char* word : {"LIMIT", "OFFSET", "FOR", "UNION", "EXCEPT", "INTERSECT"}) {
        if (is(t, word))
            return true;
    }
    return t == QLatin1String(";");
}

bool isRowid(const QStringList& term)
{
    if (term.size() != 1)
        return false;
    const QString name = term.first().section(QLatin1Char('.'), -1);
    return is(name, "rowid") || is(name, "rid");
}

struct OrderBy {
    qsizetype end = 0;              // the index just after the clause
    bool ordersByExpression = false; // a term is more than a column
};

// The terms of the ORDER BY whose BY is at `by`, each with SQLite's place
// for NULL.
OrderBy placeNulls(QStringList& t, qsizetype by)
{
    qsizetype i = by + 1;
    QStringList clause;
    QStringList term;
    bool ordersByExpression = false;
    auto finishTerm = [&]() {
        if (!term.isEmpty() && term.first() == QLatin1String("+"))
            term.removeFirst();
        if (term.isEmpty())
            return;
        bool hasNulls = false;
        for (const QString& s : term)
            hasNulls = hasNulls || is(s, "NULLS");
        if (term.contains(QStringLiteral("(")))
            ordersByExpression = true;
        if (!hasNulls && !isRowid(term)) {
            const bool down = is(term.last(), "DESC");
            term << QStringLiteral("NULLS") << (down ? QStringLiteral("LAST") : QStringLiteral("FIRST"));
        }
        if (!clause.isEmpty())
            clause << QStringLiteral(",");
        clause << term;
        term.clear();
    };
    int depth = 0;
    for (; i < t.size(); ++i) {
        const QString& s = t.at(i);
        if (depth == 0 && (s == QLatin1String(")") || endsOrderBy(s)))
            break;
        if (s == QLatin1String("("))
            ++depth;
        else if (s == QLatin1String(")"))
            --depth;
        if (depth == 0 && s == QLatin1String(",")) {
            finishTerm();
            continue;
        }
        term << s;
    }
    finishTerm();
    t = t.mid(0, by + 1) + clause + t.mid(i);
    return {by + 1 + clause.size(), ordersByExpression};
}

QStringList placeNullsEverywhere(QStringList t)
{
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (!is(t.at(i), "ORDER") || !is(t.at(i + 1), "BY"))
            continue;
        // Whether the ORDER BY ends a compound SELECT at the same depth.
        int depth = 0;
        bool compound = false;
        qsizetype start = i;
        for (; start > 0; --start) {
            const QString& s = t.at(start - 1);
            if (s == QLatin1String(")"))
                ++depth;
            else if (s == QLatin1String("(")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && (is(s, "UNION") || is(s, "EXCEPT") || is(s, "INTERSECT")))
                compound = true;
        }
        const OrderBy order = placeNulls(t, i + 1);
        qsizetype after = order.end;
        if (compound && order.ordersByExpression) {
            // The server orders a compound's result by its columns alone.
            const QStringList body = t.mid(start, i - start);
            const QStringList wrapped = QStringList{QStringLiteral("SELECT"), QStringLiteral("*"),
                                                    QStringLiteral("FROM"), QStringLiteral("(")} +
                                        body + QStringList{QStringLiteral(")"), QStringLiteral("AS"),
                                                           QStringLiteral("compound")};
            t = t.mid(0, start) + wrapped + t.mid(i);
            after += wrapped.size() - body.size();
        }
        i = after - 1;
    }
    return t;
}

QString translate(const QString& sql)
{
    return placeNullsEverywhere(foldNoCase(tokens(sql))).join(QLatin1Char(' '));
}

QString plainName(const QString& token)
{
    QString name = token.section(QLatin1Char('.'), -1);
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name.toLower();
}

// The number fields of every table, by table and field in lower case.
using FieldKinds = QHash<QString, QHash<QString, ComparedField>>;

const FieldKinds& numberFields()
{
    static const FieldKinds fields = [] {
        // The server's types (ServerStore.cpp): SQLite's SMALLINT fields are
        // kept as text there.
        static const QHash<QString, ComparedField> kinds{
            {QStringLiteral("INTEGER"), ComparedField::Integer},
            {QStringLiteral("BOOLEAN"), ComparedField::SmallInteger},
            {QStringLiteral("DOUBLE"), ComparedField::Real}};
        FieldKinds out;
        for (const TableShape& table : storeTables()) {
            QHash<QString, ComparedField>& fieldsOf = out[table.name.toLower()];
            for (qsizetype i = 0; i < table.fields.size(); ++i)
                fieldsOf.insert(table.fields[i].toLower(), kinds.value(table.types[i], ComparedField::None));
        }
        return out;
    }();
    return fields;
}

// The kind of the field a name stands for in the tables a statement names:
// None unless each of those tables that has the field holds numbers of one kind.
ComparedField fieldKind(const QString& token, const QStringList& tables)
{
    const QString field = plainName(token);
    if (field == QLatin1String("rowid"))
        return ComparedField::Integer;
    std::optional<ComparedField> kind;
    for (const QString& table : tables) {
        const auto fieldsOf = numberFields().constFind(table);
        if (fieldsOf == numberFields().constEnd())
            continue;
        const auto found = fieldsOf->constFind(field);
        if (found == fieldsOf->constEnd())
            continue;
        if (kind && *kind != *found)
            return ComparedField::None;
        kind = *found;
    }
    return kind.value_or(ComparedField::None);
}

bool isName(const QString& token)
{
    return token.startsWith(QLatin1Char('"')) || (isWordChar(token.at(0)) && !token.at(0).isDigit());
}

bool isEquals(const QString& token)
{
    return token == QLatin1String("=") || token == QLatin1String("==");
}

// Whether the token next to an operand binds it into a larger expression
// (arithmetic, concatenation, a collation), so that the operand alone is
// not what is compared.
bool bindsOperand(const QStringList& t, qsizetype i)
{
    if (i < 0 || i >= t.size())
        return false;
    static const QStringList operators{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                       QStringLiteral("/"), QStringLiteral("%"), QStringLiteral("||"),
                                       QStringLiteral("&"), QStringLiteral("|"), QStringLiteral("~"),
                                       QStringLiteral("(")};
    return operators.contains(t.at(i)) || is(t.at(i), "COLLATE") || is(t.at(i), "ESCAPE");
}

QList<ComparedField> findComparedFields(const QString& sql)
{
    const QStringList t = tokens(sql);
    QStringList tables;
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if ((is(t.at(i), "FROM") || is(t.at(i), "JOIN") || is(t.at(i), "UPDATE") || is(t.at(i), "INTO")) &&
            isName(t.at(i + 1)))
            tables << plainName(t.at(i + 1));
    }
    QList<ComparedField> fields;
    int depth = 0;
    int setDepth = -1; // the depth of an UPDATE's assignments, while in them
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QString& s = t.at(i);
        if (s == QLatin1String("(")) {
            ++depth;
        } else if (s == QLatin1String(")")) {
            --depth;
            if (setDepth > depth)
                setDepth = -1;
        } else if (is(s, "SET")) {
            setDepth = depth;
        } else if (depth == setDepth && (is(s, "WHERE") || is(s, "FROM") || is(s, "RETURNING"))) {
            setDepth = -1;
        } else if (s == QLatin1String("?")) {
            ComparedField field = ComparedField::None;
            if (i >= 2 && isEquals(t.at(i - 1)) && isName(t.at(i - 2)) && !bindsOperand(t, i - 3) &&
                !bindsOperand(t, i + 1) && depth != setDepth)
                field = fieldKind(t.at(i - 2), tables);
            else if (i + 2 < t.size() && isEquals(t.at(i + 1)) && isName(t.at(i + 2)) &&
                     !bindsOperand(t, i + 3) && !bindsOperand(t, i - 1))
                field = fieldKind(t.at(i + 2), tables);
            fields << field;
        }
    }
    return fields;
}

// A text as SQLite's numeric affinity reads it: blanks around a sign,
// digits with at most one point, and an exponent. A whole number that fits
// in 64 bits stays whole; any other is a double.
std::optional<QVariant> sqliteNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(
        "^[ \\t\\n\\x0b\\f\\r]*([+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?)[ \\t\\n\\x0b\\f\\r]*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString digits = m.captured(1);
    bool ok = false;
    const qlonglong whole = digits.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    const double real = digits.toDouble(&ok);
    // Out of a double's range: Qt gives the infinity or zero, as SQLite does, and says it failed.
    return QVariant(real);
}

// A number as a field of that kind holds it, or none when no stored value can equal it.
std::optional<QVariant> asField(const QVariant& number, ComparedField field)
{
    if (field == ComparedField::Real)
        return number;
    const bool small = field == ComparedField::SmallInteger;
    const qlonglong low = small ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint64>::min();
    const qlonglong high = small ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint64>::max();
    if (number.typeId() == QMetaType::Double) {
        const double real = number.toDouble();
        // 2^63 itself is out of range; every double below it in range is whole-numbered exactly.
        if (real != std::trunc(real) || real < double(low) ||
            real >= -double(std::numeric_limits<qint64>::min()) || real > double(high))
            return std::nullopt;
        return QVariant(qlonglong(real));
    }
    bool ok = false;
    const qlonglong whole = number.toLongLong(&ok);
    if (!ok || whole < low || whole > high)
        return std::nullopt;
    return QVariant(whole);
}

QVariant toComparedField(const QVariant& value, ComparedField field)
{
    std::optional<QVariant> number;
    switch (value.typeId()) {
    case QMetaType::QString:
        number = sqliteNumber(value.toString());
        break;
    case QMetaType::QByteArray:
        number = sqliteNumber(QString::fromUtf8(value.toByteArray()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        number = QVariant(value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        number = QVariant(value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            number = QVariant(value.toDouble());
        else
            number = QVariant(value.toLongLong());
        break;
    default:
        return value;
    }
    if (number)
        number = asField(*number, field);
    if (number)
        return *number;
    // Equal to nothing, as SQLite's text or out-of-range number is to every stored one.
    return QVariant(field == ComparedField::Real ? QMetaType::fromType<double>()
                                                 : QMetaType::fromType<qlonglong>());
}

} // namespace

namespace {
// What was worked out for a statement, kept: the same few statements run
// again and again (a page turn, a list). One store of them for each kind of
// answer.
template <typename Answer>
Answer remembered(const QString& sql, Answer (*workOut)(const QString&))
{
    static QMutex mutex;
    static QHash<QString, Answer> done;
    QMutexLocker lock(&mutex);
    auto it = done.constFind(sql);
    if (it != done.constEnd())
        return *it;
    const Answer answer = workOut(sql);
    if (done.size() > 4096)
        done.clear();
    done.insert(sql, answer);
    return answer;
}
} // namespace

QString serverSql(const QString& sqliteSql) { return remembered(sqliteSql, &translate); }

QList<ComparedField> comparedFields(const QString& sql) { return remembered(sql, &findComparedFields); }

QVariant serverValue(const QVariant& value, ComparedField field)
{
    if (value.typeId() == QMetaType::Bool)
        return serverValue(QVariant(value.toBool() ? 1 : 0), field);
    // A null QString is no null QVariant (Qt 6), but SQLite binds it as NULL.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QMetaType::fromType<QString>());
    if (value.isNull() || field == ComparedField::None)
        return value;
    return toComparedField(value, field);
}

} // namespace store
