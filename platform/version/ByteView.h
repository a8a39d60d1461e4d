#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// Bounded little- or big-endian reads from a byte buffer: every read names
// its offset and gives nothing when the value would lie past the end, so a
// damaged file can never make a decoder read outside its buffer.
class ByteView
{
  public:
    explicit ByteView(QByteArrayView bytes, bool bigEndian = false) : m_bytes(bytes), m_bigEndian(bigEndian)
    {
    }

    qint64 size() const { return m_bytes.size(); }
    QByteArrayView bytes() const { return m_bytes; }

    // True when [offset, offset + length) lies inside the buffer.
    bool contains(quint64 offset, quint64 length) const
    {
        const quint64 total = quint64(m_bytes.size());
        return offset <= total && length <= total - offset;
    }

    std::optional<quint16> u16(quint64 offset) const { return read<quint16>(offset, 2); }
    std::optional<quint32> u32(quint64 offset) const { return read<quint32>(offset, 4); }
    std::optional<quint64> u64(quint64 offset) const { return read<quint64>(offset, 8); }

    // The bytes [offset, offset + length), or nothing when they do not fit.
    std::optional<QByteArrayView> slice(quint64 offset, quint64 length) const
    {
        if (!contains(offset, length))
            return std::nullopt;
        return m_bytes.sliced(qsizetype(offset), qsizetype(length));
    }

  private:
    template <typename T> std::optional<T> read(quint64 offset, int width) const
    {
        if (!contains(offset, quint64(width)))
            return std::nullopt;
        T value = 0;
        for (int i = 0; i < width; ++i) {
            const int shift = m_bigEndian ? 8 * (width - 1 - i) : 8 * i;
            value |= T(quint8(m_bytes[qsizetype(offset) + i])) << shift;
        }
        return value;
    }

    QByteArrayView m_bytes;
    bool m_bigEndian;
};
