#pragma once

#include <QString>

namespace store {

// A key or door label filled with blanks, or cut, to exactly 12 characters.
QString labelColumn(const QString& label);

// The characters of a text: a character beyond 16 bits (a surrogate pair)
// counts as one, as a user counts it. Every width of a stored text is
// counted this way.
qsizetype characterCount(const QString& text);

// The first count characters of text (all of it when shorter).
QString leftCharacters(const QString& text, qsizetype count);

// text cut or filled with blanks to exactly width characters; a surrogate
// pair is never cut in two.
QString fixedWidth(const QString& text, int width);

// text with every control character (C0, DEL, C1) shown as '?', so that a
// text from outside can neither steer a terminal nor break a line.
QString controlsShown(const QString& text);

// A name or value as messages quote it: its first `limit` characters with
// control characters shown as '?', and "..." when it was longer.
QString shownText(const QString& text, qsizetype limit);

// The first position i from 1 to n at which a double blank starts or the
// text has ended; 0 when there is none.
int doubleSpacePosition(const QString& text, int n);

// A blank-filled stored text cut after the first character of its first
// double blank, looked for at positions 1..n; the first n + 1 characters when
// there is none.
QString CutAtDoubleSpace(const QString& text, int n);

// The program's title for a company: windows' and message boxes' captions
// and the reports' first line.
QString programTitle(const QString& companyName);

// Department names compared upper-cased and blank-filled to 34 characters.
bool SameDepartment(const QString& a, const QString& b);

// A key user as lists show it: Lastname, a blank, Firstname, " - ", Department.
QString holderText(const QString& lastname, const QString& firstname, const QString& department);

// A number as text with a place reserved for its sign: " 1", " 12", "-3".
QString numberText(qint64 n);

// The leading numeric value of a text, 0 when it does not begin with a number
// (leading blanks are passed over): "6.4x" -> 6.4, "x6" -> 0.
double leadingNumber(const QString& text);

} // namespace store
