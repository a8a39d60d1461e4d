#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

// The format, size and colour depth of an image file, read from the header
// its format defines, without decoding a pixel: a picture of any size costs a
// few small reads.
//
// Formats and their codes (the imaging component's format codes): BMP 0,
// JPEG 4, PCX 8, PBM 7, PGM 9, PPM 13, PNG 11, TGA 16, TIFF 18, PSD 31,
// Sun raster 32, WBMP 41, ICO and CUR 42, XBM 43, XPM 44, GIF 66.
//
// The format is chosen by content. TGA, ICO, WBMP and PCX have no signature
// of their own; a file whose content fits more than one of them is taken as
// the one its extension names, else in the order ICO, PCX, WBMP, TGA.
//
// BitsPerPixel is the depth the file stores: the bits of one pixel over all
// its samples (a 16-bit grey PGM 16, a CMYK JPEG 32, an RGBA PNG 32), or the
// width of a palette index (a 16-colour BMP 4; a GIF the size of its colour
// table; an XPM the bits that number its colours).
class ImageHeader
{
  public:
    qint32 FormatCode = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    qint16 BitsPerPixel = 0;

    // Reads the header from the device (random access, positioned anywhere);
    // suffix is the file's extension in any case, without the dot. False,
    // with every value 0, when no format's header fits.
    bool Read(QIODevice& device, const QString& suffix);
};
