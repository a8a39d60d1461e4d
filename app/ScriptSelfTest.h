#pragma once

#include <QString>

// The start-up check that the program's regular-expression engine works: the
// tools, the string library and the sentence-language scan all depend on it.
namespace Arbo_Utilities
{

// The pattern of a sentence-language marker: "[L=", one or more characters
// other than "]", and "]". The closing bracket inside the class is escaped:
// in the matcher's JavaScript syntax "[^]" alone would match any character.
inline const QString SelfTestPattern = QStringLiteral("\\[L=[^\\]]+\\]");
// The fixed text the self-test runs over.
QString SelfTestText();

// True when the engine finds the one marker of the test text, "[L=ENGLISH]"
// at position 0, and none beyond position 1000; failure describes what went
// wrong.
bool WindowsScriptWorks(QString* failure = nullptr);

} // namespace Arbo_Utilities
