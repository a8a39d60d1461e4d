#include "platform/xbase/CdxKey.h"

#include <cstring>

namespace CdxKey
{

char fillByte(Type type)
{
    return type == Type::Character || type == Type::Logical ? ' ' : '\0';
}

void fromDouble(double value, uint8_t* out)
{
    if (value == 0.0)
        value = 0.0; // -0.0 sorts with 0
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits & 0x8000000000000000ull)
        bits = ~bits;
    else
        bits |= 0x8000000000000000ull;
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(bits >> (56 - 8 * i));
}

QByteArray fromDouble(double value)
{
    QByteArray key(kNumericLength, '\0');
    fromDouble(value, reinterpret_cast<uint8_t*>(key.data()));
    return key;
}

double toDouble(const uint8_t* key)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | key[i];
    if (bits & 0x8000000000000000ull)
        bits &= ~0x8000000000000000ull;
    else
        bits = ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray fromJulianDay(long julianDay)
{
    return fromDouble(double(julianDay));
}

long julianDay(const QByteArray& yyyymmdd)
{
    if (yyyymmdd.size() < 8)
        return 0;
    long parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int pos = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++pos) {
            char c = yyyymmdd[pos];
            if (c < '0' || c > '9')
                return 0;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    long y = parts[0], m = parts[1], d = parts[2];
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    // Fliegel and Van Flandern's conversion of a Gregorian date.
    long a = (14 - m) / 12;
    long yy = y + 4800 - a;
    long mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

QByteArray fromLogical(bool value)
{
    return QByteArray(1, value ? 'T' : 'F');
}

QByteArray fromCharacter(const QByteArray& bytes, int keyLength)
{
    QByteArray key = bytes.left(keyLength);
    if (key.size() < keyLength)
        key.append(QByteArray(keyLength - key.size(), ' '));
    return key;
}

} // namespace CdxKey
