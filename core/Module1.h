#pragma once

#include <QString>
#include <QStringList>

class ArbouError;
class CStrings;
class FileSystem;

// The program-wide services every subsystem reaches: the one string library,
// the one file-system object, the tag closer of the markup writer and the
// text of the last error shown to the user.
namespace Module1
{

// The one string library of the program, made on first use and kept until the
// program ends.
CStrings& Strings();

// The one file-system object of the program, made on first use and kept until
// the program ends.
::FileSystem& FileSystem();

// Closes an empty markup tag ("<br" + TagClose); never changes.
extern const QString TagClose;

// The text of the error last shown with ShowErrorMessage; tools write it to
// their logs.
extern QString LastErrorText;

// The text ShowErrorMessage shows and keeps in LastErrorText: "Error " and the
// number, " from " and the source when there is one, " (SubLoc=n)" when
// subLoc is not 0, then CR LF and the description.
QString ErrorMessageText(const ArbouError& error, int subLoc = 0);

// The upper-case sentence languages the program knows, in their order;
// filled when the main window loads, empty before.
extern QStringList KnownLanguages;

} // namespace Module1
