#pragma once

#include <QString>

namespace store {

// A key or door label filled with blanks, or cut, to exactly 12 characters.
QString labelColumn(const QString& label);

// text cut or filled with blanks to exactly width characters.
QString fixedWidth(const QString& text, int width);

// The first position i from 1 to n at which a double blank starts or the
// text has ended; 0 when there is none.
int doubleSpacePosition(const QString& text, int n);

// A blank-filled stored text cut after the first character of its first
// double blank, looked for at positions 1..n; the first n + 1 characters when
// there is none.
QString CutAtDoubleSpace(const QString& text, int n);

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
