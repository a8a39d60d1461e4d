#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <vector>

// The text of the log window as lines, kept so that a file of hundreds of
// megabytes costs little more than its own size: the file's Windows-1252
// bytes are held as read, with one small reference per line, and a line is
// decoded only when it is shown, searched or edited. An edited line is held
// as text of its own; the lines around it still point into the file's bytes.
//
// Lines are split at LF; a CR before it belongs to the line end. The text
// always has at least one line; a file that ends with a line end has an
// empty last line, so saving (lines joined by CR LF) gives such a file back
// byte for byte.
class LogText
{
  public:
    // A place between two characters: a line and a column (both from 0).
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position&) const = default;
    };

    LogText();

    // Replaces the text with a file's bytes and forgets the undo steps.
    void load(QByteArray bytes);
    // One empty line, no undo steps.
    void clear();

    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    QString line(qsizetype index) const;
    qsizetype lineLength(qsizetype index) const;
    // The longest line seen since the load (edits may only lengthen it).
    qsizetype longestLine() const { return m_longest; }
    bool isEmpty() const;
    Position end() const;
    // The place nearest to `position` that lies within the text.
    Position clamp(Position position) const;

    // The text between two places, lines separated by '\n'.
    QString text(Position from, Position to) const;
    QString toPlainText() const;
    // The text as a file holds it: Windows-1252, CR LF between lines.
    QByteArray fileBytes() const;

    // Replaces the text between two places with `text` ('\n' ends a line)
    // as one undo step; returns the place after the inserted text.
    Position replace(Position from, Position to, const QString& text);
    bool isUndoAvailable() const { return !m_undo.empty(); }
    // Takes back the last replace; returns the place where it started.
    Position undo();

    // The first place at or after `from`, on a line before `stopLine` (-1:
    // to the end), where `needle` occurs, case ignored, within one line;
    // false when none does.
    bool find(const QString& needle, Position from, Position* found, qsizetype stopLine = -1) const;

  private:
    // A line: bytes of m_bytes (edited < 0) or m_edited[edited].
    struct LineRef {
        qint64 start = 0;
        qint32 length = 0;
        qint32 edited = -1;
    };
    struct UndoStep {
        qsizetype first = 0;
        std::vector<LineRef> removed;
        qsizetype inserted = 0;
        Position start;
    };

    LineRef addEdited(const QString& text);

    QByteArray m_bytes;
    std::vector<LineRef> m_lines;
    std::vector<QString> m_edited;
    std::vector<UndoStep> m_undo;
    qsizetype m_longest = 0;
};
