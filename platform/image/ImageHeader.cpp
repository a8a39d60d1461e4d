#include "platform/image/ImageHeader.h"

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

// Header layouts (offsets in bytes; LE/BE: little/big-endian):
//
// PNG   0 signature 89 "PNG" 0D 0A 1A 0A; 8 IHDR length; 12 "IHDR";
//       16 width BE32; 20 height BE32; 24 bit depth; 25 colour type
//       (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA).
// GIF   0 "GIF87a"/"GIF89a"; 6 width LE16; 8 height LE16; 10 flags (0x80: a
//       global colour table of 2^((flags & 7) + 1) entries follows at 13).
//       Without one, the first image descriptor (0x2C, after extension
//       blocks 0x21) has the same flags at its byte 9.
// JPEG  FF D8, then segments FF <marker> <length BE16 including itself>;
//       a start-of-frame (C0-C3, C5-C7, C9-CB, CD-CF) holds precision,
//       height BE16, width BE16, component count.
// BMP   0 "BM"; 14 DIB header size; size 12: 18 width LE16, 20 height LE16,
//       24 bits LE16; size 16 or more: 18 width LE32, 22 height LE32
//       (negative: top-down), 28 bits LE16.
// TIFF  0 "II" 2A 00 or "MM" 00 2A; 4 first directory offset; a directory:
//       entry count (16 bits), 12-byte entries (tag, type, count, value or
//       offset): 256 width, 257 height, 258 bits per sample, 277 samples.
// PNM   "P1".."P6", then width, height and (not for P1, P4) the largest
//       sample value as decimal text, "#" starting a comment line.
// PSD   0 "8BPS"; 4 version BE16 (1, or 2 for PSB); 12 channels BE16;
//       14 height BE32; 18 width BE32; 22 depth BE16.
// RAS   0 59 A6 6A 95; 4 width BE32; 8 height BE32; 12 depth BE32.
// PCX   0 0A; 1 version; 2 encoding; 3 bits per plane; 4 xmin, 6 ymin,
//       8 xmax, 10 ymax (LE16); 64 reserved 0; 65 planes.
// ICO   0 reserved 0; 2 type LE16 (1 icon, 2 cursor); 4 count LE16; 6 the
//       first 16-byte entry: 0 width, 1 height (0 meaning 256), 8 size of
//       the image LE32, 12 its offset LE32. The image is a PNG or a DIB
//       header (4 width LE32, 8 twice the height LE32, 14 bits LE16).
// TGA   0 id length; 1 colour-map type (0, 1); 2 image type (1 mapped,
//       2 true colour, 3 grey; 9, 10, 11 the same run-length encoded);
//       3 first map entry LE16; 5 map length LE16; 7 map entry bits;
//       12 width LE16; 14 height LE16; 16 pixel bits; 17 descriptor. A
//       version 2 file ends in "TRUEVISION-XFILE." and a NUL.
// WBMP  0 type 0; 1 fixed header 0; width and height as multi-byte
//       integers (7 bits a byte, high bit set on all but the last); then
//       exactly ceil(width / 8) * height bytes.
// XBM   C text: "#define <name>_width <n>", "#define <name>_height <n>".
// XPM   C text: "/* XPM */", then an array whose first string is
//       "<width> <height> <colours> <characters per pixel>".

namespace
{

// Largest side accepted: beyond it a header is taken as damaged.
constexpr qint64 kMaxSide = std::numeric_limits<qint32>::max();
// How much of a text format's start is read for its header.
constexpr qint64 kTextHead = 4096;

QByteArray readAt(QIODevice& device, qint64 offset, qint64 size)
{
    if (offset < 0 || size <= 0 || !device.seek(offset))
        return QByteArray();
    return device.read(size);
}

quint32 be16(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) << 8 | quint8(b[at + 1]);
}

quint32 be32(const QByteArray& b, qsizetype at)
{
    return be16(b, at) << 16 | be16(b, at + 2);
}

quint32 le16(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at + 1])) << 8 | quint8(b[at]);
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    return le16(b, at + 2) << 16 | le16(b, at);
}

struct Found {
    qint32 code = 0;
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;

    bool valid() const
    {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && bits > 0 && bits <= 128;
    }
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bits that number n colours (at least 1).
qint64 indexBits(qint64 colours)
{
    qint64 bits = 1;
    while (bits < 32 && (qint64(1) << bits) < colours)
        ++bits;
    return bits;
}

bool png(QIODevice& device, const QByteArray& head, Found& found)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < 26 || !head.startsWith(QByteArray(kSignature, 8)) || head.mid(12, 4) != "IHDR")
        return false;
    const quint32 depth = quint8(head[24]);
    const quint32 type = quint8(head[25]);
    static const std::array<int, 7> kChannels{1, 0, 3, 1, 2, 0, 4};
    if (type >= kChannels.size() || kChannels[type] == 0)
        return false;
    found = {11, be32(head, 16), be32(head, 20), qint64(depth) * kChannels[type]};
    return true;
}

bool gif(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 13 || !(head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return false;
    found = {66, le16(head, 6), le16(head, 8), 0};
    const quint8 flags = quint8(head[10]);
    if (flags & 0x80) {
        found.bits = (flags & 7) + 1;
        if (found.width > 0 && found.height > 0)
            return true;
    }
    // No global colour table (or no screen size): the first image says.
    qint64 at = 13 + ((flags & 0x80) ? 3 * (qint64(1) << ((flags & 7) + 1)) : 0);
    for (int blocks = 0; blocks < 100000; ++blocks) {
        const QByteArray introducer = readAt(device, at, 1);
        if (introducer.size() != 1)
            return false;
        if (introducer[0] == '\x2C') {
            const QByteArray descriptor = readAt(device, at, 10);
            if (descriptor.size() != 10)
                return false;
            const quint8 local = quint8(descriptor[9]);
            if (found.bits == 0)
                found.bits = (local & 0x80) ? (local & 7) + 1 : 8;
            if (found.width == 0 || found.height == 0) {
                found.width = le16(descriptor, 5);
                found.height = le16(descriptor, 7);
            }
            return true;
        }
        if (introducer[0] != '\x21')
            return false;
        // An extension: label, then sub-blocks up to an empty one.
        at += 2;
        for (;;) {
            const QByteArray size = readAt(device, at, 1);
            if (size.size() != 1)
                return false;
            at += 1 + quint8(size[0]);
            if (size[0] == 0)
                break;
        }
    }
    return false;
}

bool jpeg(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 4 || quint8(head[0]) != 0xFF || quint8(head[1]) != 0xD8 || quint8(head[2]) != 0xFF)
        return false;
    qint64 at = 2;
    for (int segments = 0; segments < 100000; ++segments) {
        QByteArray marker = readAt(device, at, 2);
        if (marker.size() != 2 || quint8(marker[0]) != 0xFF)
            return false;
        const quint8 code = quint8(marker[1]);
        if (code == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            at += 2;
            continue;
        }
        if (code == 0xD9 || code == 0xDA) // end, or a scan before any frame
            return false;
        const QByteArray segment = readAt(device, at + 2, 8);
        if (segment.size() < 2)
            return false;
        const quint32 length = be16(segment, 0);
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            if (segment.size() < 8)
                return false;
            found = {4, be16(segment, 5), be16(segment, 3), qint64(quint8(segment[2])) * quint8(segment[7])};
            return true;
        }
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

bool bmp(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 26 || !head.startsWith("BM"))
        return false;
    const quint32 dib = le32(head, 14);
    if (dib == 12) {
        found = {0, le16(head, 18), le16(head, 20), le16(head, 24)};
        return true;
    }
    if (dib < 16 || dib > 4096 || head.size() < 30)
        return false;
    const qint64 height = qint32(le32(head, 22));
    found = {0, qint32(le32(head, 18)), height < 0 ? -height : height, le16(head, 28)};
    return true;
}

bool tiff(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 8)
        return false;
    const bool little = head.startsWith(QByteArray("II\x2A\x00", 4));
    if (!little && !head.startsWith(QByteArray("MM\x00\x2A", 4)))
        return false;
    const auto u16 = [little](const QByteArray& b, qsizetype at) {
        return little ? le16(b, at) : be16(b, at);
    };
    const auto u32 = [little](const QByteArray& b, qsizetype at) {
        return little ? le32(b, at) : be32(b, at);
    };
    const qint64 directory = u32(head, 4);
    const QByteArray countBytes = readAt(device, directory, 2);
    if (countBytes.size() != 2)
        return false;
    const quint32 count = u16(countBytes, 0);
    const QByteArray entries = readAt(device, directory + 2, qint64(count) * 12);
    if (entries.size() != qsizetype(count) * 12)
        return false;
    qint64 width = 0;
    qint64 height = 0;
    qint64 samples = 1;
    qint64 bitsSum = 0;
    qint64 bitsCount = 0;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype e = qsizetype(i) * 12;
        const quint32 tag = u16(entries, e);
        const quint32 type = u16(entries, e + 2);
        const quint32 n = u32(entries, e + 4);
        // SHORT (3) values sit in the entry when they fit; LONG (4) one.
        const auto value = [&](qsizetype at) { return type == 3 ? u16(entries, at) : u32(entries, at); };
        if (tag == 256)
            width = value(e + 8);
        else if (tag == 257)
            height = value(e + 8);
        else if (tag == 277)
            samples = value(e + 8);
        else if (tag == 258 && type == 3 && n > 0 && n <= 64) {
            const QByteArray values =
                n <= 2 ? entries.mid(e + 8, 4) : readAt(device, u32(entries, e + 8), n * 2);
            if (values.size() < qsizetype(n) * 2)
                return false;
            bitsCount = n;
            bitsSum = 0;
            for (quint32 k = 0; k < n; ++k)
                bitsSum += u16(values, qsizetype(k) * 2);
        }
    }
    // One value for all samples is also written.
    const qint64 bits = bitsCount == 0 ? samples : bitsCount == 1 ? bitsSum * samples : bitsSum;
    found = {18, width, height, bits};
    return true;
}

bool pnm(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 3 || head[0] != 'P' || head[1] < '1' || head[1] > '6' ||
        !(isBlank(head[2]) || head[2] == '#'))
        return false;
    const int kind = head[1] - '0';
    const int wanted = (kind == 1 || kind == 4) ? 2 : 3;
    qint64 numbers[3] = {0, 0, 0};
    qsizetype at = 2;
    for (int i = 0; i < wanted; ++i) {
        for (;;) {
            while (at < head.size() && isBlank(head[at]))
                ++at;
            if (at < head.size() && head[at] == '#') {
                while (at < head.size() && head[at] != '\n' && head[at] != '\r')
                    ++at;
                continue;
            }
            break;
        }
        qsizetype digits = 0;
        while (at < head.size() && head[at] >= '0' && head[at] <= '9' && digits < 11) {
            numbers[i] = numbers[i] * 10 + (head[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0)
            return false;
    }
    if (kind == 1 || kind == 4)
        found = {7, numbers[0], numbers[1], 1};
    else if (numbers[2] <= 0 || numbers[2] > 65535)
        return false;
    else
        found = {kind == 2 || kind == 5 ? 9 : 13, numbers[0], numbers[1],
                 (numbers[2] > 255 ? 16 : 8) * (kind == 2 || kind == 5 ? 1 : 3)};
    return true;
}

bool psd(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 26 || !head.startsWith("8BPS") || (be16(head, 4) != 1 && be16(head, 4) != 2))
        return false;
    found = {31, be32(head, 18), be32(head, 14), qint64(be16(head, 12)) * be16(head, 22)};
    return true;
}

bool ras(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 16 || !head.startsWith(QByteArray("\x59\xA6\x6A\x95", 4)))
        return false;
    found = {32, be32(head, 4), be32(head, 8), be32(head, 12)};
    return true;
}

// Skips blanks and C comments.
qsizetype skipSpace(const QByteArray& text, qsizetype at)
{
    for (;;) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        if (text.mid(at, 2) != "/*")
            return at;
        const qsizetype end = text.indexOf("*/", at + 2);
        if (end < 0)
            return text.size();
        at = end + 2;
    }
}

bool xbm(QIODevice& device, const QByteArray& head, Found& found)
{
    const QByteArray text = head.left(kTextHead);
    if (text.mid(skipSpace(text, 0), 7) != "#define")
        return false;
    const auto defined = [&text](const char* suffix) -> qint64 {
        for (qsizetype at = text.indexOf("#define"); at >= 0; at = text.indexOf("#define", at + 7)) {
            qsizetype p = at + 7;
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
                ++p;
            const qsizetype nameStart = p;
            while (p < text.size() && !isBlank(text[p]))
                ++p;
            if (!text.mid(nameStart, p - nameStart).endsWith(suffix))
                continue;
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
                ++p;
            qint64 value = 0;
            qsizetype digits = 0;
            while (p < text.size() && text[p] >= '0' && text[p] <= '9' && digits < 11) {
                value = value * 10 + (text[p++] - '0');
                ++digits;
            }
            return digits > 0 ? value : -1;
        }
        return -1;
    };
    found = {43, defined("_width"), defined("_height"), 1};
    return true;
}

bool xpm(QIODevice& device, const QByteArray& head, Found& found)
{
    const QByteArray text = head.left(kTextHead);
    qsizetype at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (!text.mid(at).startsWith("/* XPM */"))
        return false;
    const qsizetype open = text.indexOf('{', at);
    const qsizetype quote = open < 0 ? -1 : text.indexOf('"', skipSpace(text, open + 1));
    const qsizetype close = quote < 0 ? -1 : text.indexOf('"', quote + 1);
    if (close < 0)
        return false;
    const QList<QByteArray> values = text.mid(quote + 1, close - quote - 1).simplified().split(' ');
    if (values.size() < 4)
        return false;
    bool ok[3] = {false, false, false};
    const qint64 colours = values[2].toLongLong(&ok[2]);
    found = {44, values[0].toLongLong(&ok[0]), values[1].toLongLong(&ok[1]), indexBits(colours)};
    return ok[0] && ok[1] && ok[2] && colours > 0;
}

// Formats without a signature of their own.

bool ico(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 22 || le16(head, 0) != 0 || (le16(head, 2) != 1 && le16(head, 2) != 2))
        return false;
    const quint32 count = le16(head, 4);
    const quint32 size = le32(head, 14);
    const quint32 offset = le32(head, 18);
    if (count == 0 || (quint8(head[9]) != 0 && quint8(head[9]) != 255) || size < 16 ||
        offset < 6 + 16 * count || qint64(offset) + size > device.size())
        return false;
    const QByteArray image = readAt(device, offset, 30);
    Found inner;
    if (png(device, image, inner)) {
        found = {42, inner.width, inner.height, inner.bits};
        return true;
    }
    if (image.size() < 16 || le32(image, 0) < 12 || le32(image, 0) > 4096)
        return false;
    const qint64 width = qint32(le32(image, 4));
    const qint64 height = qint32(le32(image, 8)) / 2;
    found = {42, width, height, le16(image, 14)};
    return true;
}

bool pcx(QIODevice& device, const QByteArray& head, Found& found)
{
    const quint8 version = quint8(head.size() > 1 ? head[1] : 1);
    if (head.size() < 128 || head[0] != '\x0A' || version == 1 || version > 5 || quint8(head[2]) > 1 ||
        head[64] != 0)
        return false;
    const quint32 bits = quint8(head[3]);
    const quint32 planes = quint8(head[65]);
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || planes < 1 || planes > 4)
        return false;
    const qint64 xMin = le16(head, 4);
    const qint64 yMin = le16(head, 6);
    const qint64 xMax = le16(head, 8);
    const qint64 yMax = le16(head, 10);
    if (xMax < xMin || yMax < yMin)
        return false;
    found = {8, xMax - xMin + 1, yMax - yMin + 1, qint64(bits) * planes};
    return true;
}

bool wbmp(QIODevice& device, const QByteArray& head, Found& found)
{
    if (head.size() < 4 || head[0] != 0 || head[1] != 0)
        return false;
    qsizetype at = 2;
    const auto multiByte = [&head, &at](qint64& value) {
        value = 0;
        for (int i = 0; i < 5 && at < head.size(); ++i) {
            const quint8 byte = quint8(head[at++]);
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    qint64 width = 0;
    qint64 height = 0;
    if (!multiByte(width) || !multiByte(height) || width <= 0 || height <= 0)
        return false;
    // Five groups hold 35 bits: sides past the largest are refused before the
    // pixel bytes are counted, which keeps that product within 59 bits.
    if (width > kMaxSide || height > kMaxSide)
        return false;
    if (device.size() != at + (width + 7) / 8 * height)
        return false;
    found = {41, width, height, 1};
    return true;
}

bool tga(QIODevice& device, const QByteArray& head, Found& found, bool& certain)
{
    if (head.size() < 18)
        return false;
    const quint32 idLength = quint8(head[0]);
    const quint32 mapType = quint8(head[1]);
    const quint32 type = quint8(head[2]);
    const quint32 mapLength = le16(head, 5);
    const quint32 mapBits = quint8(head[7]);
    const quint32 width = le16(head, 12);
    const quint32 height = le16(head, 14);
    const quint32 bits = quint8(head[16]);
    const quint32 descriptor = quint8(head[17]);
    const quint32 kind = type & 7;
    if (mapType > 1 || (kind != 1 && kind != 2 && kind != 3) || (type & ~quint32(0xB)) != 0)
        return false;
    if (mapType == 1 ? (mapLength == 0 || (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32))
                     : (kind == 1 || mapLength != 0))
        return false;
    const bool depthFits =
        kind == 2 ? (bits == 15 || bits == 16 || bits == 24 || bits == 32) : (bits == 8 || bits == 16);
    if (!depthFits || width == 0 || height == 0 || (descriptor & 0xC0) != 0)
        return false;
    const qint64 map = mapType == 1 ? qint64(mapLength) * ((mapBits + 7) / 8) : 0;
    const qint64 pixels = (type & 8) ? 1 : qint64(width) * height * ((bits + 7) / 8);
    if (device.size() < 18 + idLength + map + pixels)
        return false;
    const QByteArray footer = readAt(device, device.size() - 18, 18);
    certain = footer == QByteArray("TRUEVISION-XFILE.\0", 18);
    found = {16, width, height, bits};
    return true;
}

} // namespace

bool ImageHeader::Read(QIODevice& device, const QString& suffix)
{
    *this = ImageHeader();
    const QByteArray head = readAt(device, 0, kTextHead);
    Found found;
    bool matched = false;
    // Formats with a signature: the content alone decides.
    for (auto reader : {png, gif, jpeg, bmp, tiff, pnm, psd, ras, xpm, xbm}) {
        if (reader(device, head, found)) {
            if (!found.valid())
                return false;
            matched = true;
            break;
        }
        found = Found();
    }
    if (!matched) {
        // Formats without one: every fit is a candidate, the extension
        // picks among them.
        struct Candidate {
            Found found;
            const char* const* suffixes;
        };
        static const char* const kIco[] = {"ico", "cur", nullptr};
        static const char* const kPcx[] = {"pcx", nullptr};
        static const char* const kWbmp[] = {"wbmp", nullptr};
        static const char* const kTga[] = {"tga", "icb", "vda", "vst", nullptr};
        std::vector<Candidate> candidates;
        Found f;
        if (ico(device, head, f) && f.valid())
            candidates.push_back({f, kIco});
        if (pcx(device, head, f) && f.valid())
            candidates.push_back({f, kPcx});
        if (wbmp(device, head, f) && f.valid())
            candidates.push_back({f, kWbmp});
        bool certainTga = false;
        if (tga(device, head, f, certainTga) && f.valid()) {
            if (certainTga)
                candidates.clear();
            candidates.push_back({f, kTga});
        }
        if (candidates.empty())
            return false;
        found = candidates.front().found;
        const QByteArray extension = suffix.toLower().toLatin1();
        for (const Candidate& candidate : candidates) {
            for (const char* const* s = candidate.suffixes; *s; ++s) {
                if (extension == *s) {
                    found = candidate.found;
                    break;
                }
            }
        }
    }
    FormatCode = found.code;
    Width = qint32(found.width);
    Height = qint32(found.height);
    BitsPerPixel = qint16(found.bits);
    return true;
}
