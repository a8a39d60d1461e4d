// The record-group marker; the mechanism and the file are described in
// XbGroupMarker.h.
#include "platform/xbase/XbGroupMarker.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbDbfLayout.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbFile.h"
#include "platform/xbase/XbMarkerLock.h"
#include "platform/xbase/XbTable.h"
#include "platform/xbase/XbWriteMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
const QByteArray kWriting = QByteArrayLiteral("writing\n");
const QByteArray kWritten = QByteArrayLiteral("written\n");
const QByteArray kEnd = QByteArrayLiteral("end\n");
const QString kSuffix = QStringLiteral("-group");
// Names tried when other live writers hold the plain one.
constexpr int kMaxNames = 100;
// No marker of ours is longer: a group names a few tables.
constexpr qsizetype kMaxMarkerSize = 64 * 1024;

#ifdef Q_OS_UNIX
using XbMarkerLock::heldByOther;
using XbMarkerLock::lockByte;
using XbMarkerLock::stillAt;

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
#endif

struct Part {
    QString path;
    long first = 0;
};

// The parts of a marker in "writing" state; false for any other text.
bool parseWriting(const QByteArray& content, const QString& folder, std::vector<Part>& parts)
{
    if (!content.startsWith(kWriting))
        return false;
    const qsizetype end = content.indexOf("\n" + kEnd);
    if (end < 0)
        return false;
    const QByteArray body = content.mid(kWriting.size(), end + 1 - kWriting.size());
    for (const QByteArray& line : body.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(' ');
        bool ok = false;
        const long first = space > 0 ? line.left(space).toLong(&ok) : 0;
        const QString name = QFile::decodeName(line.mid(space + 1));
        // Only files of the marker's own folder are ever touched.
        if (!ok || first < 1 || name.isEmpty() || name.contains(QLatin1Char('/')) ||
            name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        parts.push_back({XbFile::resolveCase(folder + QLatin1Char('/') + name), first});
    }
    return !parts.empty();
}

QString withDbfSuffix(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".dbf") : path;
}

// Cuts the table back to `keep` records. 0, or an engine code with `detail`.
int cutBack(XbFile& file, long keep, QString& detail)
{
    using namespace XbDbfLayout;
    char head[kHeaderSize];
    if (!file.readExact(0, head, kHeaderSize))
        return 0;
    const qint64 count = qFromLittleEndian<quint32>(head + kRecordCountOffset);
    const int headerLength = qFromLittleEndian<quint16>(head + kHeaderLengthOffset);
    const int recordLength = qFromLittleEndian<quint16>(head + kRecordLengthOffset);
    if (headerLength <= kHeaderSize || recordLength < 1)
        return 0;
    const qint64 cut = headerLength + qint64(keep) * recordLength;
    const qint64 size = file.size();
    // Fewer records than the group started after: these are not the files
    // the marker describes (replaced, packed); they are left as they are.
    if (size < cut)
        return 0;
    char last = 0;
    if (count == keep && size == cut + 1 && file.readExact(cut, &last, 1) &&
        static_cast<unsigned char>(last) == kEndOfFile)
        return 0;
    const char eof = char(kEndOfFile);
    uchar countBytes[4];
    qToLittleEndian<quint32>(quint32(keep), countBytes);
    if (!file.truncate(cut) || !file.writeAt(cut, &eof, 1) ||
        !file.writeAt(kRecordCountOffset, reinterpret_cast<const char*>(countBytes), 4)) {
        detail =
            QStringLiteral("%1: cutting off the unfinished record group a stopped run left").arg(file.path());
        return XbError::e4write;
    }
    return 0;
}
} // namespace

XbGroupMarker::~XbGroupMarker()
{
    finish();
}

bool XbGroupMarker::beginGroup(const std::vector<XbCursor*>& tables, QString& error)
{
    if (tables.empty())
        return true;
    return tables.front()->context().groupMarkerFor(tables.front()->table()).begin(tables, error);
}

bool XbGroupMarker::endGroup(const std::vector<XbCursor*>& tables, QString& error)
{
    if (tables.empty())
        return true;
    XbGroupMarker* marker = tables.front()->context().findGroupMarker(tables.front()->table());
    return !marker || marker->end(error);
}

bool XbGroupMarker::names(const XbTable& table) const
{
    return &table == m_first || std::find(m_tables.begin(), m_tables.end(), &table) != m_tables.end();
}

bool XbGroupMarker::begin(const std::vector<XbCursor*>& tables, QString& error)
{
    if (m_inGroup) {
        error = QStringLiteral("%1: the record group before was left unfinished").arg(m_path);
        return false;
    }
    if (tables.empty())
        return true;
#ifdef Q_OS_UNIX
    const QFileInfo firstInfo(tables.front()->table().path());
    const QString folder = QDir::cleanPath(firstInfo.absolutePath());
    QByteArray text = kWriting;
    for (XbCursor* cursor : tables) {
        const XbTable& table = cursor->table();
        const QFileInfo info(table.path());
        if (QDir::cleanPath(info.absolutePath()) != folder) {
            error = QStringLiteral("%1 and %2: the tables of a record group lie in one folder")
                        .arg(firstInfo.filePath(), info.filePath());
            return false;
        }
        text += QByteArray::number(qint64(table.recordCount()) + 1) + ' ' +
                QFile::encodeName(info.fileName()) + '\n';
    }
    text += kEnd;
    for (int n = 0; m_fd < 0 && n < kMaxNames; ++n) {
        const QString path =
            firstInfo.absoluteFilePath() + kSuffix + (n == 0 ? QString() : QString::number(n + 1));
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error =
                QStringLiteral("cannot create %1, which guards the record groups while they are written: %2")
                    .arg(path, systemReason());
            return false;
        }
        if (!lockByte(fd, F_RDLCK, true)) {
            error = QStringLiteral("cannot lock %1: %2").arg(path, systemReason());
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        // An open repairing the folder may have removed it before the lock:
        // the same name is tried again.
        if (!stillAt(fd, path)) {
            ::close(fd);
            --n;
            continue;
        }
        m_fd = fd;
        m_path = path;
    }
    if (m_fd < 0) {
        error =
            QStringLiteral("%1: no free name for a record-group marker").arg(firstInfo.absoluteFilePath());
        return false;
    }
    if (!writeAll(m_fd, text)) {
        error = QStringLiteral("cannot write %1: %2").arg(m_path, systemReason());
        return false;
    }
    m_tables.clear();
    for (XbCursor* cursor : tables)
        m_tables.push_back(&cursor->table());
#else
    Q_UNUSED(error);
#endif
    m_inGroup = true;
    return true;
}

bool XbGroupMarker::end(QString& error)
{
    if (!m_inGroup)
        return true;
#ifdef Q_OS_UNIX
    if (!writeAll(m_fd, kWritten)) {
        error = QStringLiteral("cannot write %1: %2").arg(m_path, systemReason());
        return false;
    }
#else
    Q_UNUSED(error);
#endif
    m_inGroup = false;
    return true;
}

void XbGroupMarker::finish()
{
#ifdef Q_OS_UNIX
    if (m_fd < 0)
        return;
    // A group left unfinished stays for the next open to cut off.
    if (!m_inGroup && lockByte(m_fd, F_WRLCK, false) && stillAt(m_fd, m_path))
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
#endif
}

int XbGroupMarker::repairBeforeOpen(XbContext& context, const QString& tablePath)
{
#ifdef Q_OS_UNIX
    const QFileInfo opening(XbFile::resolveCase(withDbfSuffix(tablePath)));
    const QString folder = QDir::cleanPath(opening.absolutePath());
    // Only names a writer gives its marker: a table whose own name holds
    // "-group" is never taken for one.
    static const QRegularExpression markerName(QStringLiteral("^.+\\.dbf-group[0-9]*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QStringList markers = QDir(folder).entryList({QStringLiteral("*") + kSuffix + QStringLiteral("*")},
                                                       QDir::Files | QDir::Hidden);
    for (const QString& name : markers) {
        if (!markerName.match(name).hasMatch())
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        bool writable = true;
        int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            writable = false;
            fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0)
            continue;
        // A live writer's; or another open repairs it now.
        if (heldByOther(fd) || (writable && (!lockByte(fd, F_WRLCK, false) || !stillAt(fd, path)))) {
            ::close(fd);
            continue;
        }
        QByteArray content;
        char buffer[4096];
        for (ssize_t n; content.size() <= kMaxMarkerSize &&
                        (n = ::pread(fd, buffer, sizeof buffer, off_t(content.size()))) > 0;)
            content.append(buffer, n);
        std::vector<Part> parts;
        if (!parseWriting(content, folder, parts)) {
            // The last group was ended, or its declaration never got whole
            // to the file (nothing of it was written then). A file that is
            // no marker of ours is left alone.
            const bool ours =
                content.isEmpty() || content.startsWith(kWritten) || content.startsWith(kWriting);
            if (writable && ours && content.size() <= kMaxMarkerSize)
                ::unlink(QFile::encodeName(path).constData());
            ::close(fd);
            continue;
        }
        bool namesOpening = false;
        for (const Part& part : parts)
            namesOpening = namesOpening || QFileInfo(part.path) == opening;
        const QString stopped =
            QStringLiteral("%1 was left mid-write by a program that stopped: the last group "
                           "of records it wrote may be incomplete.")
                .arg(opening.filePath());
        if (!writable) {
            ::close(fd);
            if (namesOpening)
                return context.setTableStateError(
                    XbError::e4index, stopped + QStringLiteral(" Open it for writing to repair it."));
            continue;
        }
        std::vector<std::unique_ptr<XbFile>> files;
        bool deferred = false;
        bool readOnly = false;
        for (const Part& part : parts) {
            auto file = std::make_unique<XbFile>();
            const XbFile::Result result = file->open(part.path, XbFile::Access::ReadWrite, 2);
            if (result == XbFile::Missing)
                continue;
            if (result != XbFile::Ok) {
                deferred = true;
                break;
            }
            if (!file->isWritable()) {
                readOnly = true;
                break;
            }
            files.push_back(std::move(file));
        }
        if (deferred || readOnly) {
            files.clear();
            ::close(fd);
            if (readOnly && namesOpening)
                return context.setTableStateError(
                    XbError::e4index, stopped + QStringLiteral(" Open it for writing to repair it."));
            continue;
        }
        for (size_t i = 0, f = 0; i < parts.size() && f < files.size(); ++i) {
            XbFile& file = *files[f];
            if (QFileInfo(file.path()) != QFileInfo(parts[i].path))
                continue;
            ++f;
            // A table its writer closed since was no longer being written
            // when it stopped: what follows the group may be another's.
            if (!QFileInfo::exists(XbWriteMarker::pathFor(file.path())))
                continue;
            QString detail;
            if (const int rc = cutBack(file, parts[i].first - 1, detail); rc != 0) {
                files.clear();
                ::close(fd);
                return context.setError(rc, detail);
            }
        }
        files.clear();
        if (stillAt(fd, path))
            ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
    }
#else
    Q_UNUSED(context);
    Q_UNUSED(tablePath);
#endif
    return 0;
}
