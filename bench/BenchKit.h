#pragma once

// What the benchmarks share: the timing helpers and the largest system with
// the records of a busy site, so that each bench measures the same thing.

#include <QString>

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

// The rounds from the first argument, or fallback.
int rounds(int argc, char** argv, int fallback);

// Ends the bench with a message: a bench that cannot set itself up measures nothing.
[[noreturn]] void fail(const QString& why);
void exec(QSqlQuery& q);

// kB of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long statusKb(const char* key);

// A copy of the delivered store in folder, opened as the program's store.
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

// The cuts of the system's last change key in page order.
QString lastKeyCuts(int n);

// The names the site's records are made of.
QString keyId(int i);
QString department(int i);
QString lastname(int i);
QString holder(int i); // a key user's holder text
QString description(int i);

} // namespace bench
