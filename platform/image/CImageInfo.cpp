/*
 * Finds the size and kind of an image from its first bytes, without decoding pixels. ReadImageInfo
 * clears the old results, settles the type, opens the file and hands it to one reader per format,
 * which sets the byte order and fills the public fields. Broken headers are noted in FormatError
 * instead of being thrown. The JPEG reader walks segment by segment and passes Photoshop data to a
 * CAdobeFileInfo, whose results it copies. The tag functions at the end work on their own and are
 * not used by these readers.
 */
#include "platform/image/CImageInfo.h"

#include "core/ArbouError.h"
#include "core/CBinaryFile.h"
#include "core/CStrings.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "platform/image/CAdobeFileInfo.h"

namespace
{
enum : qint32 { TypeBMP = 1, TypeGIF = 2, TypeJPEG = 3, TypePNG = 4 };

constexpr qint32 BigEndian = 0;
constexpr qint32 LittleEndian = 1;

constexpr quint8 JpegSoi = 0xD8;
constexpr quint8 JpegEoi = 0xD9;
constexpr quint8 JpegSos = 0xDA;
constexpr quint8 JpegApp0 = 0xE0;
constexpr quint8 JpegApp13 = 0xED;
// The BITMAPCOREHEADER's size; later information headers are longer.
constexpr qint32 BmpCoreHeaderSize = 12;

constexpr quint8 PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The JPEG process a start-of-frame marker names; "" for other markers.
QString frameProcess(quint8 marker)
{
    // C4, C8 and CC lie in the same range but are not frame headers in the JPEG standard. They
    // return "", so ReadJPEGHeader steps over them without taking a size from them.
    switch (marker) {
    case 0xC0:
        return QStringLiteral("Baseline");
    case 0xC1:
        return QStringLiteral("Extended sequential");
    case 0xC2:
        return QStringLiteral("Progressive");
    case 0xC3:
        return QStringLiteral("Lossless");
    case 0xC5:
        return QStringLiteral("Differential sequential");
    case 0xC6:
        return QStringLiteral("Differential progressive");
    case 0xC7:
        return QStringLiteral("Differential lossless");
    case 0xC9:
        return QStringLiteral("Extended sequential, arithmetic coding");
    case 0xCA:
        return QStringLiteral("Progressive, arithmetic coding");
    case 0xCB:
        return QStringLiteral("Lossless, arithmetic coding");
    case 0xCD:
        return QStringLiteral("Differential sequential, arithmetic coding");
    case 0xCE:
        return QStringLiteral("Differential progressive, arithmetic coding");
    case 0xCF:
        return QStringLiteral("Differential lossless, arithmetic coding");
    default:
        return QString();
    }
}

QString hexByte(quint8 byte)
{
    return QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

bool atEnd(CBinaryFile& file)
{
    return file.Eof() || file.Position() >= file.Length();
}
} // namespace

void CImageInfo::Clear()
{
    Width = 0;
    Height = 0;
    // This text stays when a reader finds nothing better: for a BMP file, for a PNG colour type
    // not listed, or for a JPEG file without a frame header.
    SubFormat = QStringLiteral("Unknown subformat");
    FormatError.clear();
    Caption.clear();
    Keywords.clear();
    Author.clear();
    PictureDate.clear();
    SpecialInstructions.clear();
    DateAccuracy = 0;
}

void CImageInfo::ReadImageInfo(const QString& path, qint32 imageType)
{
    Clear();
    if (imageType == -1) {
        const QString extension = Module1::Strings().GetExtension(path).toLower();
        if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
            imageType = TypeJPEG;
        else if (extension == QLatin1String("png"))
            imageType = TypePNG;
        else if (extension == QLatin1String("gif"))
            imageType = TypeGIF;
        else if (extension == QLatin1String("bmp"))
            imageType = TypeBMP;
        else {
            SubFormat = extension;
            return;
        }
    }
    ImageType = imageType;
    // A missing file is no error here: ImageType is already set, and the size and texts stay as
    // Clear left them.
    if (!Module1::FileSystem().FileExists(path))
        return;
    CBinaryFile file;
    file.OpenFile(path);
    switch (imageType) {
    case TypeBMP:
        ReadBMPHeader(file);
        break;
    case TypeGIF:
        ReadGIFHeader(file);
        break;
    case TypeJPEG:
        ReadJPEGHeader(file);
        break;
    case TypePNG:
        ReadPNGHeader(file);
        break;
    default:
        break;
    }
    file.CloseFile();
}

void CImageInfo::ReadBMPHeader(CBinaryFile& file)
{
    file.SetByteOrder(LittleEndian);
    file.SetPosition(1);
    (void)file.ReadInteger(); // "BM"
    (void)file.ReadLong();    // file size
    (void)file.ReadLong();    // reserved
    (void)file.ReadLong();    // offset of the pixels
    // The reads above take 2 + 4 + 4 + 4 = 14 bytes, so this is the first field of the information
    // header. Its value decides how wide the next two fields are.
    const qint32 headerSize = file.ReadLong();
    if (headerSize == BmpCoreHeaderSize) {
        Width = file.ReadWord();
        Height = file.ReadWord();
    } else {
        // Read as signed: a negative height, which BMP uses for rows stored from the top down,
        // reaches Height with its sign.
        Width = file.ReadLong();
        Height = file.ReadLong();
    }
}

void CImageInfo::ReadGIFHeader(CBinaryFile& file)
{
    file.SetByteOrder(LittleEndian);
    SubFormat = file.ReadFixedString(6);
    if (!SubFormat.startsWith(QLatin1String("GIF"))) {
        // The message quotes the bytes found, so it must be built before SubFormat is cleared.
        FormatError =
            QStringLiteral("Bad GIF header \"") + SubFormat + QStringLiteral("\" in file ") + file.Path();
        SubFormat.clear();
        return;
    }
    Width = file.ReadWord();
    Height = file.ReadWord();
}

void CImageInfo::ReadJPEGHeader(CBinaryFile& file)
{
    file.SetByteOrder(BigEndian);
    const quint8 first = file.ReadByte();
    const quint8 second = file.ReadByte();
    if (first != 0xFF || second != JpegSoi) {
        FormatError = QStringLiteral("Bad JPEG header (0x") + QString::number(first, 16).toUpper() +
                      QStringLiteral(") in file ") + file.Path();
        return;
    }
    for (;;) {
        quint8 byte = file.ReadByte();
        // Bytes before the next FF are passed over, then a run of FF fill bytes; the first other
        // byte is the marker.
        while (byte != 0xFF && !file.Eof())
            byte = file.ReadByte();
        while (byte == 0xFF && !file.Eof())
            byte = file.ReadByte();
        if (file.Eof())
            return;
        const quint8 marker = byte;
        // These restart markers have no length field, so reading one would take the bytes that
        // follow for a length.
        if (marker >= 0xD0 && marker <= 0xD7) {
            if (atEnd(file))
                return;
            continue;
        }
        if (marker == JpegSos || marker == JpegEoi)
            return;
        // The length counts its own two bytes from here: with lengthStart 5 and length 16 the
        // segment fills bytes 5 to 20, and segmentEnd is 21, the first byte after it.
        const qint64 lengthStart = qint64(file.Position()) + 1;
        const qint32 length = file.ReadWord();
        // A length below 2 would put segmentEnd before the bytes already read, and the loop could
        // go back over the same data.
        if (length < 2) {
            FormatError = QStringLiteral("Bad JPEG marker length in file ") + file.Path();
            return;
        }
        const qint64 segmentEnd = lengthStart + length;
        if (marker == JpegApp0) {
            const QString identifier = file.ReadZString();
            // A "JFXX" segment is an extension without these fields and is stepped over. Any other
            // identifier ends the reading with an error.
            if (identifier == QLatin1String("JFIF")) {
                VersionMajor = file.ReadByte();
                VersionMinor = file.ReadByte();
                DensityUnits = file.ReadByte();
                XDensity = file.ReadInteger();
                YDensity = file.ReadInteger();
            } else if (identifier != QLatin1String("JFXX")) {
                FormatError = QStringLiteral("Unrecognized JPEG identifier (") + identifier +
                              QStringLiteral(") in file ") + file.Path();
                return;
            }
        } else if (marker == JpegApp13) {
            const QString identifier = file.ReadZString();
            if (identifier.left(13) == QLatin1String("Photoshop 3.0")) {
                CAdobeFileInfo adobe;
                try {
                    // Passes the bytes left in the segment: with Position 40 and segmentEnd 121,
                    // bytes 41 to 120 remain, which is 80. The big-endian order set at the start
                    // is needed there too.
                    adobe.ReadImageResources(file, segmentEnd - (qint64(file.Position()) + 1));
                } catch (const ArbouError& error) {
                    // A damaged caption does not end the walk. What was read before the error is
                    // still copied below, and a later frame header can still give the size.
                    FormatError = error.description();
                }
                Caption = adobe.Caption;
                Keywords = adobe.Keywords;
                Author = adobe.Author;
                PictureDate = adobe.PictureDate;
                DateAccuracy = adobe.DateAccuracy;
                SpecialInstructions = adobe.SpecialInstructions;
            }
        } else {
            // The walk goes on after a frame header, so a caption segment that follows it is still
            // found.
            const QString process = frameProcess(marker);
            if (!process.isEmpty()) {
                SubFormat = process;
                ReadJPEGFrame(file);
            }
        }
        // Every branch ends up here, whether it read part of the segment or none of it.
        CAdobeFileInfo::MoveTo(file, segmentEnd);
        if (atEnd(file))
            return;
    }
}

void CImageInfo::ReadJPEGFrame(CBinaryFile& file)
{
    file.SetByteOrder(BigEndian);
    (void)file.ReadByte(); // sample precision
    // Height comes before width in a frame header, unlike in the other formats here.
    Height = file.ReadWord();
    Width = file.ReadWord();
    (void)file.ReadByte(); // component count
}

void CImageInfo::ReadPNGHeader(CBinaryFile& file)
{
    file.SetByteOrder(BigEndian);
    // Stops at the first byte that differs and names it, counted from 0: a GIF file renamed to png
    // gives "byte 0 not 0x89 (0x47)".
    for (int i = 0; i < 8; ++i) {
        const quint8 byte = file.ReadByte();
        if (byte != PngSignature[i]) {
            FormatError = QStringLiteral("PNG header error; byte ") + QString::number(i) +
                          QStringLiteral(" not 0x") + hexByte(PngSignature[i]) + QStringLiteral(" (0x") +
                          hexByte(byte) + QStringLiteral(") in file ") + file.Path();
            return;
        }
    }
    (void)file.ReadLong(); // chunk length
    const QString chunk = file.ReadFixedString(4);
    if (chunk != QLatin1String("IHDR")) {
        FormatError = QStringLiteral("Invalid PNG IHDR chunk identifier (") + chunk +
                      QStringLiteral(") in file ") + file.Path();
        return;
    }
    Width = file.ReadLong();
    Height = file.ReadLong();
    (void)file.ReadByte(); // bit depth
    // The colour type follows the bit depth, so both bytes must be read in this order. Types not
    // listed leave SubFormat unchanged.
    switch (file.ReadByte()) {
    case 0:
        SubFormat = QStringLiteral("Grayscale");
        break;
    case 2:
        SubFormat = QStringLiteral("RGB encoded");
        break;
    case 3:
        SubFormat = QStringLiteral("Palette based, 8 bpp");
        break;
    case 4:
        SubFormat = QStringLiteral("Greyscale with alpha channel");
        break;
    case 6:
        SubFormat = QStringLiteral("RGB encoded with alpha channel");
        break;
    default:
        break;
    }
}

qint32 CImageInfo::TagTypeSize(qint32 fieldType)
{
    // The size is that of one value, as in TIFF; a rational takes 8 bytes because it is two 32-bit
    // numbers.
    switch (fieldType) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

qint32 CImageInfo::ReadTagValue(CBinaryFile& file, qint32 fieldType)
{
    // For types without a case no byte is read, so the file position stays where it was.
    switch (fieldType) {
    case 1:
        return file.ReadByte();
    case 3:
        return file.ReadWord();
    case 4:
    case 9:
        return file.ReadLong();
    case 6:
        return file.ReadSignedByte();
    case 8:
        return file.ReadInteger();
    default:
        return 0;
    }
}

double CImageInfo::ReadTagRational(CBinaryFile& file, qint32 fieldType)
{
    if (fieldType != 5 && fieldType != 10)
        return 0;
    // Both halves are read before the zero test, so the file stands after the value even when the
    // error is raised. The division is done in double: 1 and 125 give 0.008, not 0.
    const qint32 numerator = file.ReadLong();
    const qint32 denominator = file.ReadLong();
    if (denominator == 0)
        RunTimeError::raise(RunTimeError::DivisionByZero);
    return double(numerator) / double(denominator);
}

QString CImageInfo::ReadStringAt(CBinaryFile& file, qint32 position, qint32 count)
{
    file.SetPosition(position);
    // The count of a TIFF text includes its closing zero byte, so a count of 5 reads 4 characters.
    // The file is left after them; a caller walking a directory must move back itself.
    return file.ReadFixedString(count - 1);
}
