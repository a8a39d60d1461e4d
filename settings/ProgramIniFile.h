#pragma once

#include <QString>

// The program ini file "arboutil.ini" in the program's data folder and the
// keys the program reads from it.
namespace ProgramIniFile
{

inline const QString FileName = QStringLiteral("arboutil.ini");

inline const QString AdvancedSection = QStringLiteral("Advanced");
inline const QString BetaForVersionKey = QStringLiteral("Beta for Version");
inline const QString NameMarrTagKey = QStringLiteral("Name-Marr Tag");
inline const QString NameMarrTagDefault = QStringLiteral("Name-Marr");
inline const QString DescendantYearsKey = QStringLiteral("Set Living.Descendant Years");
inline constexpr qint32 DescendantYearsDefault = 10;
inline const QString AncestorYearsKey = QStringLiteral("Set Living.Ancestor Years");
inline constexpr qint32 AncestorYearsDefault = 60;

// ChoicesList: the section of a list is its name followed by "Choices", its
// keys the name followed by 1, 2, 3, ...
inline const QString ChoicesSectionSuffix = QStringLiteral("Choices");

// The full path of the file (it need not exist).
QString Path();

} // namespace ProgramIniFile
