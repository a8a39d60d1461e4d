// The write marker; the mechanism is described in XbDbfLayout.h.
#include "platform/xbase/XbWriteMarker.h"

#include "platform/xbase/XbFile.h"
#include "platform/xbase/XbMarkerLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
#ifdef Q_OS_UNIX
using XbMarkerLock::heldByOther;
using XbMarkerLock::lockByte;
using XbMarkerLock::stillAt;

void syncFolder(const QString& file)
{
    const int dir =
        ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
#endif
} // namespace

XbWriteMarker::XbWriteMarker(const QString& tablePath)
    : m_path(pathFor(tablePath)), m_folder(QDir::cleanPath(QFileInfo(tablePath).absolutePath()))
{
}

XbWriteMarker::~XbWriteMarker()
{
    release();
}

QString XbWriteMarker::pathFor(const QString& tablePath)
{
    return tablePath + QStringLiteral("-writing");
}

QByteArray XbWriteMarker::lineFor(const QString& file) const
{
    const QFileInfo info(file);
    const bool here = QDir::cleanPath(info.absolutePath()) == m_folder;
    return QFile::encodeName(here ? info.fileName() : info.absoluteFilePath()) + '\n';
}

QString XbWriteMarker::resolve(const QString& line, bool& elsewhere) const
{
    // Markers written before names were kept relative name every file by
    // its absolute path: those of the table's own folder are its files;
    // any other folder is one the table was copied or moved from.
    const QFileInfo info(line);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        elsewhere = true;
        return QString();
    }
    if (line != name && (!QDir::isAbsolutePath(line) || QDir::cleanPath(info.path()) != m_folder))
        elsewhere = true;
    return XbFile::resolveCase(m_folder + QLatin1Char('/') + name);
}

XbWriteMarker::Found XbWriteMarker::find(bool writable, QStringList& files, bool& elsewhere)
{
    files.clear();
    elsewhere = false;
    if (!QFileInfo::exists(m_path))
        return Found::None;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(m_path).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return Found::None; // gone meanwhile: its writer finished
    // Two opens that could both repair share the table for writing (access
    // mode 0): the one that does not get the marker goes on as beside a
    // live writer.
    if (heldByOther(fd) || !writable || !lockByte(fd, F_WRLCK, false)) {
        const bool stale = !heldByOther(fd) && QFileInfo::exists(m_path);
        ::close(fd);
        return stale && !writable ? Found::StaleReadOnly : Found::None;
    }
    if (!stillAt(fd, m_path)) {
        ::close(fd);
        return Found::None;
    }
    QByteArray content;
    char buffer[4096];
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, off_t(content.size()))) > 0;)
        content.append(buffer, n);
    // Only whole lines count: a line cut short was being written when the
    // run stopped, before the file it names was touched.
    const qsizetype end = content.lastIndexOf('\n');
    content.truncate(end < 0 ? 0 : end);
    for (const QByteArray& line : content.split('\n')) {
        if (line.isEmpty())
            continue;
        const QString file = resolve(QFile::decodeName(line), elsewhere);
        if (!file.isEmpty() && !files.contains(file))
            files << file;
    }
    m_fd = fd;
    m_files = files;
    return Found::Stale;
#else
    Q_UNUSED(writable);
    Q_UNUSED(elsewhere);
    return Found::None;
#endif
}

bool XbWriteMarker::ensure(const QStringList& files, QString& error)
{
    QStringList added;
    for (const QString& file : files)
        if (!m_files.contains(file) && !added.contains(file))
            added << file;
    if (added.isEmpty())
        return true;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(m_path);
    while (m_fd < 0) {
        const bool existed = QFileInfo::exists(m_path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            error =
                QStringLiteral("cannot create %1, which guards the indexes while the table is written: %2")
                    .arg(m_path, systemReason());
            return false;
        }
        if (!lockByte(fd, F_RDLCK, true)) {
            ::close(fd);
            error = QStringLiteral("cannot lock %1: %2").arg(m_path, systemReason());
            return false;
        }
        // Another writer may have removed it between our open and lock.
        if (!stillAt(fd, m_path)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        if (!existed)
            syncFolder(m_path);
    }
    QByteArray lines;
    for (const QString& file : added)
        lines += lineFor(file);
    const ssize_t written = ::write(m_fd, lines.constData(), size_t(lines.size()));
    if (written != lines.size() || ::fsync(m_fd) != 0) {
        error = written >= 0 && written < lines.size()
                    ? QStringLiteral("cannot write %1: %2 of %3 bytes written")
                          .arg(m_path)
                          .arg(written)
                          .arg(lines.size())
                    : QStringLiteral("cannot write %1: %2").arg(m_path, systemReason());
        return false;
    }
    m_files << added;
#else
    Q_UNUSED(error);
#endif
    return true;
}

void XbWriteMarker::clear()
{
#ifdef Q_OS_UNIX
    // Taking it exclusively fails while another live writer holds it: that
    // writer removes it when done.
    if (m_fd >= 0 && lockByte(m_fd, F_WRLCK, false) && stillAt(m_fd, m_path))
        ::unlink(QFile::encodeName(m_path).constData());
#endif
    release();
}

void XbWriteMarker::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
    m_files.clear();
}
