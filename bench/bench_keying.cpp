// Speed of pattern generation alone and of a whole create (store written),
// on the seven-pin system with master 6543210 (26 965 rows).
//
//   cylindra-bench [--db URI | --server] [seconds-per-figure]

#include "BenchKit.h"

#include "keying/Generation.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so changes to the system time during a run do not bend the figures.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Only the pin count and master key are set; every other field keeps the default that
// KeyingParameters gives it.
keying::KeyingParameters sevenPins()
{
    keying::KeyingParameters p;
    p.pinCount = 7;
    p.masterKey = QStringLiteral("6543210");
    return p;
}

// Takes the vector by value, so the sort does not reorder the caller's list. For an even count it
// returns the upper of the two middle values: with 4 times it returns index 2 of the sorted list.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each phase regenerates the whole system until the budget is spent. Time is checked only between
// whole systems, so a phase can run over the budget by up to one generation.
void benchGeneration(double budget)
{
    const keying::KeyingParameters p = sevenPins();
    // Into a sink that only looks at each row.
    long long rows = 0;
    // The checksum is printed, so the fields read in the sink feed a visible result.
    long long checksum = 0;
    int runs = 0;
    const auto start = Clock::now();
    while (secondsSince(start) < budget) {
        keying::generatePatterns(p, 1, [&](const keying::PatternRow& row) {
            ++rows;
            checksum += row.position + row.cuts.size;
        });
        ++runs;
    }
    // Measured after the loop, so it includes the last run's overrun and matches the rows actually
    // counted.
    const double sinkSeconds = secondsSince(start);

    // Into a vector, as a caller that keeps the rows would.
    long long vectorRows = 0;
    const auto start2 = Clock::now();
    while (secondsSince(start2) < budget)
        vectorRows += static_cast<long long>(keying::generatePatterns(p, 1).size());
    const double vectorSeconds = secondsSince(start2);

    std::printf("generation, sink:   %d systems, %lld rows in %.3f s = %.2f million rows/s (checksum %lld)\n",
                runs, rows, sinkSeconds, static_cast<double>(rows) / sinkSeconds / 1e6, checksum);
    std::printf("generation, vector: %lld rows in %.3f s = %.2f million rows/s\n", vectorRows, vectorSeconds,
                static_cast<double>(vectorRows) / vectorSeconds / 1e6);
}

// Each repeat gets a fresh store in its own temporary directory, and the store is closed at the
// end of each repeat. Returns false at the first open that fails or the first create that writes
// other than 26965 rows.
bool benchCreate(int repeats)
{
    std::vector<double> openTimes;
    std::vector<double> createTimes;
    for (int i = 0; i < repeats; ++i) {
        QTemporaryDir dir;
        const QString location = bench::openFreshStore(dir.path());
        // openFreshStore leaves the store open. Closing it here means the timed open below starts
        // from a closed store.
        store::Store::close();

        const auto t0 = Clock::now();
        QString error;
        if (!store::Store::open(location, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        openTimes.push_back(secondsSince(t0));

        const bench::System created = bench::createLargeSystem();
        createTimes.push_back(created.createMs / 1e3);
        store::Store::close();
        // Checked after the close, so an early return does not leave the store open.
        if (created.patternRows != 26965) {
            std::fprintf(stderr, "create wrote %lld rows\n", static_cast<long long>(created.patternRows));
            return false;
        }
    }
    // With the 15 repeats that main asks for, this is the value at sorted index 7.
    const double m = median(createTimes);
    std::printf("store:              %s\n", qPrintable(bench::backendName()));
    std::printf("store open:         median %.2f ms over %d runs\n", median(openTimes) * 1e3, repeats);
    // Rows per second is 26965 divided by the median seconds: a median of 0.5 s prints 53930
    // rows/s.
    std::printf("whole create:       median %.1f ms, best %.1f ms over %d runs (26965 rows, %.0f rows/s)\n",
                m * 1e3, *std::min_element(createTimes.begin(), createTimes.end()) * 1e3, repeats, 26965 / m);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::takeStoreOptions(argc, argv);
    QCoreApplication app(argc, argv);
    const double budget = argc > 1 ? std::max(0.1, QString::fromLocal8Bit(argv[1]).toDouble()) : 2.0;
    benchGeneration(budget);
    return benchCreate(15) ? 0 : 1;
}
