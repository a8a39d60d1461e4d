#pragma once

#include "platform/registry/RegistryKeyNode.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// One registry hive (a root key with everything below it) kept in one file.
// The file layout is described at the top of RegistryHiveFile.cpp.
//
// Several programs may use the same file. Reads take the tree as the file
// holds it now (it is read again whenever the file changed on disk). Every
// change is made under the file's lock on the newest tree (the file's bytes
// are read under the lock and parsed again only when they differ from those
// the tree came from) and is then written whole to a temporary file that
// replaces the old one, so a change never loses another program's change and
// a crash never leaves half a file behind. A change that leaves the tree as
// it was writes nothing; one that does rewrites only the lines it concerns,
// so comments and hand-written lines elsewhere in the file stay.
//
// Results are Win32 error codes: 0 for success, 1009 when the file is not a
// valid hive (it is then never overwritten), 1013 when it cannot be written,
// its lock cannot be taken or a change would make it larger than a hive file
// may be (the file is then left as it was). After a failure fault() tells
// which file and what is wrong with it (for a damaged file, the line).
class RegistryHiveFile
{
  public:
    // The hive files are small settings files; anything larger is damage.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // An empty file name makes a hive that is always empty and cannot change.
    // A file larger than maxFileSize bytes is refused, and so is a change
    // that would make it larger.
    explicit RegistryHiveFile(QString fileName, qint64 maxFileSize = MaxFileSize);

    const QString& fileName() const { return m_fileName; }
    // The file (in the system's spelling) and what is wrong, after the last
    // failure: "<file>, line 3: bad value data"; "" before any.
    const QString& fault() const { return m_fault; }

    // Brings the tree up to date with the file.
    qint32 refresh();
    // The tree as last read; valid after refresh() returned 0.
    RegistryKeyNode& root() { return *m_root; }

    // Applies `change` to the newest tree under the file lock and writes the
    // file when the change returns 0 and reports that it changed something.
    // On any failure the tree in memory is read again from the file at the
    // next refresh, so it never shows a change the file does not hold.
    qint32 update(const std::function<qint32(RegistryKeyNode& root, bool& changed)>& change);

    // The text form of a tree, and the reverse. parse() returns false with a
    // short account of the first fault (line number and what is wrong).
    static QByteArray serialize(const RegistryKeyNode& root);
    static bool parse(const QByteArray& bytes, RegistryKeyNode& root, QString* fault);
    // The hive file `bytes` with the lines that differ from `root` rewritten
    // and every other line kept byte for byte (comments, blank lines, a
    // hand-written spelling); empty when `bytes` is no hive file.
    static QByteArray edit(const QByteArray& bytes, RegistryKeyNode& root);

  private:
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    Stamp currentStamp() const;
    qint32 load();
    qint32 failed(qint32 code, const QString& what);

    QString m_fileName;
    qint64 m_maxFileSize;
    QString m_fault;
    std::unique_ptr<RegistryKeyNode> m_root;
    // The file's bytes that m_root was parsed from or written as.
    QByteArray m_bytes;
    Stamp m_stamp;
    bool m_loaded = false;
};
