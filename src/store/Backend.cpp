#include "store/Backend.h"

#include <QStringList>
#include <QUrl>

namespace store {

Backend backendOf(const QString& location)
{
    for (const QLatin1String scheme : {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        if (location.startsWith(scheme, Qt::CaseInsensitive))
            return Backend::Server;
    }
    return Backend::File;
}

namespace {

// The options libpq reads a secret from. libpq decodes an option's name
// before it looks it up, so "pass%77ord" is a password too.
bool isSecretOption(const QString& option)
{
    const QString name = QUrl::fromPercentEncoding(option.section(QLatin1Char('='), 0, 0).toUtf8());
    for (const char* secret : {"password", "sslpassword", "oauth_client_secret"}) {
        if (name.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString shownLocation(const QString& location)
{
    if (backendOf(location) != Backend::Server)
        return location;
    const qsizetype afterScheme = location.indexOf(QLatin1String("://")) + 3;
    QString rest = location.mid(afterScheme);
    // libpq takes user:password@ from before the first '/', and the password
    // may hold a '?' or an '@' a user left unencoded; cutting at the last '@'
    // there hides at least what libpq reads as the password.
    const qsizetype at = rest.left(rest.indexOf(QLatin1Char('/'))).lastIndexOf(QLatin1Char('@'));
    const qsizetype colon = at < 0 ? -1 : rest.left(at).indexOf(QLatin1Char(':'));
    if (colon >= 0)
        rest.remove(colon, at - colon);
    // With the password gone, the options begin at the first '?'.
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        QStringList kept;
        for (const QString& option : rest.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            if (!isSecretOption(option))
                kept << option;
        }
        rest.truncate(question);
        if (!kept.isEmpty())
            rest += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    }
    return location.left(afterScheme) + rest;
}

} // namespace store
