#include "settings/CLogFile.h"

#include "core/ArbouError.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "settings/ToolLogLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

namespace
{
// Raises the run-time error of a log file that cannot be opened or
// written, naming the file and what the system said; a full disk is
// "Disk full" whatever the step that met it.
[[noreturn]] void raiseFileError(int number, const QString& path, const QFileDevice* file, int error)
{
    QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
    if (reason.isEmpty() && file)
        reason = file->errorString();
    if (error == ENOSPC)
        number = RunTimeError::DiskFull;
    throw ArbouError(number, QString(),
                     RunTimeError::description(number) + QStringLiteral(": ") +
                         QDir::toNativeSeparators(path) +
                         (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
}

// The system's error of the last failed buffer write (writeBuffer only says
// whether it failed).
int& lastWriteError()
{
    thread_local int error = 0;
    return error;
}
} // namespace

namespace
{

// The run time's file numbers are shared by the whole program.
constexpr int kMaxFileNumber = 511;
std::mutex fileNumbersMutex;
std::set<int> fileNumbersInUse;

int freeFileNumber()
{
    std::lock_guard guard(fileNumbersMutex);
    for (int n = 1; n <= kMaxFileNumber; ++n) {
        if (!fileNumbersInUse.count(n))
            return n;
    }
    throw ArbouError(67, QString(), QStringLiteral("Too many files"));
}

void takeFileNumber(int n)
{
    std::lock_guard guard(fileNumbersMutex);
    fileNumbersInUse.insert(n);
}

void releaseFileNumber(int n)
{
    std::lock_guard guard(fileNumbersMutex);
    fileNumbersInUse.erase(n);
}

} // namespace

CLogFile::~CLogFile()
{
    if (m_file) {
        // What can still be written is; a destructor cannot report the rest.
        writeBuffer();
        if (m_fileNumber != 0)
            releaseFileNumber(m_fileNumber);
    }
}

bool CLogFile::writeBuffer()
{
    if (m_buffer.isEmpty() || !m_file)
        return true;
    errno = 0;
    const bool written = m_file->write(m_buffer) == m_buffer.size();
    lastWriteError() = written ? 0 : errno;
    m_buffer.clear();
    return written;
}

void CLogFile::Flush()
{
    if (!writeBuffer())
        raiseFileError(RunTimeError::DeviceIOError, m_path, m_file.get(), lastWriteError());
}

void CLogFile::SetBuffered(bool buffered)
{
    if (!buffered)
        Flush();
    else
        m_buffer.reserve(kBufferLimit + 4096);
    m_buffered = buffered;
}

qint32 CLogFile::addChecked(qint32 counter, qint64 amount)
{
    const qint64 sum = qint64(counter) + amount;
    if (sum > std::numeric_limits<qint32>::max())
        RunTimeError::raise(RunTimeError::Overflow);
    return qint32(sum);
}

void CLogFile::TextOut(const QString& text)
{
    put(text, false);
}

void CLogFile::put(QStringView text, bool lineEnd)
{
    if (!m_file)
        RunTimeError::raise(RunTimeError::BadFileNameOrNumber);
    const QStringView end = lineEnd ? QStringView(ToolLogLayout::LineEnd) : QStringView();
    const qint32 newCount = addChecked(Count, text.size() + end.size());
    if (m_buffered) {
        appendEncoded(m_buffer, text);
        appendEncoded(m_buffer, end);
        Count = newCount;
        if (m_buffer.size() >= kBufferLimit)
            Flush();
        return;
    }
    QByteArray bytes;
    bytes.reserve(text.size() + end.size());
    appendEncoded(bytes, text);
    appendEncoded(bytes, end);
    errno = 0;
    if (m_file->write(bytes) != bytes.size())
        raiseFileError(RunTimeError::DeviceIOError, m_path, m_file.get(), errno);
    Count = newCount;
}

void CLogFile::appendEncoded(QByteArray& out, QStringView text)
{
    // As ToolLogLayout::CodePageText and then the code page, in one pass.
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* to = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        int byte = Windows1252::fromUnicode(unit);
        if (byte < 0)
            byte = QChar::category(char32_t(unit)) == QChar::Separator_Space ? 0xA0 : '?';
        to[i] = static_cast<char>(byte);
    }
}

void CLogFile::LineOut(const QString& text)
{
    put(text, true);
}

void CLogFile::NewLine()
{
    TextOut(ToolLogLayout::LineEnd);
}

void CLogFile::TimedLineOut(const QString& text)
{
    LineOut(VbFormat::FormatDateTime(QDateTime::currentDateTime(), ToolLogLayout::TimedLinePicture) +
            QLatin1Char(' ') + text);
}

void CLogFile::Error(const QString& text)
{
    const qint32 errors = addChecked(Errors, 1);
    LineOut(ToolLogLayout::ErrorPrefix + text);
    Errors = errors;
    // An error line is on the disk at once, whatever follows it.
    Flush();
}

void CLogFile::Warning(const QString& text)
{
    const qint32 warnings = addChecked(Warnings, 1);
    LineOut(ToolLogLayout::WarningPrefix + text);
    Warnings = warnings;
}

void CLogFile::Note(const QString& text)
{
    const qint32 notes = addChecked(Notes, 1);
    LineOut(ToolLogLayout::NotePrefix + text);
    Notes = notes;
}

void CLogFile::CountLine(const QString& name, qint32 count)
{
    LineOut(name + QLatin1Char('=') + VbFormat::FormatCount(count));
}

void CLogFile::Summary(qint16 level)
{
    if (level > 0 && Errors > 0)
        CountLine(ToolLogLayout::ErrorsName, Errors);
    if (level > 1 && Warnings > 0)
        CountLine(ToolLogLayout::WarningsName, Warnings);
    if (level > 2 && Notes > 0)
        CountLine(ToolLogLayout::NotesName, Notes);
}

void CLogFile::open(const QString& path, QIODevice::OpenMode mode)
{
    m_path = path;
    // A file still open stays the caller's mistake, but it must not leak.
    if (m_file) {
        writeBuffer();
        m_file.reset();
        releaseFileNumber(m_fileNumber);
    }
    m_buffer.clear();
    m_fileNumber = freeFileNumber();
    auto file = std::make_unique<QFile>(path);
    errno = 0;
    if (!file->open(mode | QIODevice::Unbuffered)) {
        const int error = errno;
        const QFileInfo info(path);
        if (!info.absoluteDir().exists())
            RunTimeError::raise(RunTimeError::PathNotFound);
        if (file->error() == QFileDevice::PermissionsError)
            raiseFileError(RunTimeError::PermissionDenied, path, file.get(), error);
        raiseFileError(RunTimeError::PathFileAccessError, path, file.get(), error);
    }
    takeFileNumber(m_fileNumber);
    m_file = std::move(file);
}

void CLogFile::OpenAppend(const QString& path)
{
    open(path, QIODevice::WriteOnly | QIODevice::Append);
}

void CLogFile::OpenOutput(const QString& path)
{
    open(path, QIODevice::WriteOnly | QIODevice::Truncate);
}

void CLogFile::Reopen()
{
    CloseFile();
    OpenAppend(m_path);
}

void CLogFile::CloseFile()
{
    bool written = true;
    if (m_file) {
        written = writeBuffer();
        m_file->close();
        m_file.reset();
        releaseFileNumber(m_fileNumber);
    }
    m_fileNumber = 0;
    if (!written)
        raiseFileError(RunTimeError::DeviceIOError, m_path, nullptr, lastWriteError());
}
