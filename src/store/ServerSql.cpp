#include "store/ServerSql.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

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

} // namespace

QString serverSql(const QString& sqliteSql)
{
    // The same few statements run again and again (a page turn, a list).
    static QMutex mutex;
    static QHash<QString, QString> done;
    QMutexLocker lock(&mutex);
    auto it = done.constFind(sqliteSql);
    if (it != done.constEnd())
        return *it;
    const QString translated = translate(sqliteSql);
    if (done.size() > 4096)
        done.clear();
    done.insert(sqliteSql, translated);
    return translated;
}

QVariant serverValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
        if (value.toString().isNull())
            return QVariant(QMetaType::fromType<QString>());
        return value;
    default:
        return value;
    }
}

} // namespace store
