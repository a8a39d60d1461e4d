#pragma once

#include <QStringList>

namespace StorableText
{

// The first character of the texts that the project's code page cannot
// hold, written as "Ł" (U+0141); "" when every text can be stored. A tool
// logs such a name as skipped instead of handing it to the writer.
QString FirstUnstorable(const QStringList& texts);

} // namespace StorableText
