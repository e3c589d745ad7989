#include "store/Backend.h"

#include <QRegularExpression>

namespace store {

Backend backendOf(const QString& location)
{
    for (const QLatin1String scheme : {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        if (location.startsWith(scheme, Qt::CaseInsensitive))
            return Backend::Server;
    }
    return Backend::File;
}

QString shownLocation(const QString& location)
{
    if (backendOf(location) != Backend::Server)
        return location;
    QString shown = location;
    // user:password@ in the authority (which ends at the first '/', '?' or
    // '#'); the password itself may hold a percent-encoded anything.
    static const QRegularExpression userPassword(QStringLiteral("^([a-zA-Z]+://[^/?#@:]*):[^/?#@]*@"));
    shown.replace(userPassword, QStringLiteral("\\1@"));
    // password=... among the options, wherever it stands.
    static const QRegularExpression passwordOption(QStringLiteral("([?&])password=[^&#]*(&|$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString before;
    while (before != shown) {
        before = shown;
        shown.replace(passwordOption, QStringLiteral("\\1"));
    }
    // Tidy a trailing separator left by the removal.
    if (shown.endsWith(QLatin1Char('&')) || shown.endsWith(QLatin1Char('?')))
        shown.chop(1);
    return shown;
}

} // namespace store
