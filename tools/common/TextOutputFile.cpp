#include "tools/common/TextOutputFile.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
constexpr qsizetype kFlushSize = 1 << 16;

// What the system said of the step that failed: the file's own text, or
// the system's error where the file has none of its own (a temporary file
// that cannot be made on a full disk says only "Unknown error").
QString reason(const QFileDevice& file, int error)
{
    if (error != 0 &&
        (file.error() == QFileDevice::NoError || file.errorString() == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(error));
    return file.errorString();
}
} // namespace

TextOutputFile::TextOutputFile(const QString& path, const QString& source) : m_path(path), m_source(source)
{
    const QFileInfo target(path);
    m_file = std::make_unique<QTemporaryFile>(target.absoluteDir().filePath(target.fileName() +
                                                                            QStringLiteral(".XXXXXX")));
    errno = 0;
    if (!m_file->open())
        fail(reason(*m_file, errno));
}

TextOutputFile::~TextOutputFile() = default;

void TextOutputFile::Text(const QString& text)
{
    m_buffer += Windows1252::encode(text);
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void TextOutputFile::Line(const QString& text)
{
    Text(text);
    m_buffer += "\r\n";
}

void TextOutputFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    errno = 0;
    if (m_file->write(m_buffer) != m_buffer.size())
        fail(reason(*m_file, errno));
    m_buffer.clear();
}

void TextOutputFile::Commit()
{
    flush();
    errno = 0;
    if (!m_file->flush())
        fail(reason(*m_file, errno));
    // Readable as a file the user made would be.
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
    const QString temporary = m_file->fileName();
    m_file->close();
    // A rename replaces whatever has the target's name, a link included,
    // instead of following it.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(m_path.toStdU16String()), error);
    if (error)
        fail(QString::fromStdString(error.message()));
    m_file->setAutoRemove(false);
}

void TextOutputFile::fail(const QString& what) const
{
    throw ArbouError(RunTimeError::PathFileAccessError, m_source,
                     QStringLiteral("Cannot write ") + QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + what);
}
