// Runs every input of the given corpus folders (or files) through the fuzz
// target once: the corpus as a plain test, without libFuzzer. A failing
// property aborts the process.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int inputs = 0;
    for (int a = 1; a < argc; ++a) {
        const QFileInfo given(QString::fromLocal8Bit(argv[a]));
        QStringList files;
        if (given.isDir()) {
            for (const QString& name : QDir(given.filePath()).entryList(QDir::Files, QDir::Name))
                files << QDir(given.filePath()).filePath(name);
        } else {
            files << given.filePath();
        }
        for (const QString& path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()));
            ++inputs;
        }
    }
    std::printf("replayed %d inputs\n", inputs);
    // An empty corpus tests nothing.
    return inputs > 0 ? 0 : 1;
}
