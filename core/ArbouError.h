#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type of the program. It carries what the classic run-time
// errors carry: a number, a source and a description.
//
// Numbers: the run-time numbers (5, 6, 9, 13, 53, 321, ...), -1 for the
// program's own errors (source in the "[Class.Method]" form), the class
// ranges such as 30256-30263 of the registry class, and the codes of the
// xBase engine wrapped by the project database.
class ArbouError : public std::exception {
public:
    ArbouError(int number, QString source, QString description);

    int number() const noexcept { return m_number; }
    const QString& source() const noexcept { return m_source; }
    const QString& description() const noexcept { return m_description; }

    // The same error passed on by an outer method: its source goes first,
    // then one blank and the source carried so far.
    ArbouError withOuterSource(const QString& outerSource) const;

    const char* what() const noexcept override;

private:
    int m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

// The classic run-time errors the program raises or passes on.
namespace RunTimeError {
enum : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIOError = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
    InvalidPropertyValue = 380,
    ObjectRequired = 424,
    CannotCreateObject = 429,
    DuplicateKey = 457,
};

// The run time's own description of a number ("Overflow", "Type mismatch"
// ...); "Application-defined or object-defined error" for numbers it has no
// text for.
QString description(int number);

// Raises the run-time error with its standard description.
[[noreturn]] void raise(int number, const QString& source = QString());
} // namespace RunTimeError
