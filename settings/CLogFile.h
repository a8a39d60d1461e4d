#pragma once

#include <QFile>
#include <QString>

#include <memory>

// Writes one plain-text log line by line (ToolLogLayout) and counts the
// error, warning and note lines written to it.
//
// Errors are the run time's file errors: opening raises 76 (path not found),
// 70 (permission denied) or 75 (path/file access error), after the path and
// the new file number are stored; writing without an open file raises 52
// (bad file name or number); a failed write 57; a counter passing its maximum
// 6 (overflow), before anything is written.
//
// Buffered, the lines are kept in memory and written in blocks of about
// 64 KB, at every error line, at Flush and at CloseFile (a failed write then
// raises 57 there); for a log that records no change as it happens (a run
// that only logs). Unbuffered, the default, each line is on the disk when
// the call returns, so that a killed run leaves every line it wrote.
class CLogFile
{
  public:
    CLogFile() = default;
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Plain counters the callers read and may overwrite; nothing resets them.
    qint32 Count = 0; // characters written, line ends included
    bool DebugPrint = false;
    qint32 Errors = 0;
    qint32 Warnings = 0;
    qint32 Notes = 0;

    // The file last opened, "" before the first open; kept after CloseFile.
    QString Path() const { return m_path; }

    void Error(const QString& text);
    void LineOut(const QString& text);
    // "yyyy-mm-dd hh:mm:ss", a blank and the text, as one line.
    void TimedLineOut(const QString& text);
    void NewLine();
    void Note(const QString& text);
    // name, "=" and the count formatted "#,###,###,##0".
    void CountLine(const QString& name, qint32 count);
    // Errors (level > 0), Warnings (level > 1) and Notes (level > 2), each
    // only when not 0.
    void Summary(qint16 level);
    void Warning(const QString& text);
    // The text as it is, no line end.
    void TextOut(const QString& text);

    void OpenAppend(const QString& path);
    // Creates the file or empties an existing one.
    void OpenOutput(const QString& path);
    // Closes and appends again to the same file.
    void Reopen();
    void CloseFile();

    void SetBuffered(bool buffered);
    bool Buffered() const { return m_buffered; }
    // Writes what the buffer holds.
    void Flush();

  private:
    static constexpr qsizetype kBufferLimit = 64 * 1024;

    // Writes the buffer and empties it; false when the write failed.
    bool writeBuffer();
    void put(QStringView text, bool lineEnd);
    static void appendEncoded(QByteArray& out, QStringView text);
    void open(const QString& path, QIODevice::OpenMode mode);
    static qint32 addChecked(qint32 counter, qint64 amount);

    QString m_path;
    int m_fileNumber = 0;
    std::unique_ptr<QFile> m_file;
    bool m_buffered = false;
    QByteArray m_buffer;
};
