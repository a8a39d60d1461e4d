/*
 * Splits a file's bytes into line references, decodes lines on request, and edits by swapping
 * references instead of moving text. A replace stores new edited lines, puts their references
 * where the old ones stood and keeps the old ones as an undo step. Steps have to be undone newest
 * first, because the line numbers in a step fit only the text as it was right after that replace.
 * Places given to text, replace and find are clamped first, so they may lie outside the text; line
 * and lineLength need a valid index.
 */
#include "settings/windows/LogText.h"

#include "core/Windows1252.h"
#include "settings/ToolLogLayout.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <limits>

LogText::LogText()
{
    clear();
}

void LogText::clear()
{
    load(QByteArray());
}

// Edited lines and undo steps are dropped along with the old bytes: references kept in an undo
// step would otherwise point into the new file's bytes.
void LogText::load(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    m_lines.clear();
    m_edited.clear();
    m_undo.clear();
    m_longest = 0;
    const char* data = m_bytes.constData();
    const qint64 size = m_bytes.size();
    // One pass for the line count first: the reference vector is then made
    // once, at its final size.
    qsizetype count = 1;
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(data + size - p))));
         ++p)
        ++count;
    m_lines.reserve(size_t(count));
    qint64 start = 0;
    // Each pass ends one line at the next LF, or at the end of the bytes. For "a\r\nb\n" that
    // gives a, b and an empty line, one more than the number of LFs.
    while (true) {
        const void* lf = std::memchr(data + start, '\n', size_t(size - start));
        const qint64 stop = lf ? static_cast<const char*>(lf) - data : size;
        qint64 length = stop - start;
        // The length test keeps the look-back inside this line. A CR at the very end of the file,
        // with no LF after it, stays in the text.
        if (lf && length > 0 && data[stop - 1] == '\r')
            --length;
        // A line longer than a reference can hold is shown in pieces.
        while (length > std::numeric_limits<qint32>::max()) {
            m_lines.push_back(LineRef{start, std::numeric_limits<qint32>::max(), -1});
            start += std::numeric_limits<qint32>::max();
            length -= std::numeric_limits<qint32>::max();
        }
        m_lines.push_back(LineRef{start, qint32(length), -1});
        m_longest = std::max(m_longest, qsizetype(length));
        if (!lf)
            break;
        start = stop + 1;
    }
}

QString LogText::line(qsizetype index) const
{
    const LineRef& ref = m_lines.at(size_t(index));
    if (ref.edited >= 0)
        return m_edited.at(size_t(ref.edited));
    return Windows1252::decode(m_bytes.constData() + ref.start, ref.length);
}

qsizetype LogText::lineLength(qsizetype index) const
{
    const LineRef& ref = m_lines.at(size_t(index));
    return ref.edited >= 0 ? m_edited.at(size_t(ref.edited)).size() : qsizetype(ref.length);
}

bool LogText::isEmpty() const
{
    return m_lines.size() == 1 && lineLength(0) == 0;
}

LogText::Position LogText::end() const
{
    const qsizetype last = lineCount() - 1;
    return Position{last, lineLength(last)};
}

// With the lines "ab" and "cd", {0, 9} becomes {0, 2}, {5, 0} becomes {1, 2} and {-1, 3} becomes
// {0, 0}.
LogText::Position LogText::clamp(Position position) const
{
    if (position.line < 0)
        return Position{};
    if (position.line >= lineCount())
        return end();
    position.column = std::clamp(position.column, qsizetype(0), lineLength(position.line));
    return position;
}

QString LogText::text(Position from, Position to) const
{
    from = clamp(from);
    to = clamp(to);
    if (to < from)
        std::swap(from, to);
    if (from.line == to.line)
        return line(from.line).mid(from.column, to.column - from.column);
    QString result = line(from.line).mid(from.column);
    for (qsizetype i = from.line + 1; i < to.line; ++i) {
        result += QLatin1Char('\n');
        result += line(i);
    }
    result += QLatin1Char('\n');
    result += line(to.line).left(to.column);
    return result;
}

QString LogText::toPlainText() const
{
    return text(Position{}, end());
}

QByteArray LogText::fileBytes() const
{
    QByteArray out;
    qint64 size = 0;
    // Two bytes for each line's CR LF is one pair more than is written, as the last line gets
    // none.
    for (const LineRef& ref : m_lines)
        size += (ref.edited >= 0 ? m_edited.at(size_t(ref.edited)).size() : ref.length) + 2;
    out.reserve(qsizetype(size));
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        const LineRef& ref = m_lines[i];
        // Only edited lines are encoded. The others are copied as the bytes that were read,
        // without a round trip through QString.
        if (ref.edited >= 0)
            out += Windows1252::encode(ToolLogLayout::CodePageText(m_edited.at(size_t(ref.edited))));
        else
            out.append(m_bytes.constData() + ref.start, ref.length);
    }
    return out;
}

// Entries are only appended, even when an edit or undo leaves one unused, because references hold
// indexes into m_edited.
LogText::LineRef LogText::addEdited(const QString& text)
{
    m_edited.push_back(text);
    m_longest = std::max(m_longest, text.size());
    return LineRef{0, 0, qint32(m_edited.size() - 1)};
}

LogText::Position LogText::replace(Position from, Position to, const QString& text)
{
    from = clamp(from);
    to = clamp(to);
    if (to < from)
        std::swap(from, to);
    // The kept head of the first line and tail of the last are joined to the new text before
    // m_lines changes. Replacing {0, 1} to {1, 2} in "abc", "def" with "X\nY" gives "aX\nYf",
    // hence the lines "aX" and "Yf".
    const QString joined = line(from.line).left(from.column) + text + line(to.line).mid(to.column);
    const QStringList pieces = joined.split(QLatin1Char('\n'));

    UndoStep step;
    step.first = from.line;
    step.start = from;
    step.removed.assign(m_lines.begin() + from.line, m_lines.begin() + to.line + 1);
    step.inserted = pieces.size();

    std::vector<LineRef> added;
    added.reserve(size_t(pieces.size()));
    for (const QString& piece : pieces)
        added.push_back(addEdited(piece));
    const auto at = m_lines.erase(m_lines.begin() + from.line, m_lines.begin() + to.line + 1);
    m_lines.insert(at, added.begin(), added.end());
    m_undo.push_back(std::move(step));

    // In that example one '\n' was inserted and one character follows it, so the place returned is
    // {1, 1}. Without a '\n' the column just moves on by the length of the text.
    const qsizetype lastInserted = text.count(QLatin1Char('\n'));
    const qsizetype afterColumn =
        lastInserted == 0 ? from.column + text.size() : text.size() - text.lastIndexOf(QLatin1Char('\n')) - 1;
    return Position{from.line + lastInserted, afterColumn};
}

LogText::Position LogText::undo()
{
    if (m_undo.empty())
        return Position{};
    UndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    // Exactly the lines the replace put in are taken out, then the saved references go back at the
    // same index.
    const auto at = m_lines.erase(m_lines.begin() + step.first, m_lines.begin() + step.first + step.inserted);
    m_lines.insert(at, step.removed.begin(), step.removed.end());
    return clamp(step.start);
}

// Decodes lines one at a time and writes *found only on a hit. The start column counts for the
// first line alone; later lines are searched from column 0.
bool LogText::find(const QString& needle, Position from, Position* found, qsizetype stopLine) const
{
    if (needle.isEmpty() || needle.contains(QLatin1Char('\n')))
        return false;
    from = clamp(from);
    const qsizetype stop = stopLine < 0 ? lineCount() : std::min(stopLine, lineCount());
    for (qsizetype i = from.line; i < stop; ++i) {
        // The length is known without decoding, so lines too short to match cost almost nothing.
        if (lineLength(i) < needle.size())
            continue;
        const qsizetype column =
            line(i).indexOf(needle, i == from.line ? from.column : 0, Qt::CaseInsensitive);
        if (column >= 0) {
            *found = Position{i, column};
            return true;
        }
    }
    return false;
}
