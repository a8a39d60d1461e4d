#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What an image file says about itself: its format (as a format code of the
// imaging component the program's tables and tools use: bmp 0, jpg 4, png 11,
// tif 18, gif 66, ...), size and colour depth from its header (ImageHeader:
// no pixel is decoded), and its EXIF and IPTC metadata from exiv2. Only
// regular files are read.
//
// The EXIF values come as one text, "EXIF V" and the EXIF version, then one
// line per value: a tag name, ":", a tab and the value, each line ending in
// CR LF. The tag names are Description (the image description), Make, Model,
// DateTime, DateTimeOriginal, Artist and Copyright; a value's own line
// breaks become blanks.
class ImageInformation
{
  public:
    qint32 FormatCode = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    qint16 BitsPerPixel = 0;
    // A PNG's "Description" text (that key only), else the EXIF image
    // description.
    QString Description;
    // A JPEG's comment, else a PNG's "Comment" text.
    QString Comments;
    QString ExifText;
    // The IPTC datasets 2:40, 2:55, 2:80 (every By-line in order), 2:116,
    // 2:120 and 2:122.
    QString SpecialInstructions;
    QString DateCreated;
    QStringList Bylines;
    QString Copyright;
    QString Caption;
    QString Writer;

    // Reads the file; False (and every value cleared) when it is missing, not
    // a regular file, not an image, or of a format that has no format code.
    // Unreadable metadata leaves only the metadata empty. Never raises. With
    // an ImageInformationCache on the thread, a path read before is not read
    // again.
    bool Read(const QString& path);
    void Clear();

    // The By-line at index (from 0); "" beyond the last.
    QString Byline(qint32 index) const;

  private:
    bool readFile(const QString& path);
};
