#include "core/Capitalize.h"

#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"

#include <array>
#include <limits>

namespace Capitalize
{

ExceptionTable SurnameExceptions(1024);
ExceptionTable GivenNameExceptions(512);
ExceptionTable TitleExceptions(128);
ExceptionTable SuffixExceptions(128);
ExceptionTable PlaceExceptions(128);
qint32 ExceptionCompares = 0;

namespace
{

enum : int { NotALetter = 0, UpperCaseLetter = 1, LowerCaseLetter = 2 };

std::array<quint8, 256> charClasses{};
bool charClassesBuilt = false;

// The character walks count positions in 16 bits.
void checkWalkLength(const QString& text)
{
    if (text.size() > std::numeric_limits<qint16>::max())
        RunTimeError::raise(RunTimeError::Overflow);
}

// The letter in the other case, or the letter itself when the code page has
// no such character: a table stores its text in the code page, and a letter
// it cannot hold would be written back as "?" ("\u00b5" upper-cases to a Greek
// capital, "\u0192" to a hooked capital F).
QChar toCase(QChar c, bool upper)
{
    const QChar other = upper ? c.toUpper() : c.toLower();
    return other == c || Windows1252::fromUnicode(other.unicode()) >= 0 ? other : c;
}

// CapitalizeWords, and with keepPossessive the place rule for "'s ".
QString capitalizeWalk(const QString& text, bool keepPossessive)
{
    checkWalkLength(text);
    QString result;
    result.reserve(text.size());
    bool inWord = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const int cls = CharClass(c);
        if (!inWord) {
            result += toCase(c, true);
            if (cls != NotALetter)
                inWord = true;
        } else {
            result += toCase(c, false);
            if (cls == NotALetter) {
                const bool possessive = keepPossessive && c == QLatin1Char('\'') && i + 2 < n &&
                                        text.at(i + 1) == QLatin1Char('s') &&
                                        text.at(i + 2) == QLatin1Char(' ');
                if (!possessive)
                    inWord = false;
            }
        }
    }
    return result;
}

} // namespace

void InitCharClasses()
{
    charClasses[0] = NotALetter;
    for (int code = 1; code < 256; ++code) {
        const QChar c(Windows1252::toUnicode(static_cast<unsigned char>(code)));
        if (c.toUpper() != c || code == 223)
            charClasses[code] = LowerCaseLetter;
        else if (c.toLower() != c)
            charClasses[code] = UpperCaseLetter;
        else
            charClasses[code] = NotALetter;
    }
    charClassesBuilt = true;
}

int CharClass(QChar c)
{
    if (!charClassesBuilt)
        InitCharClasses();
    const int code = Windows1252::fromUnicode(c.unicode());
    return code < 0 ? int(NotALetter) : int(charClasses[code]);
}

int ExceptionRow(const QString& text)
{
    if (text.isEmpty())
        return 1;
    const char16_t first = text.at(0).toUpper().unicode();
    return first >= u'A' && first <= u'Z' ? first - u'A' + 1 : 0;
}

QString FindException(const ExceptionTable& table, const QString& word)
{
    const QString trimmed = VbFormat::Trim(word);
    for (const QString& entry : table.Row(ExceptionRow(trimmed))) {
        if (ExceptionCompares == std::numeric_limits<qint32>::max())
            RunTimeError::raise(RunTimeError::Overflow);
        ++ExceptionCompares;
        if (QString::compare(entry, trimmed, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

void LoadExceptions(ExceptionTable& table, const QString& name)
{
    table.Clear();
    QString path = ProgramFolders::DataFolder();
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += name + QStringLiteral(".txt");
    const ::FileSystem& fileSystem = Module1::FileSystem();
    if (!fileSystem.FileExists(path))
        return;
    const QString contents = fileSystem.ReadAll(path, FileSystem::TristateFalse);

    // Filled aside, so that a list that does not fit leaves no half table.
    ExceptionTable loaded(table.Capacity());
    qsizetype lineStart = 0;
    while (lineStart < contents.size()) {
        qsizetype lineEnd = contents.indexOf(QLatin1Char('\n'), lineStart);
        const qsizetype next = lineEnd < 0 ? contents.size() : lineEnd + 1;
        if (lineEnd < 0)
            lineEnd = contents.size();
        if (lineEnd > lineStart && contents.at(lineEnd - 1) == QLatin1Char('\r'))
            --lineEnd;
        const QString entry = VbFormat::Trim(contents.mid(lineStart, lineEnd - lineStart));
        if (!loaded.Add(ExceptionRow(entry), entry))
            throw ArbouError(-1, QStringLiteral("[Capitalize.LoadExceptions]"),
                             name + QStringLiteral(" exceptions table size exceeded at ") + entry);
        lineStart = next;
    }
    table = std::move(loaded);
}

qint16 GetCaseStyle(const QString& text)
{
    checkWalkLength(text);
    bool upperSeen = false;
    bool lowerSeen = false;
    for (const QChar c : text) {
        const int cls = CharClass(c);
        if (cls == UpperCaseLetter) {
            if (lowerSeen)
                return 4;
            upperSeen = true;
        } else if (cls == LowerCaseLetter) {
            if (upperSeen)
                return 4;
            lowerSeen = true;
        }
    }
    return upperSeen ? 1 : lowerSeen ? 2 : 0;
}

QString CapitalizeWords(const QString& text)
{
    return capitalizeWalk(text, false);
}

QString CapitalizePlace(const QString& text)
{
    QString result = capitalizeWalk(text, true);
    for (const char* word : {"A", "And", "In", "Near", "Of", "Or"})
        result = LowercaseWord(result, QString::fromLatin1(word));
    return result;
}

QString LowercaseWord(const QString& text, const QString& word)
{
    QString result = text;
    if (result.startsWith(word + QLatin1Char(' '), Qt::CaseSensitive))
        result[0] = result.at(0).toLower();
    const QString blank(QLatin1Char(' '));
    result.replace(blank + word + blank, blank + word.toLower() + blank, Qt::CaseSensitive);
    return result;
}

} // namespace Capitalize
