/*
 * Feeds hand-built image headers to CImageInfo, CAdobeFileInfo and ImageHeader and checks the
 * fields they fill in. The helpers nest from the inside out: datasets form a caption record, which
 * becomes image resource 1028, which goes into a JPEG segment or a Photoshop file. The fixture
 * saves the bytes in a temporary folder for the readers that take a path, while the WBMP cases
 * read from memory. A broken caption ends up in FormatError for a JPEG, but is thrown as
 * ArbouError for a Photoshop file.
 */
#include "platform/image/CImageInfo.h"

#include "core/ArbouError.h"
#include "core/CBinaryFile.h"
#include "platform/image/CAdobeFileInfo.h"
#include "platform/image/ImageHeader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A file's bytes, written field by field.
struct Bytes {
    QByteArray b;
    // Keeps the low eight bits, so the wider writers below can pass a shifted value without
    // masking it: be16(0x1234) writes 12 and then 34.
    Bytes& u8(int v)
    {
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes& be16(int v) { return u8(v >> 8).u8(v); }
    Bytes& le16(int v) { return u8(v).u8(v >> 8); }
    Bytes& be32(quint32 v) { return be16(int(v >> 16)).be16(int(v & 0xFFFF)); }
    Bytes& le32(quint32 v) { return le16(int(v & 0xFFFF)).le16(int(v >> 16)); }
    // Copies up to the first NUL; data with a NUL inside needs add() with a sized QByteArray.
    Bytes& str(const char* s)
    {
        b.append(s);
        return *this;
    }
    Bytes& z(const char* s) { return str(s).u8(0); }
    Bytes& add(const QByteArray& more)
    {
        b.append(more);
        return *this;
    }
};

// One IPTC dataset with a plain 16-bit length.
QByteArray dataset(int record, int number, const QByteArray& data)
{
    // The top bit of the length marks a longer form, so data must stay under 32768 bytes for this
    // plain one.
    return Bytes().u8(0x1C).u8(record).u8(number).be16(int(data.size())).add(data).b;
}

// An image resource; the name is padded to an even count with its length
// byte, the data to an even size.
QByteArray resource(int id, const QByteArray& name, const QByteArray& data)
{
    // With its length byte "abc" fills four bytes and gets no pad, while "ab" fills three and gets
    // one. The stored data size leaves out the data's own pad: three bytes are stored as size 3
    // but take up four.
    Bytes r;
    r.str("8BIM").be16(id).u8(int(name.size())).add(name);
    if (name.size() % 2 == 0)
        r.u8(0);
    r.be32(quint32(data.size())).add(data);
    if (data.size() % 2 == 1)
        r.u8(0);
    return r.b;
}

// A JPEG segment: FF, the marker, the length counting itself, the data.
QByteArray segment(int marker, const QByteArray& data)
{
    return Bytes().u8(0xFF).u8(marker).be16(int(data.size()) + 2).add(data).b;
}

QByteArray jfif()
{
    return segment(0xE0, Bytes().z("JFIF").u8(1).u8(2).u8(1).be16(72).be16(300).b);
}

QByteArray frame(int marker, int width, int height)
{
    // The height comes ahead of the width. The 3 announces components whose descriptions are not
    // written, so the segment ends at that count.
    return segment(marker, Bytes().u8(8).be16(height).be16(width).u8(3).b);
}

QByteArray app13(const QByteArray& resources)
{
    return segment(0xED, Bytes().z("Photoshop 3.0").add(resources).b);
}

QByteArray jpeg(const QByteArray& segments)
{
    return Bytes().u8(0xFF).u8(0xD8).add(segments).u8(0xFF).u8(0xDA).be16(2).b;
}

// A caption record with every dataset the readers keep, with the ones they
// read past among them.
QByteArray captionRecord()
{
    // The readers should make Keywords "beach, sunset" of this: repeated datasets 25 are joined
    // and the NUL in the second is dropped. That value needs its explicit size 7, or it would end
    // at "sun". Author becomes "Writer" from 122, not "Someone" from 80. The byte E9 is read as é
    // although dataset 1:90 announces UTF-8. The lone zero byte between two datasets is skipped.
    return Bytes()
        .add(dataset(2, 0, Bytes().be16(4).b))
        .add(dataset(2, 10, "5"))
        .add(dataset(1, 90, "\x1B%G"))
        .add(dataset(2, 25, "beach"))
        .u8(0)
        .add(dataset(2, 25, QByteArray("sun\0set", 7)))
        .add(dataset(2, 40, "Do not crop"))
        .add(dataset(2, 55, "20200229"))
        .add(dataset(2, 80, "Someone"))
        .add(dataset(2, 120, "Caf\xE9 at noon"))
        .add(dataset(2, 122, "Writer"))
        .b;
}

class ImageHeaderReaderTest : public ::testing::Test
{
  protected:
    // The bytes are on disk once the path is returned, because the QFile is closed by its
    // destructor on the way out.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Starts from a fresh CImageInfo; tests about leftover values call ReadImageInfo on one object
    // instead. Type -1 leaves the choice to the extension.
    CImageInfo read(const QString& name, const QByteArray& bytes, qint32 type = -1)
    {
        CImageInfo info;
        info.ReadImageInfo(write(name, bytes), type);
        return info;
    }

    QTemporaryDir dir;
};

TEST_F(ImageHeaderReaderTest, TypeByExtensionAndMissingFiles)
{
    // Old values show what a read resets: Width is cleared, while ImageType (for the tif
    // extension) and VersionMajor keep what they held. Neither scan.TIF nor gone.JPEG exists, and
    // a missing file is not reported in FormatError.
    CImageInfo info;
    info.ImageType = 9;
    info.Width = 5;
    info.ReadImageInfo(dir.filePath("scan.TIF"), -1);
    EXPECT_EQ(info.SubFormat, "tif");
    EXPECT_EQ(info.ImageType, 9);
    EXPECT_EQ(info.Width, 0);

    info.VersionMajor = 7;
    info.ReadImageInfo(dir.filePath("gone.JPEG"), -1);
    EXPECT_EQ(info.ImageType, 3);
    EXPECT_EQ(info.SubFormat, "Unknown subformat");
    EXPECT_EQ(info.FormatError, "");
    EXPECT_EQ(info.VersionMajor, 7);

    // A type given by the caller beats the extension.
    const QString gif = write("picture.dat", Bytes().str("GIF87a").le16(3).le16(4).b);
    info.ReadImageInfo(gif, 2);
    EXPECT_EQ(info.ImageType, 2);
    EXPECT_EQ(info.SubFormat, "GIF87a");
    EXPECT_EQ(info.Width, 3);
    EXPECT_EQ(info.Height, 4);
}

TEST_F(ImageHeaderReaderTest, BmpSizesAsStored)
{
    // Fourteen bytes, after which the info header's own size picks the layout: 40 brings signed
    // 32-bit sides, 12 brings unsigned 16-bit ones. Each case copies this header first, because
    // the writers change the object they are called on.
    const Bytes fileHeader = Bytes().str("BM").le32(1000).le32(0).le32(54);
    // BMP marks rows stored top to bottom with a negative height; it is handed on with its sign,
    // so a caller needing a size must drop it.
    CImageInfo info = read("a.bmp", Bytes(fileHeader).le32(40).le32(640).le32(quint32(-480)).le16(1).b);
    EXPECT_EQ(info.ImageType, 1);
    EXPECT_EQ(info.Width, 640);
    EXPECT_EQ(info.Height, -480);
    EXPECT_EQ(info.FormatError, "");

    // 40000 is above 32767 and would come out as -25536 if the width were read as signed.
    info = read("core.Bmp", Bytes(fileHeader).le32(12).le16(40000).le16(3).le16(1).b);
    EXPECT_EQ(info.Width, 40000);
    EXPECT_EQ(info.Height, 3);
}

TEST_F(ImageHeaderReaderTest, GifSignatureAndScreenSize)
{
    CImageInfo info = read("a.gif", Bytes().str("GIF89a").le16(0x1234).le16(513).b);
    EXPECT_EQ(info.SubFormat, "GIF89a");
    EXPECT_EQ(info.Width, 0x1234);
    EXPECT_EQ(info.Height, 513);

    const QString bad = write("b.gif", Bytes().str("JIF89a").le16(1).le16(1).b);
    // The same object held a good GIF before, so the empty SubFormat and zero Width also show that
    // a rejected signature leaves nothing of the earlier file.
    info.ReadImageInfo(bad, -1);
    EXPECT_EQ(info.FormatError, "Bad GIF header \"JIF89a\" in file " + bad);
    EXPECT_EQ(info.SubFormat, "");
    EXPECT_EQ(info.Width, 0);
}

TEST_F(ImageHeaderReaderTest, JpegWithJfifExifAndPhotoshopCaption)
{
    // This segment stands ahead of JFIF, so the reader has to step over it by its length to reach
    // the rest.
    const QByteArray exif = segment(0xE1, Bytes().z("Exif").u8(0).str("MM").be16(42).be32(8).b);
    const QByteArray resources = resource(1005, "", Bytes().be32(1).b) + resource(1028, "", captionRecord());
    const CImageInfo info =
        read("photo.jpg", jpeg(exif + jfif() + app13(resources) + frame(0xC2, 1024, 768)));
    EXPECT_EQ(info.FormatError, "");
    EXPECT_EQ(info.ImageType, 3);
    EXPECT_EQ(info.SubFormat, "Progressive");
    EXPECT_EQ(info.Width, 1024);
    EXPECT_EQ(info.Height, 768);
    EXPECT_EQ(info.VersionMajor, 1);
    EXPECT_EQ(info.VersionMinor, 2);
    EXPECT_EQ(info.DensityUnits, 1);
    EXPECT_EQ(info.XDensity, 72);
    EXPECT_EQ(info.YDensity, 300);
    EXPECT_EQ(info.Keywords, "beach, sunset");
    EXPECT_EQ(info.SpecialInstructions, "Do not crop");
    EXPECT_EQ(info.PictureDate, "43890");
    EXPECT_EQ(info.DateAccuracy, 0);
    EXPECT_EQ(info.Caption, QString::fromUtf8("Café at noon"));
    EXPECT_EQ(info.Author, "Writer");
}

TEST_F(ImageHeaderReaderTest, JpegFrameProcesses)
{
    // C4, C8 and CC are left out because they aren't frame headers: C4 defines Huffman tables, C8
    // is reserved and CC sets up arithmetic coding.
    const struct {
        int marker;
        const char* text;
    } cases[] = {
        {0xC0, "Baseline"},
        {0xC1, "Extended sequential"},
        {0xC2, "Progressive"},
        {0xC3, "Lossless"},
        {0xC5, "Differential sequential"},
        {0xC6, "Differential progressive"},
        {0xC7, "Differential lossless"},
        {0xC9, "Extended sequential, arithmetic coding"},
        {0xCA, "Progressive, arithmetic coding"},
        {0xCB, "Lossless, arithmetic coding"},
        {0xCD, "Differential sequential, arithmetic coding"},
        {0xCE, "Differential progressive, arithmetic coding"},
        {0xCF, "Differential lossless, arithmetic coding"},
    };
    for (const auto& c : cases) {
        // The huffman table (C4) and a restart marker in front are passed.
        const QByteArray before = segment(0xC4, "xyz") + Bytes().u8(0xFF).u8(0xD3).b;
        // The restart marker D3 has no length field. Were one read, the next two bytes, FF and the
        // frame marker, would be taken as a length of over 65000 and the frame would be passed
        // over.
        const CImageInfo info = read("f.jpeg", jpeg(before + frame(c.marker, 17, 9)));
        EXPECT_EQ(info.SubFormat, c.text) << c.marker;
        EXPECT_EQ(info.Width, 17) << c.marker;
        EXPECT_EQ(info.Height, 9) << c.marker;
    }
}

TEST_F(ImageHeaderReaderTest, JpegErrors)
{
    const QByteArray jfxx = segment(0xE0, Bytes().z("JFXX").u8(0x10).b);
    CImageInfo info = read("x.jpg", jpeg(jfif() + jfxx + frame(0xC0, 5, 6)));
    EXPECT_EQ(info.FormatError, "");
    EXPECT_EQ(info.Width, 5);

    // The width shows how far the reading got. The unknown identifier stops it before the frame,
    // leaving 0; in length.jpg the frame precedes the broken segment and its width 5 survives the
    // error. 0x8003 announces three length bytes, which is refused.
    const struct {
        const char* name;
        QByteArray bytes;
        QString error;
        qint32 width;
    } cases[] = {
        {"png.jpg", Bytes().u8(0x89).str("PNG").b, "Bad JPEG header (0x89) in file ", 0},
        {"soi.jpg", Bytes().u8(0xFF).u8(0xD9).b, "Bad JPEG header (0xFF) in file ", 0},
        {"ident.jpg", jpeg(segment(0xE0, Bytes().z("AVI1").b) + frame(0xC0, 5, 6)),
         "Unrecognized JPEG identifier (AVI1) in file ", 0},
        {"length.jpg", jpeg(frame(0xC0, 5, 6) + Bytes().u8(0xFF).u8(0xE1).be16(1).b),
         "Bad JPEG marker length in file ", 5},
        // A caption that breaks its layout is reported; the frame still
        // counts.
        {"marker.jpg", jpeg(app13(resource(1028, "", Bytes().u8(0x1D).b)) + frame(0xC0, 5, 6)),
         "Invalid Tag Marker 1D (expected 1C) in file ", 5},
        {"octets.jpg",
         jpeg(app13(resource(1028, "", Bytes().u8(0x1C).u8(2).u8(120).be16(0x8003).b)) + frame(0xC0, 5, 6)),
         "Unexpected octet count length in file ", 5},
    };
    for (const auto& c : cases) {
        info = read(c.name, c.bytes);
        EXPECT_EQ(info.FormatError, c.error + dir.filePath(c.name)) << c.name;
        EXPECT_EQ(info.Width, c.width) << c.name;
    }
}

TEST_F(ImageHeaderReaderTest, PngColourTypesAndErrors)
{
    // The file stops after the colour type, without the rest of the chunk or its checksum. A width
    // of 70000 needs more than 16 bits and would become 4464 if cut.
    const auto png = [](int colourType, const char* chunk = "IHDR") {
        return Bytes().u8(137).str("PNG\r\n").u8(26).u8(10).be32(13).str(chunk).be32(70000).be32(2).u8(8).u8(
            colourType);
    };
    const struct {
        int colourType;
        const char* text;
    } types[] = {{0, "Grayscale"},
                 {2, "RGB encoded"},
                 {3, "Palette based, 8 bpp"},
                 {4, "Greyscale with alpha channel"},
                 {6, "RGB encoded with alpha channel"},
                 {5, "Unknown subformat"}};
    for (const auto& t : types) {
        const CImageInfo info = read("a.png", png(t.colourType).b);
        EXPECT_EQ(info.SubFormat, t.text);
        EXPECT_EQ(info.Width, 70000);
        EXPECT_EQ(info.Height, 2);
        EXPECT_EQ(info.ImageType, 4);
    }

    QByteArray wrong = png(2).b;
    wrong[3] = 0;
    CImageInfo info = read("b.png", wrong);
    EXPECT_EQ(info.FormatError, "PNG header error; byte 3 not 0x47 (0x00) in file " + dir.filePath("b.png"));
    // Byte 3 is still wrong here, but the message names byte 0: the first mismatch from the front
    // is reported.
    wrong[0] = char(0xAB);
    info = read("c.png", wrong);
    EXPECT_EQ(info.FormatError, "PNG header error; byte 0 not 0x89 (0xAB) in file " + dir.filePath("c.png"));
    info = read("d.png", png(2, "IDAT").b);
    EXPECT_EQ(info.FormatError, "Invalid PNG IHDR chunk identifier (IDAT) in file " + dir.filePath("d.png"));
    EXPECT_EQ(info.Width, 0);
}

// A Photoshop file with the given colour mode and image resources.
QByteArray psd(int colourMode, const QByteArray& resources)
{
    // The resources start at byte 37: 26 bytes of header, 7 of colour mode data with its length,
    // and 4 for the length of the resources. The three colour bytes have no pad, so rounding that
    // section up would shift everything behind it.
    return Bytes()
        .str("8BPS")
        .be16(1)
        .add(QByteArray(6, 0))
        .be16(3)
        .be32(480)
        .be32(640)
        .be16(8)
        .be16(colourMode)
        .be32(3)
        .str("abc")
        .be32(quint32(resources.size()))
        .add(resources)
        .be32(0)
        .b;
}

TEST_F(ImageHeaderReaderTest, PhotoshopHeaderAndResourceNames)
{
    // Names of odd length carry no pad byte, of even length (also none) one.
    const QByteArray resources = resource(1005, "abc", "odd") + resource(1006, "ab", "1234") +
                                 resource(1007, "", "") + resource(1028, "x", captionRecord()) +
                                 resource(1060, "", "<xmp/>");
    CAdobeFileInfo adobe;
    adobe.Caption = "old";
    adobe.ReadPhotoshopFile(write("a.psd", psd(3, resources)));
    EXPECT_EQ(adobe.Version, 1);
    EXPECT_EQ(adobe.Rows, 480);
    EXPECT_EQ(adobe.Columns, 640);
    EXPECT_EQ(adobe.Depth, 8);
    EXPECT_EQ(adobe.ColorMode, "RGB");
    EXPECT_EQ(adobe.Keywords, "beach, sunset");
    EXPECT_EQ(adobe.SpecialInstructions, "Do not crop");
    EXPECT_EQ(adobe.PictureDate, "43890");
    EXPECT_EQ(adobe.Caption, QString::fromUtf8("Café at noon"));
    EXPECT_EQ(adobe.Author, "Writer");

    // Without resources every caption field is cleared.
    adobe.ReadPhotoshopFile(write("b.psd", psd(9, QByteArray())));
    EXPECT_EQ(adobe.ColorMode, "9");
    EXPECT_EQ(adobe.Caption, "");
    EXPECT_EQ(adobe.Rows, 480);

    const struct {
        int mode;
        const char* name;
    } modes[] = {{0, "Bitmap"}, {1, "Grayscale"}, {2, "Indexed"},      {3, "RGB"},
                 {4, "CMYK"},   {5, "5"},         {7, "Multichannel"}, {8, "8"}};
    for (const auto& m : modes)
        EXPECT_EQ(CAdobeFileInfo::ColorModeName(m.mode), m.name);
}

TEST_F(ImageHeaderReaderTest, PhotoshopCaptionErrorsRaise)
{
    // The single data byte 0A is not the tag marker 1C; the message shows it as A, without a
    // leading zero.
    const QString path = write("bad.psd", psd(1, resource(1028, "", Bytes().u8(0xA).b)));
    CAdobeFileInfo adobe;
    try {
        adobe.ReadPhotoshopFile(path);
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 1);
        EXPECT_EQ(e.source(), "ReadIPTCTag");
        EXPECT_EQ(e.description(), "Invalid Tag Marker A (expected 1C) in file " + path);
    }
    // The file is closed again: it can be removed and written anew.
    EXPECT_TRUE(QFile::remove(path));

    EXPECT_THROW(adobe.ReadPhotoshopFile(dir.filePath("none.psd")), ArbouError);
}

TEST_F(ImageHeaderReaderTest, CreationDateAsDayNumber)
{
    // The number counts days from 30 December 1899, so 1 January 1900 is 2. Month 13 of 2020
    // becomes January 2021, 31 February becomes 2 March, month 0 is the December before, and day 0
    // is the last day of the month before.
    const struct {
        const char* date;
        const char* day;
    } cases[] = {
        {"20200229", "43890"},
        {"18991231", "1"},
        {"19000101", "2"},
        // Months and days beyond their range carry over.
        {"20201301", "44197"},
        {"20200231", "43892"},
        {"20200001", "43800"},
        {"20200300", "43890"},
        // Parts that are not numbers leave the date as it was.
        {"2020AB01", "7"},
        {"2020", "7"},
        {"", "7"},
    };
    for (const auto& c : cases) {
        // The first date, 6 January 1900, gives 7. A second date that can't be parsed leaves that
        // 7 in place, and a valid one replaces it.
        const QByteArray resources = resource(1028, "", dataset(2, 55, "19000106") + dataset(2, 55, c.date));
        const CImageInfo info = read("d.jpg", jpeg(app13(resources)));
        EXPECT_EQ(info.PictureDate, c.day) << c.date;
        EXPECT_EQ(info.FormatError, "") << c.date;
    }
}

TEST_F(ImageHeaderReaderTest, LongOctetCountsAndSizesBeyondTheFile)
{
    // A 4-byte data length.
    const QByteArray longCount = Bytes().u8(0x1C).u8(2).u8(120).be16(0x8004).be32(5).str("Hello").b;
    // In 0x8004 the top bit marks the long form and the rest, 4, is the number of length bytes
    // that follow; these hold 5, the length of "Hello".
    CImageInfo info = read("l.jpg", jpeg(app13(resource(1028, "", longCount)) + frame(0xC0, 5, 6)));
    EXPECT_EQ(info.Caption, "Hello");
    EXPECT_EQ(info.Width, 5);

    // Lengths far beyond the file end the reading at the file's end, at
    // once.
    const QByteArray huge = Bytes().u8(0x1C).u8(2).u8(120).be16(0x8004).be32(0xFFFFFFF0u).str("Hi").b;
    const QByteArray resourcesTooLong =
        Bytes().str("8BIM").be16(1028).u8(0).u8(0).be32(0x7FFFFFF0u).add(huge).b;
    QElapsedTimer timer;
    timer.start();
    CAdobeFileInfo adobe;
    adobe.ReadPhotoshopFile(write("h.psd", psd(1, resource(1028, "", huge))));
    EXPECT_EQ(adobe.Caption, "Hi");
    // Sixty bytes are the 37 ahead of the resources plus the 23 of this one, so the file ends
    // right after "Hi". The resource's claimed size of 2147483632 runs past the end, and the
    // caption is emptied instead of keeping "Hi" from the file before.
    const QString truncated = write("t.psd", psd(1, resourcesTooLong).left(60));
    adobe.ReadPhotoshopFile(truncated);
    EXPECT_EQ(adobe.Caption, "");
    // The cut at 40 leaves 8 of the 100 zero bytes. Zeros ahead of a dataset are skipped, so
    // reaching the end while still looking for one is no error.
    info = read("t.jpg", jpeg(app13(resource(1028, "", Bytes().add(QByteArray(100, 0)).b))).left(40));
    EXPECT_EQ(info.FormatError, "");
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(ImageHeaderReaderTest, TaggedDirectoryEntries)
{
    const struct {
        int type, size;
    } sizes[] = {{1, 1}, {2, 1}, {3, 2},  {4, 4},  {5, 8},  {6, 1}, {7, 1},
                 {8, 2}, {9, 4}, {10, 8}, {11, 4}, {12, 8}, {0, 0}, {13, 0}};
    for (const auto& s : sizes)
        EXPECT_EQ(CImageInfo::TagTypeSize(s.type), s.size) << s.type;

    // The reads below move through the file in the order it was written, so their order matters.
    // The type decides the sign: F0 is 240 as type 1 and -16 as type 6, FFFE is 65534 as type 3
    // and -2 as type 8. Type 2 gives 0 and must not move the position, or the rational after it
    // would be misread.
    CBinaryFile file;
    file.OpenFile(write("t.tif", Bytes()
                                     .u8(0xF0)
                                     .be16(0xFFFE)
                                     .be32(0xFFFFFFFF)
                                     .u8(0xF0)
                                     .be16(0xFFFE)
                                     .be32(3)
                                     .be32(4)
                                     .be32(quint32(-1))
                                     .be32(4)
                                     .str("Name\0")
                                     .b));
    EXPECT_EQ(CImageInfo::ReadTagValue(file, 1), 0xF0);
    EXPECT_EQ(CImageInfo::ReadTagValue(file, 3), 0xFFFE);
    EXPECT_EQ(CImageInfo::ReadTagValue(file, 4), -1);
    EXPECT_EQ(CImageInfo::ReadTagValue(file, 6), -16);
    EXPECT_EQ(CImageInfo::ReadTagValue(file, 8), -2);
    EXPECT_EQ(CImageInfo::ReadTagValue(file, 2), 0);
    EXPECT_DOUBLE_EQ(CImageInfo::ReadTagRational(file, 5), 0.75);
    EXPECT_DOUBLE_EQ(CImageInfo::ReadTagRational(file, 10), -0.25);
    EXPECT_DOUBLE_EQ(CImageInfo::ReadTagRational(file, 3), 0.0);
    // Position 27 is the first letter; count includes the terminator.
    EXPECT_EQ(CImageInfo::ReadStringAt(file, 27, 5), "Name");
}

TEST_F(ImageHeaderReaderTest, HexValues)
{
    // The second argument is a width in bytes, two hex digits each. Short values are padded with
    // zeros and long ones lose their high digits: 0x12345 in two bytes shows 2345, while the
    // decimal part stays whole.
    EXPECT_EQ(CAdobeFileInfo::FormatHexValue(4660, 2), "4660 (&h1234)");
    EXPECT_EQ(CAdobeFileInfo::FormatHexValue(0x12345, 2), "74565 (&h2345)");
    EXPECT_EQ(CAdobeFileInfo::FormatHexValue(10, 4), "10 (&h0000000A)");
    EXPECT_EQ(CAdobeFileInfo::FormatHexValue(-1, 2), "-1 (&hFFFF)");
    EXPECT_EQ(CAdobeFileInfo::FormatHexValue(255, 1), "255 (&hFF)");
}

// WBMP sides are multi-byte integers of up to five 7-bit groups: sides past
// what a header may hold are refused before the pixel bytes they imply are
// counted, so a product beyond 64 bits is never formed.
TEST_F(ImageHeaderReaderTest, WbmpSidesBeyondTheLargestAreRefused)
{
    // A side's bytes carry seven bits each, and the top bit says that another byte follows: 81 00
    // is 1 * 128 + 0, a width of 128. Rows are whole bytes, so 128 x 1 needs 16 pixel bytes and 2
    // x 3 needs 3. In the wrapping case (2^35 - 1 + 7) / 8 is 2^32, and the height is 2^32 too.
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"2 x 3", QByteArray("\x00\x00\x02\x03\x00\x00\x00", 7), true},
        {"two-byte width", QByteArray("\x00\x00\x81\x00\x01", 5) + QByteArray(16, '\0'), true},
        {"both sides 2^35 - 1", QByteArray("\x00\x00\xFF\xFF\xFF\xFF\x7F\xFF\xFF\xFF\xFF\x7F", 12), false},
        // (width + 7) / 8 * height is 2^64 exactly: wrapped, it would match
        // a file of 12 bytes.
        {"pixel bytes wrap to 0", QByteArray("\x00\x00\xFF\xFF\xFF\xFF\x7F\x90\x80\x80\x80\x00", 12), false},
        {"width 2^31", QByteArray("\x00\x00\x88\x80\x80\x80\x00\x01", 8), false},
        {"six-byte width", QByteArray("\x00\x00\x80\x80\x80\x80\x80\x01\x01", 9), false},
    };
    for (const auto& c : cases) {
        // QBuffer works on the array it is pointed to and needs a writable one, so the const case
        // is copied; declared first, the copy outlives the buffer.
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        ImageHeader header;
        EXPECT_EQ(header.Read(buffer, QStringLiteral("wbmp")), c.read) << c.name;
        EXPECT_EQ(header.FormatCode, c.read ? 41 : 0) << c.name;
    }
}

} // namespace
