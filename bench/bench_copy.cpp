// A whole store copied between backends: the largest system (seven pins,
// 26 965 patterns) with a busy site's records, file to file, and, given the
// URI of an empty PostgreSQL database, file to server and server to file.
//
//   cylindra-bench-copy [ROUNDS] [URI]
// The database at URI is emptied (schema public dropped and made anew)
// before each round of file to server.

#include "BenchKit.h"

#include "store/ServerStore.h"
#include "store/Store.h"
#include "store/StoreCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

qint64 rowsOf(const store::CopyReport& report)
{
    qint64 rows = 0;
    for (const store::TableCheck& check : report.tables)
        rows += check.sourceRows;
    return rows;
}

void copyOrFail(const QString& from, const QString& to)
{
    const store::CopyReport report = store::copyStore(from, to);
    if (!report.ok())
        bench::fail(report.error);
}

void emptyDatabase(const QString& uri)
{
    {
        QString error;
        if (!store::connectServer(QStringLiteral("bench-empty"), uri, &error))
            bench::fail(error);
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench-empty"), false));
        // Without a notice for every table dropped.
        if (!q.exec(QStringLiteral("SET client_min_messages = warning")) ||
            !q.exec(QStringLiteral("DROP SCHEMA public CASCADE")) ||
            !q.exec(QStringLiteral("CREATE SCHEMA public")))
            bench::fail(QStringLiteral("cannot empty the database"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-empty"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = bench::rounds(argc, argv, 5);
    const QString uri = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    const QString source = bench::openFreshStore(dir.path());
    const bench::System system = bench::createLargeSystem();
    bench::fillSite(system.number);
    store::Store::close();

    const QString target = dir.filePath(QStringLiteral("copy.db"));
    const store::CopyReport once = store::copyStore(source, target);
    if (!once.ok())
        bench::fail(once.error);
    std::printf("store of %lld rows in %lld tables\n", static_cast<long long>(rowsOf(once)),
                static_cast<long long>(once.tables.size()));
    bench::measure(
        "copy file to file", rounds, [&](int) { copyOrFail(source, target); },
        [&](int) { QFile::remove(target); });
    if (uri.isEmpty()) {
        std::printf("(no URI given: the server copies are not measured)\n");
        return 0;
    }
    bench::measure(
        "copy file to server", rounds, [&](int) { copyOrFail(source, uri); },
        [&](int) { emptyDatabase(uri); });
    bench::measure(
        "copy server to file", rounds, [&](int) { copyOrFail(uri, target); },
        [&](int) { QFile::remove(target); });
    return 0;
}
