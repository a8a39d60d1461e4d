#include "projectdb/KeywordValue.h"

namespace Arbo_Utilities
{

KeywordValue NextKeywordValue(QString& text, const QString& name)
{
    KeywordValue result;
    const QString key = QLatin1Char('[') + name + QLatin1Char('=');
    const qsizetype start = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (start < 0)
        return result;
    const qsizetype close = text.indexOf(QLatin1Char(']'), start);
    if (close < 0) {
        text.clear();
        return result;
    }
    const qsizetype keywordStart = start + key.size();
    result.Keyword = text.mid(keywordStart, close - keywordStart);
    if (result.Keyword.isEmpty() || result.Keyword.contains(QLatin1Char('['))) {
        text.clear();
        return result;
    }
    qsizetype next = text.indexOf(key, close + 1, Qt::CaseInsensitive);
    if (next < 0)
        next = text.size();
    result.Value = text.mid(close + 1, next - close - 1);
    if (next < text.size() - 1)
        text = text.mid(next);
    else
        text.clear();
    return result;
}

} // namespace Arbo_Utilities
