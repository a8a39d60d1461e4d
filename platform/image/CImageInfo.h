#pragma once

#include <QString>
#include <QtGlobal>

class CBinaryFile;

// The size and kind of a BMP, GIF, JPEG or PNG file read from its header,
// with a JPEG file's JFIF data and the IPTC-NAA caption that Photoshop keeps
// in its APP13 segment.
//
// Layouts read (offsets from the start of the file unless said otherwise):
//   BMP   little-endian; 14-byte file header ("BM", size, reserved, offset),
//         then the information header: its 32-bit size, then width and
//         height, 16-bit in the 12-byte core header, signed 32-bit in the
//         later ones.
//   GIF   "GIF87a" or "GIF89a", then the logical screen width and height as
//         unsigned 16-bit little-endian values.
//   JPEG  FF D8, then segments: FF (any count), a marker, and except for
//         D0 to D7 a 16-bit big-endian length that counts itself. APP0 "JFIF"
//         holds version major and minor, density units (bytes) and the X and
//         Y densities (16-bit); APP13 "Photoshop 3.0" holds image resources;
//         a start-of-frame segment the precision byte, height and width
//         (16-bit), the component count. Start of scan or end of image ends
//         the header.
//   PNG   the 8-byte signature, then the IHDR chunk: 32-bit length, "IHDR",
//         32-bit width and height, bit depth and colour type bytes.
//
// A header that breaks its format is reported in FormatError (the other
// fields keep what was read before); a missing file leaves every field
// cleared. Errors of the file reader (a file that cannot be opened) pass on
// to the caller.
class CImageInfo
{
  public:
    QString FormatError;
    qint32 Width = 0;
    qint32 Height = 0;
    // The GIF signature with its version, the JPEG process, the PNG colour
    // type.
    QString SubFormat;
    // 1 BMP, 2 GIF, 3 JPEG, 4 PNG.
    qint32 ImageType = 0;
    qint16 VersionMajor = 0;
    qint16 VersionMinor = 0;
    qint16 DensityUnits = 0;
    qint16 XDensity = 0;
    qint16 YDensity = 0;
    QString Caption;
    QString Keywords;
    QString Author;
    QString PictureDate;
    qint16 DateAccuracy = 0;
    QString SpecialInstructions;

    // Width and Height 0, SubFormat "Unknown subformat", the texts empty;
    // the JFIF fields and ImageType keep their values.
    void Clear();
    // Reads the file's header; imageType is 1 to 4, or -1 to choose by the
    // extension ("bmp", "gif", "jpg", "jpeg", "png" in any case). An
    // extension without a reader is left, in lower case, in SubFormat.
    void ReadImageInfo(const QString& path, qint32 imageType);

    void ReadBMPHeader(CBinaryFile& file);
    void ReadGIFHeader(CBinaryFile& file);
    void ReadJPEGHeader(CBinaryFile& file);
    // The start-of-frame header after its length field.
    void ReadJPEGFrame(CBinaryFile& file);
    void ReadPNGHeader(CBinaryFile& file);

    // Entries of tagged (TIFF-style) directories, by field type.
    // The byte size of a field type; 0 for an unknown type.
    static qint32 TagTypeSize(qint32 fieldType);
    // An integer of the type (1, 3, 4, 6, 8, 9); 0 for another type.
    static qint32 ReadTagValue(CBinaryFile& file, qint32 fieldType);
    // A rational (types 5 and 10) as numerator / denominator; 0 for another
    // type. A zero denominator raises 11 (division by zero).
    static double ReadTagRational(CBinaryFile& file, qint32 fieldType);
    // count - 1 characters from the 1-based position.
    static QString ReadStringAt(CBinaryFile& file, qint32 position, qint32 count);
};
