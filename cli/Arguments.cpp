#include "Arguments.h"

#include "store/TextRules.h"

namespace cli {

QString shown(const QString& argument)
{
    return store::shownText(argument, 80);
}

std::optional<QMap<QString, QString>> parseOptions(const QStringList& args, const QStringList& allowed,
                                                   QString* problem)
{
    QMap<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        QString value;
        bool inlineValue = false;
        if (!name.startsWith(QLatin1String("--"))) {
            *problem = QStringLiteral("unexpected argument '%1'").arg(shown(name));
            return std::nullopt;
        }
        name = name.mid(2);
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        if (!allowed.contains(name)) {
            *problem = QStringLiteral("unknown option '--%1'").arg(shown(name));
            return std::nullopt;
        }
        if (options.contains(name)) {
            *problem = QStringLiteral("option '--%1' given twice").arg(name);
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
                *problem = QStringLiteral("option '--%1' needs a value").arg(name);
                return std::nullopt;
            }
            value = args[++i];
        }
        options.insert(name, value);
    }
    return options;
}

std::optional<QString> wholeNumberText(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return std::nullopt;
    }
    while (i < text.size() - 1 && text[i] == QLatin1Char('0'))
        ++i;
    const QString digits = text.mid(i);
    if (digits.size() > 9)
        return std::nullopt;
    if (digits == QLatin1String("0"))
        return digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace cli
