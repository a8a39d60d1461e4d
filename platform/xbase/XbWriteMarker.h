#pragma once

#include <QString>
#include <QStringList>

// The write marker of one open table: the side file, its lock and the index
// files it names (the layout and the rules are in XbDbfLayout.h). Nothing on
// platforms without advisory locks. Every file it finds named is resolved
// inside the table's own folder: a marker copied or moved along with its
// table never leads an open to another folder's files.
class XbWriteMarker
{
  public:
    explicit XbWriteMarker(const QString& tablePath);
    // Lets go of the marker without removing it.
    ~XbWriteMarker();
    XbWriteMarker(const XbWriteMarker&) = delete;
    XbWriteMarker& operator=(const XbWriteMarker&) = delete;

    static QString pathFor(const QString& tablePath);
    const QString& path() const { return m_path; }

    enum class Found {
        None,          // no marker, or one a live writer holds
        Stale,         // left by a writer that stopped; `files` lists what it wrote
        StaleReadOnly, // the same, found by an open that cannot repair
    };
    // At open. A stale marker found by a writable open is held exclusively
    // from here on, until clear(): a repair stopped in turn is repeated.
    // `files` are the files it names, each taken by its name in the table's
    // folder (whether it exists or not); `elsewhere` is set when a line
    // named another folder (the table was copied or moved since, or the
    // writer had an index open outside the table's folder).
    Found find(bool writable, QStringList& files, bool& elsewhere);

    // In force (created, or found stale) for this open.
    bool isHeld() const { return m_fd >= 0; }
    // Puts the marker in place, naming every one of `files` (absolute
    // paths): created and synced with its folder, held shared, new names
    // appended (each line synced). A file in the table's folder is named
    // by its file name alone. False with `error` set when that cannot be
    // done.
    bool ensure(const QStringList& files, QString& error);
    // Removes the marker unless another live writer holds it, and lets go.
    void clear();
    // Lets go, leaving the file for the next open to find.
    void release();

  private:
    QByteArray lineFor(const QString& file) const;
    QString resolve(const QString& line, bool& elsewhere) const;

    QString m_path;
    QString m_folder; // the table's, absolute and clean
    int m_fd = -1;
    QStringList m_files;
};
