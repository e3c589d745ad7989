#pragma once

// What the benchmarks share: the timing helpers and the largest system with
// the records of a busy site, so that each bench measures the same thing.

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

class QSqlQuery;

namespace bench {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start);
// Processor time of the calling thread: what a call itself costs, without
// the time other programs on a busy machine hold the processor or the waits
// for the disk.
double threadCpuMs();

struct Stats {
    double min = 0, median = 0, p95 = 0, max = 0;
};
Stats statsOf(std::vector<double> values);

// Runs body rounds times, each after an untimed setup when one is given, and
// prints min, median, p95 and max of the wall time and the median of the
// thread's processor time.
void measure(const char* what, int rounds, const std::function<void(int)>& body,
             const std::function<void(int)>& setup = {});
// Prints the figures of times measured one by one.
void print(const char* what, const std::vector<double>& ms);

// The rounds from the first argument, or fallback (after takeStoreOptions,
// the first argument that is not a store option).
int rounds(int argc, char** argv, int fallback);

// Ends the bench with a message: a bench that cannot set itself up measures nothing.
[[noreturn]] void fail(const QString& why);
void exec(QSqlQuery& q);
void exec(QSqlQuery& q, const QString& sql);

// kB of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long statusKb(const char* key);

// Where the benches keep their store. Each bench that calls
// takeStoreOptions takes, before its own arguments:
//   --db URI   a database on a PostgreSQL server, emptied before each store
//              is made in it (every schema of it dropped);
//   --server   a database of its own on a server this run starts the way the
//              tests' kit does (initdb in a temporary folder, socket only),
//              but with the server's default durability: fsync on.
// Without either, its stores are copies of the delivered file (SQLite).
// The options are taken out of argv.
void takeStoreOptions(int& argc, char** argv);
// Whether --db or --server named a server.
bool haveServer();
// Starts a server of the run's own, as --server does, unless one was named.
void startServerUnlessNamed();
// Whether openFreshStore makes its stores on the server (the default once
// one was named) or in files.
void storeOnServer(bool onServer);
// "SQLite" or "PostgreSQL": what openFreshStore makes now.
QString backendName();

// A fresh store holding what the delivered file holds, opened as the
// program's store: a copy of the file in folder, or on the server a new
// database (or the named one, emptied) with the delivered file copied in.
// Returns its location.
QString openFreshStore(const QString& folder);

struct System {
    int number = 0;
    qint64 patternRows = 0;
    double createMs = 0;
};
// The largest system: seven pins, master 6543210, 256 pages, 26 965 patterns.
System createLargeSystem();

// The records of a busy site on system n, written straight in one
// transaction: 5 000 labelled change keys in 40 departments, 5 000 doors
// (4 000 assigned), 5 000 key users and 20 000 units with their holders.
struct SiteOptions {
    // Each labelled key also reserved in AllKeys, as the main window does.
    bool reserveKeys = false;
    // The grand master (position 108) labelled GM, and a 41st department "ALL STAFF".
    bool grandMasterAndAllStaff = false;
    // Key departments and descriptions filled with blanks to these widths,
    // as the main window writes a key's record (0: as they are).
    int departmentWidth = 0;
    int descriptionWidth = 0;
};
void fillSite(int n, const SiteOptions& options = {});
QString siteSummary();

// What the printed reports read, on the system, written straight in one
// transaction: 5 000 labelled change keys in the register, each with a door,
// 5 000 units of the first 2 500 keys, 2 500 held; and the grand master
// (position 108) labelled GM in the register, so that Doors by Key for it
// takes every labelled key.
struct ReportSite {
    int system = 0;
    QString grandMaster;
    QStringList keys;  // label columns of the labelled change keys
    QStringList users; // key texts of the holders
};
ReportSite fillReportSite(int system);

// The cuts of the system's last change key in page order.
QString lastKeyCuts(int n);

// The names the site's records are made of.
QString keyId(int i);
QString department(int i);
QString lastname(int i);
QString holder(int i); // a key user's holder text
QString description(int i);

} // namespace bench
