#include "core/ArbouError.h"

ArbouError::ArbouError(int number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    QString text = QStringLiteral("Error %1").arg(m_number);
    if (!m_source.isEmpty())
        text += QStringLiteral(" from ") + m_source;
    text += QStringLiteral(": ") + m_description;
    m_what = text.toUtf8();
}

ArbouError ArbouError::withOuterSource(const QString& outerSource) const
{
    QString source = outerSource;
    if (!m_source.isEmpty())
        source += QLatin1Char(' ') + m_source;
    return ArbouError(m_number, source, m_description);
}

const char* ArbouError::what() const noexcept
{
    return m_what.constData();
}

namespace RunTimeError {

QString description(int number)
{
    switch (number) {
    case InvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case OutOfMemory: return QStringLiteral("Out of memory");
    case SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case DivisionByZero: return QStringLiteral("Division by zero");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case BadFileNameOrNumber: return QStringLiteral("Bad file name or number");
    case FileNotFound: return QStringLiteral("File not found");
    case BadFileMode: return QStringLiteral("Bad file mode");
    case FileAlreadyOpen: return QStringLiteral("File already open");
    case DeviceIOError: return QStringLiteral("Device I/O error");
    case FileAlreadyExists: return QStringLiteral("File already exists");
    case DiskFull: return QStringLiteral("Disk full");
    case InputPastEndOfFile: return QStringLiteral("Input past end of file");
    case PermissionDenied: return QStringLiteral("Permission denied");
    case PathFileAccessError: return QStringLiteral("Path/File access error");
    case PathNotFound: return QStringLiteral("Path not found");
    case InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case ObjectRequired: return QStringLiteral("Object required");
    case CannotCreateObject: return QStringLiteral("ActiveX component can't create object");
    case DuplicateKey: return QStringLiteral("This key is already associated with an element of this collection");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void raise(int number, const QString& source)
{
    throw ArbouError(number, source, description(number));
}

} // namespace RunTimeError
