#include "platform/image/ImageInformation.h"

#include "platform/image/CImageUtility.h"
#include "tests/support/BoundedRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Runs an ImageMagick program; False when it failed. Its standard output
// goes to output.
bool magick(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

// What identify reports with the format, split at blanks.
QStringList identify(const QString& format, const QString& file)
{
    QString output;
    if (!magick("identify", {"-format", format, file}, &output))
        return QStringList();
    return output.split(QLatin1Char(' '));
}

// ImageMagick's format names and our format codes.
qint32 codeOf(const QString& magickFormat)
{
    static const QMap<QString, qint32> codes{
        {"BMP", 0},  {"BMP3", 0},  {"JPEG", 4}, {"PNG", 11}, {"GIF", 66}, {"TIFF", 18},
        {"PGM", 9},  {"PPM", 13},  {"PBM", 7},  {"TGA", 16}, {"ICO", 42}, {"XBM", 43},
        {"XPM", 44}, {"WBMP", 41}, {"PCX", 8},  {"PSD", 31}, {"SUN", 32},
    };
    return codes.value(magickFormat, -1);
}

int channelsOf(const QString& colourSpace)
{
    static const QMap<QString, int> channels{{"gray", 1},  {"graya", 2}, {"srgb", 3},
                                             {"srgba", 4}, {"cmyk", 4},  {"cmyka", 5}};
    return channels.value(colourSpace, 0);
}

int indexBits(int colours)
{
    int bits = 1;
    while ((1 << bits) < colours)
        ++bits;
    return bits;
}

// How the depth the file stores follows from what identify reports.
enum class Depth {
    Samples, // sample depth times the channels
    // The same with the depth the samples need: identify gives a Sun
    // raster's samples the depth it holds them in (16), not the file's (8).
    NeededSamples,
    Png,     // the PNG header's bit depth times its colour type's channels
    Index,   // bits that number the colours, rounded up to an index width the format has
    Bilevel, // one bit
};

class ImageInformationTest : public ::testing::Test
{
  protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

// Every format read is made by ImageMagick, and what we read from its header
// agrees with what identify reads from the whole file: format, size and the
// depth the file stores.
TEST_F(ImageInformationTest, HeadersAgreeWithIdentify)
{
    const QStringList source{"-size", "37x23", "gradient:red-blue", "-depth", "8"};
    const QStringList palette16{"-colors", "16", "-type", "Palette"};
    const QStringList alpha{"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"};
    const struct {
        const char* file;
        QStringList options;
        Depth depth;
        std::vector<int> indexWidths;
    } cases[] = {
        {"rgb.bmp", {}, Depth::Samples, {}},
        {"rgba.bmp", alpha, Depth::Samples, {}},
        {"bmp3:four.bmp", palette16, Depth::Index, {1, 4, 8}},
        {"mono.bmp", {"-monochrome"}, Depth::Index, {1, 4, 8}},
        {"rgb.jpg", {}, Depth::Samples, {}},
        {"grey.jpg", {"-colorspace", "Gray"}, Depth::Samples, {}},
        {"cmyk.jpg", {"-colorspace", "CMYK"}, Depth::Samples, {}},
        {"PNG24:rgb.png", {}, Depth::Png, {}},
        {"PNG32:rgba.png", alpha, Depth::Png, {}},
        {"grey16.png", {"-colorspace", "Gray", "-depth", "16"}, Depth::Png, {}},
        {"PNG8:palette.png", palette16, Depth::Png, {}},
        {"two.gif", {"-colors", "2"}, Depth::Index, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"many.gif", {}, Depth::Index, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"rgb.tif", {}, Depth::Samples, {}},
        {"grey16.tif", {"-colorspace", "Gray", "-depth", "16"}, Depth::Samples, {}},
        {"rgba.tif", alpha, Depth::Samples, {}},
        {"cmyk.tif", {"-colorspace", "CMYK"}, Depth::Samples, {}},
        {"grey.pgm", {"-colorspace", "Gray"}, Depth::Samples, {}},
        {"grey16.pgm", {"-colorspace", "Gray", "-depth", "16"}, Depth::Samples, {}},
        {"rgb.ppm", {}, Depth::Samples, {}},
        {"rgb16.ppm", {"-depth", "16"}, Depth::Samples, {}},
        {"mono.pbm", {"-monochrome"}, Depth::Samples, {}},
        {"rgb.tga", {}, Depth::Samples, {}},
        {"rgba.tga", alpha, Depth::Samples, {}},
        {"grey.tga", {"-colorspace", "Gray"}, Depth::Samples, {}},
        {"mapped.tga", palette16, Depth::Index, {8}},
        {"rle-rgb.tga", {"-compress", "RLE"}, Depth::Samples, {}},
        {"rle-grey.tga", {"-colorspace", "Gray", "-compress", "RLE"}, Depth::Samples, {}},
        {"rle-mapped.tga", palette16 + QStringList{"-compress", "RLE"}, Depth::Index, {8}},
        {"icon.ico", {}, Depth::Samples, {}},
        {"bits.xbm", {}, Depth::Bilevel, {}},
        {"pixmap.xpm", {"-colors", "5"}, Depth::Index, {1, 2, 3, 4, 5, 6, 7, 8, 16}},
        {"wireless.wbmp", {}, Depth::Bilevel, {}},
        {"rgb.pcx", {}, Depth::Samples, {}},
        {"mapped.pcx", palette16, Depth::Index, {8}},
        {"rgb.psd", {}, Depth::Samples, {}},
        {"rgba.psd", alpha, Depth::Samples, {}},
        {"rgb.ras", {}, Depth::NeededSamples, {}},
        {"mapped.ras", palette16, Depth::Index, {8}},
    };
    for (const auto& c : cases) {
        const QString target = QString::fromLatin1(c.file);
        const QString file = path(target.mid(target.indexOf(QLatin1Char(':')) + 1));
        const QString output = target.contains(QLatin1Char(':'))
                                   ? target.left(target.indexOf(QLatin1Char(':')) + 1) + file
                                   : file;
        ASSERT_TRUE(magick("convert", source + c.options + QStringList{output})) << c.file;
        ASSERT_TRUE(QFile::exists(file)) << c.file << ": convert (ImageMagick) made nothing";
        QString format = QStringLiteral("%m %w %h %z %[channels] %k %[bit-depth]");
        if (c.depth == Depth::Png)
            format += QStringLiteral(" %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]");
        const QStringList seen = identify(format, file + QStringLiteral("[0]"));
        ASSERT_GE(seen.size(), 7) << c.file;

        int depth = 0;
        switch (c.depth) {
        case Depth::Samples:
            depth = seen[3].toInt() * channelsOf(seen[4]);
            break;
        case Depth::NeededSamples:
            depth = seen[6].toInt() * channelsOf(seen[4]);
            break;
        case Depth::Png: {
            ASSERT_GE(seen.size(), 9) << c.file;
            static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
            depth = seen[7].toInt() * kChannels[seen[8].toInt()];
            break;
        }
        case Depth::Index:
            depth = indexBits(seen[5].toInt());
            for (int width : c.indexWidths) {
                if (width >= depth) {
                    depth = width;
                    break;
                }
            }
            break;
        case Depth::Bilevel:
            ASSERT_LE(seen[5].toInt(), 2) << c.file;
            depth = 1;
            break;
        }

        ImageInformation info;
        ASSERT_TRUE(info.Read(file)) << c.file;
        EXPECT_EQ(info.FormatCode, codeOf(seen[0]))
            << c.file << " identify: " << seen.join(' ').toStdString();
        EXPECT_EQ(info.Width, seen[1].toInt()) << c.file;
        EXPECT_EQ(info.Height, seen[2].toInt()) << c.file;
        EXPECT_EQ(info.BitsPerPixel, depth) << c.file << " identify: " << seen.join(' ').toStdString();
    }
}

// TGA, WBMP, ICO and PCX have no signature: where a file's content fits more
// than one of them, its extension decides; a format with a signature is
// known by it whatever the name.
TEST_F(ImageInformationTest, ExtensionDecidesOnlyWhereContentIsAmbiguous)
{
    // Both a 2 x 127 WBMP (0, 0, width 2, height 127, then 127 bytes) and a
    // 1 x 1 24-bit TGA (image type 2, width and height 1 at 12 and 14).
    QByteArray both(4 + 127, '\0');
    both[2] = 2;
    both[3] = 127;
    both[12] = 1;
    both[14] = 1;
    both[16] = 24;
    ASSERT_TRUE(magick("convert", {"-size", "5x3", "xc:red", path("real.png")}));
    QFile::copy(path("real.png"), path("png-named.tga"));

    const struct {
        const char* name;
        const QByteArray* content;
        const char* identifyAs; // the format identify is told to read
        qint32 code;
    } cases[] = {
        {"both.wbmp", &both, "wbmp", 41},      {"both.tga", &both, "tga", 16},
        {"both.TGA", &both, "tga", 16},        {"both.bin", &both, "wbmp", 41},
        {"png-named.tga", nullptr, "png", 11},
    };
    for (const auto& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        if (c.content) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(*c.content);
        }
        const QStringList seen = identify("%w %h", QString::fromLatin1(c.identifyAs) + ':' + file);
        ASSERT_EQ(seen.size(), 2) << c.name;
        ImageInformation info;
        ASSERT_TRUE(info.Read(file)) << c.name;
        EXPECT_EQ(info.FormatCode, c.code) << c.name;
        EXPECT_EQ(info.Width, seen[0].toInt()) << c.name;
        EXPECT_EQ(info.Height, seen[1].toInt()) << c.name;
    }
}

// Size and depth come from the header: a large GIF is not decoded, and one
// whose pixels are missing altogether still tells its size.
TEST_F(ImageInformationTest, LargeImagesAreNotDecoded)
{
    const QString big = path("big.gif");
    ASSERT_TRUE(
        magick("convert", {"-size", "5000x5000", "xc:white", "-fill", "black", "-draw", "point 1,1", big}));
    QElapsedTimer timer;
    timer.start();
    ImageInformation info;
    ASSERT_TRUE(info.Read(big));
    // Decoding it takes more than a second and a hundred megabytes.
    EXPECT_LT(timer.elapsed(), 300);
    EXPECT_EQ(info.Width, 5000);
    EXPECT_EQ(info.Height, 5000);
    EXPECT_EQ(info.BitsPerPixel, 1);

    // 30000 x 30000, a two-colour table, an image descriptor and no pixels.
    const QByteArray header("GIF89a\x30\x75\x30\x75\x80\x00\x00"
                            "\x00\x00\x00\xff\xff\xff"
                            ",\x00\x00\x00\x00\x30\x75\x30\x75\x00",
                            29);
    QFile file(path("header-only.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header);
    file.close();
    ASSERT_TRUE(info.Read(file.fileName()));
    EXPECT_EQ(info.Width, 30000);
    EXPECT_EQ(info.Height, 30000);
    EXPECT_EQ(info.FormatCode, 66);
}

// Only regular files are read: a FIFO or a device as an image or a side text
// neither blocks nor fills memory, and a side text beyond a sane size is
// passed over.
TEST_F(ImageInformationTest, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.png")).constData(), 0600), 0);
    ASSERT_TRUE(magick("convert", {"-size", "4x4", "xc:red", path("a.png")}));
    ASSERT_TRUE(magick("convert", {"-size", "4x4", "xc:red", path("b.png")}));
    ASSERT_TRUE(magick("convert", {"-size", "4x4", "xc:red", path("c.png")}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("a.txt")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("a.map")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("b.txt")));
    QFile large(path("c.txt"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(17 * 1024 * 1024)); // sparse: costs no disk

    const QString fifo = path("fifo.png");
    QString result;
    ASSERT_TRUE(endsWithin(
        std::chrono::seconds(5),
        [fifo] {
            ImageInformation info;
            return info.Read(fifo) ? QStringLiteral("read") : QStringLiteral("refused");
        },
        result));
    EXPECT_EQ(result, QStringLiteral("refused"));

    for (const char* image : {"a.png", "b.png", "c.png"}) {
        const QString file = path(QString::fromLatin1(image));
        ASSERT_TRUE(endsWithin(
            std::chrono::seconds(5),
            [file] {
                CImageUtility utility;
                utility.ReadMapFile(file);
                return utility.ReadSideText(file) + QLatin1Char('|') + utility.MapHTML;
            },
            result))
            << image;
        EXPECT_EQ(result, QStringLiteral("|")) << image;
    }
}

// A PNG's description is its "Description" text, its comment its "Comment"
// text, whether stored plain, compressed or as UTF-8; no other key counts.
TEST_F(ImageInformationTest, PngDescriptionIsTheDescriptionKeyOnly)
{
    const QString longText = QString(QStringLiteral("A long description. ")).repeated(10);
    const struct {
        const char* name;
        std::vector<std::pair<QString, QString>> texts;
        QString description;
        QString comment;
    } cases[] = {
        {"profile.png", {{"Raw profile type iptc", "\n      iptc\n      20\n1c025a0008"}}, "", ""},
        {"plain.png", {{"Raw profile type exif", "00ff"}, {"Description", "Plain words"}}, "Plain words", ""},
        {"compressed.png", {{"Description", longText}}, longText, ""},
        {"unicode.png", {{"Description", QStringLiteral("Łódź, Zoë")}}, QStringLiteral("Łódź, Zoë"), ""},
        {"others.png", {{"Title", "A title"}, {"Author", "Me"}, {"Comment", "Remark"}}, "", "Remark"},
    };
    for (const auto& c : cases) {
        QImage image(QSize(3, 2), QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (const auto& [key, value] : c.texts)
            image.setText(key, value);
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(image.save(file)) << c.name;
        ImageInformation info;
        ASSERT_TRUE(info.Read(file)) << c.name;
        EXPECT_EQ(info.Description, c.description) << c.name;
        EXPECT_EQ(info.Comments, c.comment) << c.name;
    }
}
