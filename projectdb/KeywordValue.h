#pragma once

#include <QString>
#include <QVariant>

// One bracketed keyword entry: "[" name "=" Keyword "]" followed by its
// Value. Keyword is empty when no entry was found; Value is null when the
// entry's value was not read.
class KeywordValue
{
  public:
    QString Keyword;
    QVariant Value;
};

namespace Arbo_Utilities
{

// Reads the first entry "[name=keyword]value" of the text (the name found
// without regard to case). The value runs up to the next entry of the same
// name or the end; the text keeps only what follows the value. Text without
// such an entry is left alone and gives an empty result; an entry without
// its "]", or with an empty keyword or one holding "[", empties the text.
KeywordValue NextKeywordValue(QString& text, const QString& name);

} // namespace Arbo_Utilities
