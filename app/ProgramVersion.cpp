#include "app/ProgramVersion.h"

namespace ProgramVersion
{

qint32 Major()
{
    return ARBOU_VERSION_MAJOR;
}

qint32 Minor()
{
    return ARBOU_VERSION_MINOR;
}

qint32 Revision()
{
    return ARBOU_VERSION_REVISION;
}

QString Copyright()
{
    return QStringLiteral("Copyright Pellmoor");
}

} // namespace ProgramVersion
