#include "core/Module1.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileSystem.h"

namespace Module1
{

const QString TagClose = QStringLiteral(">");

QString LastErrorText;

QStringList KnownLanguages;

CStrings& Strings()
{
    // The literal rather than TagClose: a caller during static initialization
    // could otherwise see TagClose not yet constructed.
    static CStrings strings(QStringLiteral(">"));
    return strings;
}

::FileSystem& FileSystem()
{
    static ::FileSystem fileSystem;
    return fileSystem;
}

QString ErrorMessageText(const ArbouError& error, int subLoc)
{
    QString text = QStringLiteral("Error ") + QString::number(error.number());
    if (!error.source().isEmpty())
        text += QStringLiteral(" from ") + error.source();
    if (subLoc != 0)
        text += QStringLiteral(" (SubLoc=") + QString::number(subLoc) + QLatin1Char(')');
    text += QStringLiteral("\r\n") + error.description();
    return text;
}

} // namespace Module1
