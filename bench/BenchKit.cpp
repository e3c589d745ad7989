#include "BenchKit.h"

#include "keying/SystemWriter.h"
#include "store/KeyUsers.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace bench {

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Stats statsOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}

void measure(const char* what, int rounds, const std::function<void(int)>& body,
             const std::function<void(int)>& setup)
{
    std::vector<double> wall, cpu;
    for (int r = 0; r < rounds; ++r) {
        if (setup)
            setup(r);
        const double cpuStart = threadCpuMs();
        const auto start = Clock::now();
        body(r);
        wall.push_back(msSince(start));
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    const Stats s = statsOf(wall);
    std::printf("%-54s n=%-5zu min %8.2f  median %8.2f  p95 %8.2f  max %8.2f ms  cpu median %8.2f ms\n", what,
                wall.size(), s.min, s.median, s.p95, s.max, statsOf(cpu).median);
}

void print(const char* what, const std::vector<double>& ms)
{
    const Stats s = statsOf(ms);
    std::printf("%-54s n=%-5zu min %8.3f  median %8.3f  p95 %8.3f  max %8.3f ms\n", what, ms.size(), s.min,
                s.median, s.p95, s.max);
}

int rounds(int argc, char** argv, int fallback)
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

void fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

void exec(QSqlQuery& q)
{
    if (!q.exec())
        fail(QStringLiteral("setup failed: ") + q.lastError().text());
}

long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

QString openFreshStore(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("DemoSystem.db"));
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), path))
        fail(QStringLiteral("cannot copy %1").arg(QStringLiteral(CYL_DELIVERED_DB)));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (!store::Store::open(path, &error))
        fail(QStringLiteral("cannot open the store: ") + error);
    return path;
}

System createLargeSystem()
{
    keying::CreationFields fields;
    fields.systemName = QStringLiteral("Bench");
    fields.numberOfPins = QStringLiteral("7");
    fields.masterKey = QStringLiteral("6543210");
    const auto start = Clock::now();
    const keying::CreateResult created = keying::createSystem(fields);
    const double ms = msSince(start);
    if (!created.ok)
        fail(QStringLiteral("cannot create the system: ") + created.error);
    return {created.systemNumber, created.patternRows, ms};
}

QString keyId(int i)
{
    return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString department(int i)
{
    return QStringLiteral("DEPT %1").arg(i % 40, 2, 10, QLatin1Char('0'));
}
QString lastname(int i)
{
    return QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString holder(int i)
{
    return store::holderText(lastname(i), QStringLiteral("First"), department(i));
}
QString description(int i)
{
    return QStringLiteral("Key %1 of the bench site").arg(i);
}

QString lastKeyCuts(int n)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("SELECT Cuts FROM Patterns WHERE SystemNumber = ? AND Position < 104 "
                             "ORDER BY PageNumber DESC, Position DESC LIMIT 1"));
    q.addBindValue(n);
    exec(q);
    if (!q.next())
        fail(QStringLiteral("the system has no change key"));
    return UnscrambleText(q.value(0).toString()).left(7);
}

QString siteSummary()
{
    return QStringLiteral("5000 labelled keys in 40 departments, 5000 doors (4000 assigned), 5000 key users, "
                          "20000 units and holders");
}

void fillSite(int n, const SiteOptions& options)
{
    QSqlDatabase db = store::Store::db();
    db.transaction();
    auto prepared = [&db](const char* sql) {
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(sql));
        return q;
    };
    auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        exec(q);
    };
    QSqlQuery rows = prepared("SELECT rowid, Cuts, PageNumber, Position FROM Patterns "
                              "WHERE SystemNumber = ? AND NOT Master ORDER BY rowid LIMIT 5000");
    run(rows, {n});
    struct Key {
        QVariant rowid, cuts, page, position;
    };
    std::vector<Key> keys;
    while (rows.next())
        keys.push_back({rows.value(0), rows.value(1), rows.value(2), rows.value(3)});
    auto padded = [](const QString& text, int width) { return width > 0 ? store::fixedWidth(text, width) : text; };
    QSqlQuery label = prepared("UPDATE Patterns SET Label = ?, Department = ?, Description = ? WHERE rowid = ?");
    QSqlQuery reserve =
        prepared("INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < int(keys.size()); ++i) {
        const QString id = store::labelColumn(keyId(i));
        run(label, {id, padded(department(i), options.departmentWidth),
                    padded(description(i), options.descriptionWidth), keys[i].rowid});
        // The register holds the cuts and mark the cuts field shows.
        if (options.reserveKeys)
            run(reserve, {n, id, ScrambleText(UnscrambleText(keys[i].cuts.toString()).left(8)), keys[i].page,
                          keys[i].position});
    }
    if (options.grandMasterAndAllStaff) {
        QSqlQuery gm = prepared("UPDATE Patterns SET Label = ? WHERE SystemNumber = ? AND Position = 108");
        run(gm, {store::labelColumn(QStringLiteral("GM")), n});
    }
    QSqlQuery dep = prepared("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)");
    for (int i = 0; i < 40; ++i)
        run(dep, {n, department(i)});
    if (options.grandMasterAndAllStaff)
        run(dep, {n, QStringLiteral("ALL STAFF")});
    QSqlQuery door = prepared("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, "
                              "CutsLabel) VALUES (?, ?, ?, ?, ?, ?)");
    QSqlQuery user = prepared("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                              "VALUES (?, ?, ?, 'First', ?)");
    for (int i = 0; i < 5000; ++i) {
        run(door, {n, double(n) * 10000 + i + 1, QStringLiteral("Door %1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("Building %1").arg(i / 100), QStringLiteral("Room %1").arg(i),
                   store::labelColumn(i < 4000 ? keyId(i) : QString())});
        run(user, {n, i + 1, lastname(i), department(i)});
    }
    QSqlQuery unit = prepared("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)");
    QSqlQuery held = prepared("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) "
                              "VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < 20000; ++i) {
        const QString key = store::labelColumn(keyId(i % 5000));
        const QString id = QString::number(i / 5000 + 1);
        run(unit, {n, qint64(n) * 100000 + i + 1, key, id});
        run(held, {n, i + 1, key, id, store::storedHolderText(holder((i * 7) % 5000))});
    }
    if (!db.commit())
        fail(QStringLiteral("cannot write the site: ") + db.lastError().text());
}

} // namespace bench
