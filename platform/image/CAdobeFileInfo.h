#pragma once

#include <QString>
#include <QtGlobal>

class CBinaryFile;

// The header of a Photoshop (PSD) file and the IPTC-NAA caption record among
// its image resources; the same resource reader serves a JPEG file's APP13
// segment.
//
// PSD file header (big-endian):
//   offset  size  meaning
//   0       4     signature "8BPS" (not compared)
//   4       2     version
//   6       6     reserved, zero
//   12      2     channel count
//   14      4     height (rows)
//   18      4     width (columns)
//   22      2     bits per channel
//   24      2     colour mode
//   26      4     length of the colour mode data, then that data
//   ...     4     length of the image resources, then the resources
//
// Image resource: "8BIM", a 16-bit ID, a Pascal name (length byte, the name,
// one pad byte when the length is even so the name takes an even count), a
// 32-bit data size, the data, one pad byte when the size is odd.
//
// IPTC-NAA dataset (resource 1028 holds a run of them): the marker 1C, the
// record number, the dataset number, the data length (16-bit; with its top
// bit set, the low 15 bits give the size, 2 or 4, of the length field that
// follows), the data. A 0 byte between datasets is padding.
//
// Errors: the file reader's run-time errors, and error 1 with the source
// "ReadIPTCTag" or "ReadOctetCount" for a dataset that breaks that layout.
// Sizes and lengths in a file never move a read outside the bytes a resource
// or dataset claims, and never past the end of the file.
class CAdobeFileInfo
{
  public:
    qint16 Version = 0;
    qint32 Columns = 0;
    qint32 Rows = 0;
    QString ColorMode = QStringLiteral("0");
    qint16 Depth = 0;
    QString Caption;
    // Each keyword dataset adds its keyword after ", ".
    QString Keywords;
    QString Author;
    // The creation date as its day number, 30 December 1899 being day 0.
    QString PictureDate;
    qint16 DateAccuracy = 0;
    QString SpecialInstructions;

    // Reads a Photoshop file (Clear first). Errors close the file and pass
    // on unchanged.
    void ReadPhotoshopFile(const QString& path);
    // Reads image resources from the file's current position, at most length
    // bytes; reading stops at anything that is not a resource or a resource
    // longer than what is left.
    void ReadImageResources(CBinaryFile& file, qint64 length);
    // Every field 0 or empty, ColorMode "0".
    void Clear();

    // "Bitmap", "Grayscale", "Indexed", "RGB", "CMYK", "Multichannel" for
    // the modes 0, 1, 2, 3, 4, 7; any other mode as its decimal number.
    static QString ColorModeName(qint32 mode);
    // Reads datasets until length bytes are used (at least one) or the file
    // ends.
    void ReadIPTCRecord(CBinaryFile& file, qint64 length);
    // Reads one dataset (or one padding byte); returns the bytes it took.
    qint64 ReadIPTCTag(CBinaryFile& file);
    // Keeps a dataset of record 2 that this class knows and reads past any
    // other; the file is left at the dataset's end.
    void ReadIPTCDataset(CBinaryFile& file, qint32 dataset, qint64 length);
    // A dataset's data length.
    qint64 ReadOctetCount(CBinaryFile& file);

    // "4660 (&h1234)": the value, then its upper-case hexadecimal form
    // (32-bit two's complement for a negative value) padded with zeros and
    // cut to its last byteCount * 2 digits.
    static QString FormatHexValue(qint32 value, qint32 byteCount);

    // Moves the file count bytes on from its current position, no further
    // than just past its end.
    static void Skip(CBinaryFile& file, qint64 count);
    // Makes the 1-based byte position the next one read, no further than
    // just past the file's end.
    static void MoveTo(CBinaryFile& file, qint64 position);

  private:
    // The day number of an IPTC date "CCYYMMDD"; False when its parts are
    // not numbers or the date falls outside the years 100 to 9999.
    static bool dayNumber(const QString& text, qint64& day);
};
