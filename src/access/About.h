#pragma once

#include <QString>
#include <QStringList>

// What the About box tells a support call, gathered once and written out as
// plain lines (the box shows them, the clipboard gets them).
struct AboutFacts {
    QString version;
    QString operatingSystem;
    QString qtVersion;
    QString sqliteVersion;
    QString sodiumVersion;
    QString storePath; // empty: no store open
    qint64 storeSize = -1;
    // The last entry of the open store's change log, short form ("#12
    // 3f9a1c2b7d4e5f60"); empty: no store open.
    QString changeLogHead;
};

AboutFacts gatherAboutFacts();

// A size as people read it, with the exact count: "1.4 MB (1,468,006 bytes)".
QString sizeText(qint64 bytes);

// "Caption: value" lines, the program's name and version first.
QStringList aboutLines(const AboutFacts& facts);

// The program's terms of use.
QString licenseText();
