#pragma once

#include <QString>

// The version of this program as its version resource carries it.
namespace ProgramVersion
{

qint32 Major();
qint32 Minor();
qint32 Revision();
// The copyright notice of the version information.
QString Copyright();

} // namespace ProgramVersion
