#include "core/Windows1252.h"

#include "core/ArbouError.h"

namespace {
// Bytes 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

namespace Windows1252 {

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

int fromUnicode(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

QString decode(const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = toUnicode(in[i]);
    return text;
}

QByteArray encode(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    encodeInto(text, bytes.data(), bytes.size());
    return bytes;
}

void encodeInto(const QString& text, char* out, qsizetype size, char pad)
{
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = std::min(size, text.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int b = fromUnicode(in[i]);
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    for (qsizetype i = n; i < size; ++i)
        out[i] = pad;
}

QByteArray encodeStored(const QString& text, const QString& source, const QString& what)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = fromUnicode(in[i]);
        if (b >= 0) {
            bytes[i] = static_cast<char>(b);
            continue;
        }
        // Name the whole character, a pair of surrogates included.
        const bool pair =
            QChar::isHighSurrogate(in[i]) && i + 1 < text.size() && QChar::isLowSurrogate(in[i + 1]);
        const char32_t code = pair ? QChar::surrogateToUcs4(in[i], in[i + 1]) : char32_t(in[i]);
        const QString shown = QString::fromUcs4(&code, 1);
        throw ArbouError(
            -1, source,
            QStringLiteral("The character \"") + shown + QStringLiteral("\" (U+") +
                QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                QStringLiteral(") of \"") + text + QStringLiteral("\" cannot be stored in ") + what +
                QStringLiteral(": the project's code page (Windows-1252) has no such character."));
    }
    return bytes;
}

void requireStorable(const QString& text, const QString& source, const QString& what)
{
    encodeStored(text, source, what);
}

} // namespace Windows1252
