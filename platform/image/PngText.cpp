#include "platform/image/PngText.h"

#include <QByteArray>
#include <QIODevice>

#include <zlib.h>

// A PNG is an 8-byte signature and chunks: length BE32 (of the data), type
// (4 letters), data, CRC. Text chunks:
//   tEXt  keyword NUL text                          (Latin-1)
//   zTXt  keyword NUL method(0) deflated-text       (Latin-1)
//   iTXt  keyword NUL compressed method language NUL translated-keyword NUL
//         text                                      (UTF-8, deflated when
//                                                    compressed is 1)

namespace
{

constexpr qint64 kMaxTextChunk = 16 * 1024 * 1024;
constexpr qsizetype kMaxInflated = 1024 * 1024;
constexpr int kMaxChunks = 1000000;

quint32 be32(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint8(b[at + 3]);
}

// zlib data inflated up to the limit; what was inflated before an error.
QByteArray inflated(const QByteArray& data)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    QByteArray out(kMaxInflated, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    inflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return out;
}

} // namespace

bool PngText::Read(QIODevice& device)
{
    Description.clear();
    Comment.clear();
    if (!device.seek(0) || device.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return false;
    qint64 at = 8;
    for (int chunks = 0; chunks < kMaxChunks && device.seek(at); ++chunks) {
        const QByteArray header = device.read(8);
        if (header.size() != 8)
            break;
        const qint64 length = be32(header, 0);
        const QByteArray type = header.mid(4, 4);
        if (type == "IEND")
            break;
        if ((type == "tEXt" || type == "zTXt" || type == "iTXt") && length <= kMaxTextChunk) {
            const QByteArray data = device.read(length);
            const qsizetype end = data.indexOf('\0');
            if (data.size() == length && end > 0) {
                const QString key = QString::fromLatin1(data.left(end));
                QString* target = key.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0
                                      ? &Description
                                  : key.compare(QLatin1String("Comment"), Qt::CaseInsensitive) == 0 ? &Comment
                                                                                                    : nullptr;
                if (target && target->isEmpty()) {
                    const QByteArray rest = data.mid(end + 1);
                    if (type == "tEXt") {
                        *target = QString::fromLatin1(rest);
                    } else if (type == "zTXt") {
                        if (!rest.isEmpty() && rest[0] == 0)
                            *target = QString::fromLatin1(inflated(rest.mid(1)));
                    } else if (rest.size() >= 2) {
                        const bool compressed = rest[0] == 1;
                        const qsizetype language = rest.indexOf('\0', 2);
                        const qsizetype translated = language < 0 ? -1 : rest.indexOf('\0', language + 1);
                        if (translated >= 0) {
                            const QByteArray text = rest.mid(translated + 1);
                            *target = QString::fromUtf8(compressed ? inflated(text) : text);
                        }
                    }
                }
            }
        }
        at += 12 + length;
    }
    return true;
}
