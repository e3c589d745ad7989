/*
 * Data-driven Qt tests for the store's text helpers. ScrambleText and UnscrambleText are checked
 * against rows showing each 8-bit character shifted by its 1-based position, down at odd positions
 * and up at even ones, with wrap-around. Also covered are the cutting, padding and width helpers,
 * which count characters rather than UTF-16 units, the display of control characters, and reading
 * a leading number. Each _data slot fills a table, and its partner slot fetches the columns by
 * name, so names and types must match in both.
 */
#include "store/Scramble.h"
#include "store/TextRules.h"

#include <QtTest>

class TestScramble : public QObject {
    Q_OBJECT
private slots:
    void scramble_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "" << "";
        // Position 1 goes down 1 and position 2 up 2, and so on: '1'(49)-1 gives '0', '2'(50)+2
        // gives '4', '3'(51)-3 gives '0', and '4'(52)+4 gives '8'.
        QTest::newRow("1234") << "1234" << "0408";
        QTest::newRow("first down 1, second up 2") << "AA" << "@C";
        QTest::newRow("cut text with mark and system number")
            << "10121  1" << QString("02.6,&") + QChar(0x19) + QString("9");
        // Below 0 wraps to the top of the 8-bit range, above 255 to the bottom.
        QTest::newRow("code 0 at position 1") << QString(QChar(0)) << QString(QChar(255));
        // 'a'(97) at position 1 gives 96 ('`'), and 255+2=257 at position 2 wraps to 1.
        QTest::newRow("code 255 at position 2") << QString("a") + QChar(255) << QString("`") + QChar(1);
    }
    void scramble()
    {
        QFETCH(QString, plain);
        QFETCH(QString, stored);
        QCOMPARE(ScrambleText(plain), stored);
        // Both directions are checked, so a row proves the stored form and the way back.
        QCOMPARE(UnscrambleText(stored), plain);
    }

    void roundTripOverEveryCodeAndPosition()
    {
        // Every 8-bit code at every position of a long text comes back.
        for (int code = 0; code < 256; ++code) {
            QString t;
            for (int i = 0; i < 60; ++i)
                t += QChar(static_cast<char16_t>((code + i * 7) % 256));
            QCOMPARE(UnscrambleText(ScrambleText(t)), t);
        }
    }

    void charactersBeyondEightBitsStay()
    {
        const QString t = QStringLiteral("a\u20acb");
        const QString s = ScrambleText(t);
        // Only the character above 255 is asserted to stay unchanged. 'a' and 'b' around it are
        // still scrambled, and the round trip must still restore them.
        QCOMPARE(s[1], QChar(0x20ac));
        QCOMPARE(UnscrambleText(s), t);
    }

    void cutAtDoubleSpace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // The text is kept up to and including the first blank of the first double blank: "AB12"
        // plus one blank.
        QTest::newRow("padded label") << "AB12        " << 12 << "AB12 ";
        QTest::newRow("inner single blank kept") << "A B  " << 12 << "A B ";
        QTest::newRow("ends without blanks") << "ABC" << 12 << "ABC";
        QTest::newRow("no double blank within n") << "ABCDEFGHIJKLMNOP" << 12 << "ABCDEFGHIJKLM";
        // An all-blank text keeps only the first blank.
        QTest::newRow("blank text") << "            " << 12 << " ";
        QTest::newRow("empty") << "" << 12 << "";
    }
    void cutAtDoubleSpace()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(store::CutAtDoubleSpace(text, n), expected);
    }

    void textRules()
    {
        QCOMPARE(store::labelColumn("A1"), QString("A1          "));
        QCOMPARE(store::labelColumn("ABCDEFGHIJKLMNO"), QString("ABCDEFGHIJKL"));
        QVERIFY(store::SameDepartment("Sales", "SALES      "));
        QVERIFY(!store::SameDepartment("Sales", "Sale"));
        QCOMPARE(store::numberText(1), QString(" 1"));
        QCOMPARE(store::numberText(-3), QString("-3"));
        QCOMPARE(store::holderText("Doe", "Jane", "SALES"), QString("Doe Jane - SALES"));
    }

    // Widths count characters: a character beyond 16 bits is one, and is
    // never cut in two.
    void widthsCountCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fixed");
        // Built from UTF-8 bytes so the test does not depend on how the source file is encoded.
        const QString key = QString::fromUtf8("\xF0\x9F\x94\x91"); // U+1F511, two UTF-16 units
        QTest::newRow("plain, filled") << "A1" << 4 << "A1  ";
        QTest::newRow("plain, cut") << "ABCDEF" << 4 << "ABCD";
        QTest::newRow("seven emoji in twelve") << key.repeated(7) << 12 << key.repeated(7) + QString(5, ' ');
        QTest::newRow("thirteen emoji cut to twelve") << key.repeated(13) << 12 << key.repeated(12);
        // "AB" plus the key is three characters but four UTF-16 units, so the cut lands after the
        // pair instead of splitting it.
        QTest::newRow("a pair at the cut stays whole") << "AB" + key + "C" << 3 << "AB" + key;
        QTest::newRow("a lone surrogate is one character") << QString(QChar(0xD83D)) + "AB" << 2
                                                           << QString(QChar(0xD83D)) + "A";
        QTest::newRow("empty") << "" << 3 << "   ";
    }
    void widthsCountCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fixed);
        QCOMPARE(store::fixedWidth(text, width), fixed);
        // In every row the result is exactly width characters long, counted as characters and not
        // UTF-16 units.
        QCOMPARE(store::characterCount(store::fixedWidth(text, width)), qsizetype(width));
        // leftCharacters cuts but does not pad. When the only difference is padding, for example
        // "A1" against "A1  " or "" against "   ", it returns the text itself; otherwise it
        // matches the cut value.
        QCOMPARE(store::leftCharacters(text, width), fixed.trimmed() == text.trimmed() ? text : fixed);
    }

    // Control characters from outside show as '?'; names are cut with "...".
    void controlsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Acme" << 80 << "Acme";
        // The literal is split before "B" because a \x escape takes every following hex digit, and
        // \x07B would be one code.
        QTest::newRow("terminal title") << "A\x1b]0;x\x07" "B" << 80 << "A?]0;x?B";
        QTest::newRow("CR, LF, TAB, NUL") << QString("a\r\n\tb") + QChar(0) << 80 << "a???b?";
        QTest::newRow("DEL and C1") << QString("a") + QChar(0x7f) + QChar(0x9b) + "b" << 80 << "a??b";
        QTest::newRow("letters beyond ASCII stay") << QString::fromUtf8("Müller ☃") << 80
                                                   << QString::fromUtf8("Müller ☃");
        QTest::newRow("cut") << "abcdef" << 3 << "abc...";
        QTest::newRow("exactly the limit") << "abc" << 3 << "abc";
    }
    void controlsShown()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(store::shownText(text, limit), shown);
        // Only rows that fit the limit are checked here, since controlsShown adds no "..." when it
        // cuts. text.size() counts UTF-16 units.
        if (text.size() <= limit)
            QCOMPARE(store::controlsShown(text), shown);
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digit") << "6" << 6.0;
        QTest::newRow("decimal") << "6.4" << 6.4;
        QTest::newRow("trailing letters") << "7x" << 7.0;
        QTest::newRow("leading blank") << " 5" << 5.0;
        // Rows show a number read only from the start after leading blanks: trailing letters are
        // ignored, and letters first or empty text give 0.
        QTest::newRow("letters first") << "x6" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-2" << -2.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(store::leadingNumber(text), value);
    }
};

// Runs with a QCoreApplication and no GUI. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestScramble)
#include "tst_scramble.moc"
