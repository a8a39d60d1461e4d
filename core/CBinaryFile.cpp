#include "core/CBinaryFile.h"

#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace
{
constexpr int BadRecordNumber = 63;
} // namespace

CBinaryFile::CBinaryFile() = default;

CBinaryFile::~CBinaryFile()
{
    if (m_fileNumber != 0)
        CloseFile();
}

qint32 CBinaryFile::OpenFile(const QString& path)
{
    CloseFile();
    const QString resolved = Module1::FileSystem().ResolvePath(path);
    const QFileInfo info(resolved);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        if (!info.dir().exists())
            RunTimeError::raise(RunTimeError::PathNotFound);
        RunTimeError::raise(RunTimeError::FileNotFound);
    }
    auto file = std::make_unique<QFile>(resolved);
    if (!file->open(QIODevice::ReadOnly))
        RunTimeError::raise(RunTimeError::PermissionDenied);
    m_file = std::move(file);
    // A handle of 0 would read as "no file open"; stdin never is one here.
    m_fileNumber = qMax(m_file->handle(), 1);
    m_path = path;
    m_eof = false;
    return m_fileNumber;
}

void CBinaryFile::CloseFile()
{
    if (m_file)
        m_file->close();
    m_file.reset();
    m_fileNumber = 0;
}

void CBinaryFile::requireOpen() const
{
    if (!m_file)
        RunTimeError::raise(RunTimeError::BadFileNameOrNumber);
}

quint8 CBinaryFile::nextByte()
{
    requireOpen();
    char byte = 0;
    if (!m_file->getChar(&byte)) {
        m_eof = true;
        return 0;
    }
    m_eof = false;
    return static_cast<quint8>(byte);
}

quint16 CBinaryFile::readPair()
{
    const quint16 first = nextByte();
    const quint16 second = nextByte();
    return m_byteOrder == 0 ? static_cast<quint16>((first << 8) | second)
                            : static_cast<quint16>((second << 8) | first);
}

qint32 CBinaryFile::ReadLong()
{
    const quint32 first = static_cast<quint16>(ReadInteger());
    const quint32 second = static_cast<quint16>(ReadInteger());
    return static_cast<qint32>(m_byteOrder == 0 ? (first << 16) | second : (second << 16) | first);
}

qint16 CBinaryFile::ReadInteger()
{
    return static_cast<qint16>(readPair());
}

qint32 CBinaryFile::ReadWord()
{
    return readPair();
}

quint8 CBinaryFile::ReadByte()
{
    return nextByte();
}

qint16 CBinaryFile::ReadByteAsInteger()
{
    return nextByte();
}

qint16 CBinaryFile::ReadSignedByte()
{
    return static_cast<qint8>(nextByte());
}

QString CBinaryFile::ReadZString()
{
    QByteArray bytes;
    for (;;) {
        const quint8 byte = nextByte();
        if (m_eof || byte == 0)
            break;
        bytes.append(static_cast<char>(byte));
    }
    return Windows1252::decode(bytes);
}

QString CBinaryFile::ReadCountedString()
{
    const quint8 count = nextByte();
    if (m_eof)
        return QString();
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const quint8 byte = nextByte();
        if (m_eof)
            break;
        bytes.append(static_cast<char>(byte));
    }
    return Windows1252::decode(bytes);
}

QString CBinaryFile::ReadFixedString(qint32 length)
{
    requireOpen();
    if (length <= 0)
        return QString();
    // Bounded by what the file still holds, whatever length was asked for.
    const qint64 available = qMax<qint64>(0, m_file->size() - m_file->pos());
    QByteArray bytes = m_file->read(qMin<qint64>(length, available));
    m_eof = bytes.size() < length;
    bytes.removeIf([](char c) { return c == 0; });
    return Windows1252::decode(bytes);
}

qint32 CBinaryFile::Position() const
{
    requireOpen();
    return static_cast<qint32>(qMin<qint64>(m_file->pos(), std::numeric_limits<qint32>::max()));
}

void CBinaryFile::SetPosition(qint32 position)
{
    requireOpen();
    if (position < 1)
        throw ArbouError(BadRecordNumber, QString(), QStringLiteral("Bad record number"));
    m_file->seek(static_cast<qint64>(position) - 1);
}

qint32 CBinaryFile::Length() const
{
    requireOpen();
    return static_cast<qint32>(qMin<qint64>(m_file->size(), std::numeric_limits<qint32>::max()));
}
