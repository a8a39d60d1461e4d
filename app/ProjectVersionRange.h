#pragma once

#include <QString>

// The range of project structure versions a program version supports, read
// from "compatibility.ini": one section per program version, named by its
// major, minor and revision numbers formatted "000" and joined by "."
// ("007.005.000"), with the keys "Arbo-Low" and "Arbo-High" in the same form.
namespace ProjectVersionRange
{

inline const QString FileName = QStringLiteral("compatibility.ini");
inline const QString LowKey = QStringLiteral("Arbo-Low");
inline const QString HighKey = QStringLiteral("Arbo-High");
// The range when no section gives both keys: no project is inside it.
inline const QString NoneLow = QStringLiteral("999.999.999");
inline const QString NoneHigh = QStringLiteral("000.000.000");

// The section of the program version, else of its nearest lower revision
// that gives both keys; the empty range (NoneLow, NoneHigh) when none does or
// the file is missing. A higher revision than the program's is never read.
void Read(const QString& iniFile, qint32 major, qint32 minor, qint32 revision, QString& low, QString& high);

// 0 when the version is below low, 1 inside the range (both ends included),
// 2 above high; compared as text by character codes.
qint16 Check(const QString& version, const QString& low, const QString& high);

} // namespace ProjectVersionRange
