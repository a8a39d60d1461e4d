#pragma once

#include <QString>

#include <memory>

class QTemporaryFile;

// A text file the program writes for the user (a page, a report, a
// listing): lines in Windows-1252 ending in CR LF, written into a new
// temporary file beside the target and moved over it only by Commit. So a
// run that fails leaves any earlier file as it was, and a link planted at the
// target is replaced, never written through.
//
// A character the code page lacks is written as "?" (these files are read by
// people and browsers, not by the program).
//
// Errors raise ArbouError 75 (path/file access) from source, naming the file.
class TextOutputFile
{
  public:
    TextOutputFile(const QString& path, const QString& source);
    ~TextOutputFile();
    TextOutputFile(const TextOutputFile&) = delete;
    TextOutputFile& operator=(const TextOutputFile&) = delete;

    void Text(const QString& text);
    void Line(const QString& text);
    // Writes what is buffered and puts the file in place of the target.
    void Commit();

    QString Path() const { return m_path; }

  private:
    void flush();
    [[noreturn]] void fail(const QString& what) const;

    QString m_path;
    QString m_source;
    std::unique_ptr<QTemporaryFile> m_file;
    QByteArray m_buffer;
};
