// Scanners, number readers, the text hash and path parts of CStrings. They
// read the text in place and build only their one result.

#include "core/ArbouError.h"
#include "core/CStrings.h"

#include <QDir>
#include <limits>

namespace
{

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A digit that would take the value beyond the 32-bit range is skipped.
void addDigit(qint32& value, QChar digit)
{
    const qint64 next = qint64(value) * 10 + (digit.unicode() - u'0');
    if (next <= std::numeric_limits<qint32>::max())
        value = qint32(next);
}

// The 0-based index of a 1-based start; positions must be at least 1.
qsizetype startIndex(int start)
{
    if (start < 1)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall);
    return qsizetype(start) - 1;
}

template <typename Pred> int findFrom(const QString& text, int start, Pred pred)
{
    for (qsizetype i = startIndex(start); i < text.size(); ++i) {
        if (pred(text.at(i)))
            return int(i + 1);
    }
    return 0;
}

template <typename Pred> QString runFrom(const QString& text, qsizetype from, Pred pred)
{
    qsizetype end = from;
    while (end < text.size() && pred(text.at(end)))
        ++end;
    return text.mid(from, end - from);
}

bool isSlash(QChar c)
{
    return c == u'/' || c == u'\\';
}

bool isPathSeparator(QChar c)
{
    return c == u':' || isSlash(c);
}

// A drive ("C:..."), a network path ("\\server...") or a root path ("/...").
bool isAbsolute(const QString& path)
{
    if (path.size() >= 2 && path.at(1) == u':')
        return true;
    if (path.startsWith(QStringLiteral("\\\\")))
        return true;
    return path.startsWith(u'/');
}

} // namespace

// ---------------------------------------------------------------------------
// Numbers

int CStrings::GetLeadingNumber(const QString& text) const
{
    qint32 value = 0;
    for (const QChar c : text) {
        if (isDigit(c))
            addDigit(value, c);
        else if (c != u',')
            break;
    }
    return value;
}

int CStrings::GetLastNumber(const QString& text) const
{
    qint32 value = 0;
    bool inRun = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            if (!inRun) {
                value = 0;
                inRun = true;
            }
            addDigit(value, c);
        } else if (c != u',') {
            inRun = false;
        }
    }
    return value;
}

int CStrings::GetDigitsValue(const QString& text) const
{
    qint32 value = 0;
    for (const QChar c : text) {
        if (isDigit(c))
            addDigit(value, c);
    }
    return value;
}

QString CStrings::TextHash(const QString& text) const
{
    const qsizetype n = std::min<qsizetype>(text.size(), 48);
    qint64 sum = 0;
    for (qsizetype i = 1; i < n; ++i)
        sum += qint64(text.at(i).unicode()) * i;
    const QString length = QString::number(n + 256, 16).toUpper().right(3);
    const QString weighted = QString::number(sum + 65536, 16).toUpper().right(5);
    return length + weighted;
}

int CStrings::CharCodeSum(const QString& text, int modulus) const
{
    qint64 sum = 0;
    for (const QChar c : text) {
        sum += c.unicode();
        if (sum > modulus)
            sum -= modulus;
        if (sum > std::numeric_limits<qint32>::max() || sum < std::numeric_limits<qint32>::min())
            RunTimeError::raise(RunTimeError::Overflow);
    }
    return int(sum);
}

// ---------------------------------------------------------------------------
// Scanners

QString CStrings::GetNextWord(const QString& text, int& position) const
{
    qsizetype i = startIndex(position);
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    if (i >= text.size()) {
        position = int(text.size()) + 1;
        return QString();
    }
    qsizetype end = i;
    while (end < text.size() && text.at(end) != u' ')
        ++end;
    position = int(end) + 1;
    return text.mid(i, end - i);
}

QString CStrings::GetLetters(const QString& text, int start) const
{
    return runFrom(text, startIndex(start), isLetter);
}

QString CStrings::GetDigitsOrLetters(const QString& text, int start) const
{
    const qsizetype from = startIndex(start);
    if (from < text.size() && isDigit(text.at(from)))
        return runFrom(text, from, isDigit);
    return runFrom(text, from, isLetter);
}

QString CStrings::GetSameClass(const QString& text, int start) const
{
    const qsizetype from = startIndex(start);
    if (from >= text.size())
        return QString();
    const auto classOf = [this](QChar c) { return c.unicode() > 255 ? 0 : int((*m_charClass)[c.unicode()]); };
    const int cls = classOf(text.at(from));
    return runFrom(text, from, [&](QChar c) { return classOf(c) == cls; });
}

int CStrings::FindNonBlank(const QString& text, int start) const
{
    return findFrom(text, start, [](QChar c) { return c != u' ' && c != QChar(7); });
}

int CStrings::FindNonSpace(const QString& text, int start) const
{
    return findFrom(text, start, [](QChar c) { return c != u' '; });
}

int CStrings::FindSpace(const QString& text, int start) const
{
    return findFrom(text, start, [](QChar c) { return c == u' '; });
}

int CStrings::FindCode(const QString& text, int start, char16_t code) const
{
    return findFrom(text, start, [code](QChar c) { return c.unicode() == code; });
}

int CStrings::FindAlphanumeric(const QString& text, int start) const
{
    return findFrom(text, start, [](QChar c) { return isLetter(c) || isDigit(c); });
}

bool CStrings::IsEnclosedBy(const QString& text, const QString& character) const
{
    if (text.isEmpty() || character.isEmpty())
        return false;
    const QChar c = character.front();
    return text.front() == c && text.back() == c;
}

// ---------------------------------------------------------------------------
// Path parts: each scan runs from the last character back to the second.

QString CStrings::GetExtension(const QString& path) const
{
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        if (path.at(i) == u'.')
            return path.mid(i + 1);
    }
    return QString();
}

QString CStrings::GetBaseName(const QString& path) const
{
    const QString name = GetFileName(path);
    for (qsizetype i = name.size() - 1; i >= 1; --i) {
        if (name.at(i) == u'.')
            return name.left(i);
    }
    return name;
}

QString CStrings::GetFileName(const QString& path) const
{
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        if (isPathSeparator(path.at(i)))
            return path.mid(i + 1);
    }
    return path;
}

QString CStrings::GetParentFolder(const QString& path) const
{
    return GetFolder(path);
}

QString CStrings::GetFolder(const QString& path) const
{
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        const QChar c = path.at(i);
        if (isSlash(c))
            return path.left(i);
        if (c == u':')
            return path.left(i + 1); // the drive belongs to the folder
    }
    return QString();
}

bool CStrings::IsRelativePath(const QString& path, const QString& base) const
{
    return !base.isEmpty() && !isAbsolute(path);
}

QString CStrings::MakeAbsolutePath(const QString& path, const QString& base) const
{
    if (base.isEmpty() || isAbsolute(path))
        return path;
    if (isSlash(base.back()))
        return base + path;
    return base + QDir::separator() + path;
}
