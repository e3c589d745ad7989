// What opening a store costs when it checks the file (PRAGMA quick_check):
// a store holding ten seven-pin systems (269 650 Patterns rows), opened for
// writing as the program and cylindra-cli create open it, and read-only as
// export opens it; with the file in the page cache and, as after a reboot,
// without it.
//
//   cylindra-bench-store [runs]

#include "keying/SystemWriter.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the steady clock, as a double.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the vector by value and sorts it. For an even count it returns the upper middle value.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Drops the file's pages from the page cache, so that the next read comes
// from the disk.
void dropCache(const QString& path)
{
    // When the file cannot be opened, this returns silently. The next measurement then runs with
    // whatever pages are still cached.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Only the open is timed. The close follows so that the next figure starts from a closed store.
// Any failed open ends the program with exit code 1.
double openMs(const QString& path, store::Store::Access access)
{
    QString error;
    const auto start = Clock::now();
    const bool ok = store::Store::open(path, &error, access);
    const double ms = msSince(start);
    store::Store::close();
    if (!ok) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(error));
        std::exit(1);
    }
    return ms;
}

double quickCheckMs(const QString& path)
{
    QString error;
    store::Store::open(path, &error, store::Store::Access::ReadOnly);
    double ms = 0;
    {
        QSqlQuery q(store::Store::db());
        const auto start = Clock::now();
        q.exec(QStringLiteral("PRAGMA quick_check"));
        while (q.next()) {
        }
        ms = msSince(start);
    }
    store::Store::close();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the floor turns that into one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DemoSystem.db"));
    QFile::copy(QStringLiteral(CYL_DELIVERED_DB), path);
    // Set to owner read and write, so the copy can be opened for writing whatever the source
    // file's mode.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QString error;
    if (!store::Store::open(path, &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        return 1;
    }
    // Ten systems of 26965 rows each make the 269650 Patterns rows that the figures run against.
    for (int i = 1; i <= 10; ++i) {
        keying::CreationFields fields;
        fields.systemName = QStringLiteral("Seven %1").arg(i);
        fields.numberOfPins = QStringLiteral("7");
        fields.masterKey = QStringLiteral("6543210");
        if (!keying::createSystem(fields).ok) {
            std::fprintf(stderr, "cannot write system %d\n", i);
            return 1;
        }
    }
    // Closed before measuring, so each figure opens from a closed store.
    store::Store::close();
    std::printf("store: ten seven-pin systems, %.1f MB\n", QFileInfo(path).size() / 1e6);

    // cold marks figures whose cache is dropped just before each measurement. ms collects one time
    // per round.
    struct Figure {
        const char* what;
        bool cold;
        std::vector<double> ms;
    } figures[] = {{"quick_check alone, cached", false, {}},
                   {"open for writing, cached", false, {}},
                   {"open read-only, cached", false, {}},
                   {"quick_check alone, from disk", true, {}},
                   {"open for writing, from disk", true, {}}};
    // Each round measures all five figures in their listed order, so cached and cold figures are
    // interleaved rather than grouped.
    for (int r = 0; r < runs; ++r) {
        for (Figure& f : figures) {
            if (f.cold)
                dropCache(path);
            const QString what = QString::fromLatin1(f.what);
            // The kind of measurement is chosen from the label text: a "quick_check" prefix, then
            // "read-only", otherwise a read-write open. Renaming a label changes what it measures.
            if (what.startsWith(QLatin1String("quick_check")))
                f.ms.push_back(quickCheckMs(path));
            else if (what.contains(QLatin1String("read-only")))
                f.ms.push_back(openMs(path, store::Store::Access::ReadOnly));
            else
                f.ms.push_back(openMs(path, store::Store::Access::ReadWrite));
        }
    }
    // Every figure has exactly runs entries, so min_element and max_element always have values to
    // read.
    for (const Figure& f : figures)
        std::printf("%-32s median %8.1f ms  (best %.1f, worst %.1f, %d runs)\n", f.what, median(f.ms),
                    *std::min_element(f.ms.begin(), f.ms.end()), *std::max_element(f.ms.begin(), f.ms.end()),
                    runs);
    return 0;
}
