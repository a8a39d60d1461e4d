#include "settings/ToolLogLayout.h"

#include "core/Windows1252.h"

namespace ToolLogLayout
{

QString CodePageText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.category() == QChar::Separator_Space && Windows1252::fromUnicode(c.unicode()) < 0)
            c = QChar(0x00a0);
    }
    return out;
}

} // namespace ToolLogLayout
