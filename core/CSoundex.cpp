#include "core/CSoundex.h"

#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"

namespace
{
// Digits of A to Z in order; "0" marks the letters that are not written.
constexpr char kLetterDigits[] = "01230120022455012623010202";
constexpr qsizetype kCodeLength = 4;
} // namespace

CSoundex::CSoundex()
{
    for (int letter = 0; letter < 26; ++letter)
        m_table[static_cast<std::size_t>('A' + letter)] = static_cast<qint16>(kLetterDigits[letter]);
    m_table[static_cast<std::size_t>(' ')] = -1;
}

qint16 CSoundex::entry(QChar c) const
{
    const int byte = Windows1252::fromUnicode(c.unicode());
    return byte < 0 ? 0 : m_table[static_cast<std::size_t>(byte)];
}

QString CSoundex::Soundex(const QString& text) const
{
    return code(text, false);
}

QString CSoundex::SoundexFirstWord(const QString& text) const
{
    return code(text, true);
}

QString CSoundex::code(const QString& text, bool firstWordOnly) const
{
    // One-to-one case mapping per code unit, as the system's upper-casing of
    // a buffer does ("ß" stays one character, "µ" has no capital).
    const QString upper = Module1::Strings().UpperCase(VbFormat::Trim(text));
    if (upper.isEmpty())
        return QStringLiteral("0000");

    QString result(upper.at(0));
    qint16 previous = entry(upper.at(0));
    for (qsizetype i = 1; i < upper.size(); ++i) {
        const qint16 digit = entry(upper.at(i));
        if (firstWordOnly && digit == -1)
            break;
        if (digit > 0) {
            if (digit != '0' && digit != previous) {
                result.append(QChar(digit));
                if (result.size() == kCodeLength)
                    return result;
            }
            previous = digit;
        } else if (firstWordOnly) {
            previous = digit;
        }
    }
    while (result.size() < kCodeLength)
        result.append(u'0');
    return result;
}
