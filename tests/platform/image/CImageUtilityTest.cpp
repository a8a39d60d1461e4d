/*
 * Exercises CImageUtility and ImageInformation on pictures made on the spot. Pictures go into the
 * fixture's temporary folder, exiv2 adds metadata where a test needs it, and text and map files
 * are placed beside a picture under the same base name. LoadImageInfo gathers format, size,
 * metadata and those side files into the utility's fields, from which ImageTag and ScaledImageTag
 * build HTML. The utility keeps a load counter and a map counter between calls, so the expected
 * IDs and map names depend on the order of calls within a test.
 */
#include "platform/image/CImageUtility.h"

#include "platform/image/ImageInformation.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace
{

class CImageUtilityTest : public ::testing::Test
{
  protected:
    // For an empty name this is the folder itself, which is what setCurrent gets further down.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A small picture in the format the name's extension asks for.
    QString makeImage(const QString& name, QSize size = QSize(20, 10),
                      QImage::Format format = QImage::Format_RGB32) const
    {
        // QImage memory starts uninitialised, so it is filled before saving. save() gets no format
        // and goes by the extension; its failure is an EXPECT because ASSERT can't be used in a
        // function that returns a value.
        QImage image(size, format);
        image.fill(Qt::darkGreen);
        const QString file = path(name);
        EXPECT_TRUE(image.save(file)) << qPrintable(name);
        return file;
    }

    // Writes EXIF and IPTC values with exiv2 (keys and UTF-8 values).
    static void writeMetadata(const QString& file,
                              const std::vector<std::pair<std::string, std::string>>& exif,
                              const std::vector<std::pair<std::string, std::string>>& iptc,
                              const std::string& comment = std::string())
    {
        // Existing metadata is read first, as writeMetadata() replaces the file's metadata with
        // what the object holds. Nothing reaches the file before that last call.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(file).toStdString());
        image->readMetadata();
        Exiv2::ExifData& exifData = image->exifData();
        for (const auto& [key, value] : exif)
            exifData[key] = value;
        Exiv2::IptcData& iptcData = image->iptcData();
        // The values come as pairs in a vector, not a map, so a key may repeat: add() appends a
        // second Byline, where assigning through operator[] would overwrite the first.
        for (const auto& [key, value] : iptc) {
            // Each value in its dataset's own type (the date as a date).
            Exiv2::Iptcdatum datum{Exiv2::IptcKey(key)};
            datum.setValue(value);
            iptcData.add(datum);
        }
        // The sequence ESC % G declares the IPTC text as UTF-8, which is how the accented letters
        // in the test caption are encoded.
        if (!iptc.empty())
            iptcData["Iptc.Envelope.CharacterSet"] = "\x1b%G";
        if (!comment.empty())
            image->setComment(comment);
        image->writeMetadata();
    }

    QTemporaryDir m_dir;
};

// Qt writes no GIF: a 1 x 1 picture with a two-colour table.
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      35);

} // namespace

TEST(CImageUtilityFormatTest, FormatExtensionsAndWebFormats)
{
    // Codes that give jpg, png or gif count as web pictures, the others in the table as documents.
    // A code without an extension of its own gives "unknown" and the number, sign included, so -1
    // becomes unknown-1.
    const struct {
        qint32 code;
        const char* extension;
        bool document;
    } cases[] = {
        {0, "bmp", true},        {2, "bmp", true},        {3, "dcx", true},        {4, "jpg", false},
        {5, "jpg", false},       {11, "png", false},      {12, "png", false},      {18, "tif", true},
        {28, "tif", true},       {54, "tif", true},       {33, "pict", true},      {51, "mbm", true},
        {66, "gif", false},      {67, "gif", false},      {30, "unknown30", true}, {35, "unknown35", true},
        {52, "unknown52", true}, {55, "unknown55", true}, {65, "unknown65", true}, {68, "unknown68", true},
        {-1, "unknown-1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CImageUtility::GetFormatExtension(c.code), QLatin1String(c.extension)) << c.code;
        EXPECT_EQ(CImageUtility::IsDocumentFormat(c.code), c.document) << c.code;
    }
}

TEST(CImageUtilityMapTest, MapNamesCountUpAndSkipIncompleteMaps)
{
    CImageUtility utility;
    EXPECT_EQ(utility.NextMapName(), QStringLiteral("map000001"));
    EXPECT_EQ(utility.NextMapName(), QStringLiteral("map000002"));

    // Tags match in either letter case and the map ends at the first closing tag, so the text
    // after it is left out. A complete map takes the next number from the same counter as
    // NextMapName().
    utility.ExtractMap(QStringLiteral("before <MAP name=\"x\"><area></Map> after </map>"));
    EXPECT_EQ(utility.MapHTML, QStringLiteral("<MAP name=\"x\"><area></Map>"));
    EXPECT_EQ(utility.MapName, QStringLiteral("map000003"));

    // None of these holds an opening tag followed by a closing one. Both fields are cleared and no
    // number is used up, which is why the next name is 4 and not 8.
    for (const char* text : {"<map name=\"x\"><area>", "</map><map>", "no map", ""}) {
        utility.ExtractMap(QString::fromLatin1(text));
        EXPECT_EQ(utility.MapHTML, QString()) << text;
        EXPECT_EQ(utility.MapName, QString()) << text;
    }
    EXPECT_EQ(utility.NextMapName(), QStringLiteral("map000004"));

    // Calls for 5 to 999999 bring the counter to the end of six digits. The next name has seven:
    // six is a minimum width, and the number is neither wrapped nor cut.
    for (int i = 5; i < 1000000; ++i)
        utility.NextMapName();
    EXPECT_EQ(utility.NextMapName(), QStringLiteral("map1000000"));
    utility.Reset();
    EXPECT_EQ(utility.NextMapName(), QStringLiteral("map000001"));
}

TEST(CImageUtilityMapTest, SideFileBaseKeepsTheImageFolder)
{
    // Just the last extension goes, so a.b.jpg keeps a.b, and a name without a dot is unchanged.
    // Either kind of slash may separate the folders.
    const struct {
        const char* path;
        const char* base;
    } cases[] = {
        {"/pics/a.b.jpg", "/pics/a.b"},
        {"C:\\pics\\a.jpg", "C:\\pics\\a"},
        {"pics/a", "pics/a"},
        // No folder: beside the image, not at the root.
        {"a.jpg", "a"},
        {"C:a.jpg", "C:a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImageUtility::SideFileBase(QString::fromLatin1(c.path)), QLatin1String(c.base)) << c.path;
}

TEST_F(CImageUtilityTest, SideTextsInOrderAndMapFile)
{
    const QString image = makeImage(QStringLiteral("photo.png"));
    CImageUtility utility;
    EXPECT_EQ(utility.ReadSideText(image), QString());

    // The files are added from the lowest rank to the highest and none is removed: .html gives way
    // to .htm, and .htm to .txt.
    writeFile(QStringLiteral("photo.html"), "<p>html</p>");
    EXPECT_EQ(utility.ReadSideText(image), QStringLiteral("<p>html</p>"));
    writeFile(QStringLiteral("photo.htm"), "htm");
    EXPECT_EQ(utility.ReadSideText(image), QStringLiteral("htm"));
    // The three leading bytes are the UTF-8 byte order mark and must not show up in the text.
    writeFile(QStringLiteral("photo.txt"), "\xEF\xBB\xBFtext");
    EXPECT_EQ(utility.ReadSideText(image), QStringLiteral("text"));

    utility.ReadMapFile(image);
    EXPECT_EQ(utility.MapHTML, QString());
    writeFile(QStringLiteral("photo.map"), "x\r\n<MAP name=\"m\"><AREA href=\"a\"></MAP>\r\n");
    utility.ReadMapFile(image);
    EXPECT_EQ(utility.MapHTML, QStringLiteral("<MAP name=\"m\"><AREA href=\"a\"></MAP>"));
    EXPECT_EQ(utility.MapName, QStringLiteral("map000001"));
    // Without a closing tag the earlier map name is cleared and no number is taken, so the next
    // one is 2.
    writeFile(QStringLiteral("photo.map"), "<map name=\"m\">");
    utility.ReadMapFile(image);
    EXPECT_EQ(utility.MapName, QString());
    EXPECT_EQ(utility.NextMapName(), QStringLiteral("map000002"));
}

TEST_F(CImageUtilityTest, PathWithoutFolderFindsSideFilesBesideTheImage)
{
    makeImage(QStringLiteral("loose.png"));
    writeFile(QStringLiteral("loose.txt"), "beside");
    // The working directory belongs to the whole process. It is put back before the results are
    // checked, so later tests don't run inside a folder that is about to be removed.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path(QString())));
    CImageUtility utility;
    const QString text = utility.ReadSideText(QStringLiteral("loose.png"));
    const bool loaded = utility.LoadImageInfo(QStringLiteral("loose.png"), true, true);
    QDir::setCurrent(before);
    EXPECT_EQ(text, QStringLiteral("beside"));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(utility.Text, QStringLiteral("beside"));
}

TEST_F(CImageUtilityTest, SizeFormatAndDepthOfEachFormat)
{
    // Depth is what the file stores, not what QImage uses in memory: RGB32 takes 32 bits per pixel
    // but is saved without alpha, giving 24.
    const struct {
        const char* name;
        QImage::Format format;
        qint32 code;
        qint16 depth;
    } cases[] = {
        {"a.bmp", QImage::Format_RGB32, 0, 24},    {"a.jpg", QImage::Format_RGB32, 4, 24},
        {"a.png", QImage::Format_RGB32, 11, 24},   {"b.png", QImage::Format_ARGB32, 11, 32},
        {"c.png", QImage::Format_Indexed8, 11, 8}, {"d.png", QImage::Format_Mono, 11, 1},
        {"a.tif", QImage::Format_RGB32, 18, 24},
    };
    for (const auto& c : cases) {
        QImage image(QSize(21, 13), c.format);
        if (c.format == QImage::Format_Indexed8 || c.format == QImage::Format_Mono) {
            // Both palette formats get two colours, and fill(1) picks index 1, white. The Indexed8
            // picture is still expected at 8 bits per pixel, the Mono one at 1.
            image.setColorCount(2);
            image.setColor(0, qRgb(0, 0, 0));
            image.setColor(1, qRgb(255, 255, 255));
            image.fill(1);
        } else {
            image.fill(Qt::red);
        }
        ASSERT_TRUE(image.save(path(QString::fromLatin1(c.name)))) << c.name;
        ImageInformation info;
        ASSERT_TRUE(info.Read(path(QString::fromLatin1(c.name)))) << c.name;
        EXPECT_EQ(info.FormatCode, c.code) << c.name;
        EXPECT_EQ(info.Width, 21) << c.name;
        EXPECT_EQ(info.Height, 13) << c.name;
        EXPECT_EQ(info.BitsPerPixel, c.depth) << c.name;
    }

    writeFile(QStringLiteral("a.gif"), kGif);
    ImageInformation gif;
    ASSERT_TRUE(gif.Read(path(QStringLiteral("a.gif"))));
    EXPECT_EQ(gif.FormatCode, 66);
    EXPECT_EQ(gif.Width, 1);
    EXPECT_EQ(gif.BitsPerPixel, 1);

    // Content decides, not the name.
    QFile::copy(path(QStringLiteral("a.png")), path(QStringLiteral("png.jpg")));
    CImageUtility utility;
    qint32 width = 0;
    qint32 height = 0;
    EXPECT_TRUE(utility.ProbeImage(path(QStringLiteral("png.jpg")), width, height));
    EXPECT_EQ(width, 21);
    EXPECT_EQ(height, 13);
    ASSERT_TRUE(utility.LoadImageInfo(path(QStringLiteral("png.jpg")), false, false));
    EXPECT_EQ(utility.ImageFormatType, 11);
    EXPECT_FALSE(utility.IsDocument);
}

TEST_F(CImageUtilityTest, UnreadableFilesGiveFalse)
{
    writeFile(QStringLiteral("text.jpg"), "not a picture");
    writeFile(QStringLiteral("short.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    CImageUtility utility;
    // A stale width shows that a failed load clears the field. The ID still goes up by one for
    // each of these attempts, and IsDocument is true although no picture was read.
    utility.Width = 5;
    for (const char* name : {"text.jpg", "short.png", "missing.png"}) {
        const qint32 id = utility.ID;
        EXPECT_FALSE(utility.LoadImageInfo(path(QString::fromLatin1(name)), true, true)) << name;
        EXPECT_EQ(utility.ID, id + 1);
        EXPECT_EQ(utility.Width, 0);
        EXPECT_TRUE(utility.IsDocument);
        qint32 width = 1;
        qint32 height = 1;
        EXPECT_FALSE(utility.ProbeImage(path(QString::fromLatin1(name)), width, height)) << name;
        EXPECT_EQ(width, 0);
    }
    EXPECT_FALSE(utility.LoadImageInfo(QString(), false, false));
}

TEST_F(CImageUtilityTest, ExifAndIptcValues)
{
    const QString image = makeImage(QStringLiteral("Family Photo.jpg"), QSize(40, 30));
    // An IPTC caption and an EXIF description both exist here, and the IPTC one becomes Caption.
    // Two bylines are stored; info.Bylines keeps both in order and Creator takes the first.
    writeMetadata(image, {{"Exif.Image.ImageDescription", "Exif words"}, {"Exif.Image.Make", "Maker"}},
                  {{"Iptc.Application2.Caption", "Caption \xC3\xA9t\xC3\xA9"},
                   {"Iptc.Application2.Byline", "First Author"},
                   {"Iptc.Application2.Byline", "Second Author"},
                   {"Iptc.Application2.Copyright", "(c) Us"},
                   {"Iptc.Application2.Writer", "Editor"},
                   {"Iptc.Application2.DateCreated", "2024-05-06"},
                   {"Iptc.Application2.SpecialInstructions", "Alt \"text\""}},
                  "A comment");

    ImageInformation info;
    ASSERT_TRUE(info.Read(image));
    EXPECT_TRUE(info.ExifText.startsWith(QStringLiteral("EXIF V"))) << qPrintable(info.ExifText);
    EXPECT_TRUE(info.ExifText.contains(QStringLiteral("\r\nDescription:\tExif words\r\n")));
    EXPECT_TRUE(info.ExifText.contains(QStringLiteral("\r\nMake:\tMaker\r\n")));
    EXPECT_EQ(info.Bylines, (QStringList{"First Author", "Second Author"}));
    EXPECT_EQ(info.Description, QStringLiteral("Exif words"));

    CImageUtility utility;
    // With this set, the IPTC special instructions also become AltText. Their quotes are still
    // plain at this point; escaping happens when a tag is built.
    utility.UseSpecialInstructionsAsAlt = true;
    ASSERT_TRUE(utility.LoadImageInfo(image, false, false));
    EXPECT_EQ(utility.ID, 1);
    EXPECT_EQ(utility.ImageFormatType, 4);
    EXPECT_FALSE(utility.IsDocument);
    EXPECT_EQ(utility.Width, 40);
    EXPECT_EQ(utility.Height, 30);
    EXPECT_EQ(utility.BitsPerPixel, 24);
    EXPECT_EQ(utility.FilePath, image);
    EXPECT_EQ(utility.Name, QStringLiteral("Family Photo"));
    EXPECT_EQ(utility.Caption, QStringLiteral("Caption été"));
    EXPECT_EQ(utility.Creator, QStringLiteral("First Author"));
    EXPECT_EQ(utility.Copyright, QStringLiteral("(c) Us"));
    EXPECT_EQ(utility.Writer, QStringLiteral("Editor"));
    EXPECT_EQ(utility.ImageDate, QStringLiteral("2024-05-06"));
    EXPECT_EQ(utility.SpecialInstructions, QStringLiteral("Alt \"text\""));
    EXPECT_EQ(utility.AltText, QStringLiteral("Alt \"text\""));
    EXPECT_EQ(utility.ImageComments, QStringLiteral("A comment"));
    EXPECT_EQ(utility.Description, QString());

    // Without an IPTC caption the EXIF description is the caption.
    const QString exifOnly = makeImage(QStringLiteral("exif.jpg"));
    writeMetadata(exifOnly, {{"Exif.Image.ImageDescription", "Only exif"}}, {});
    // The same object is loaded a second time: Creator is empty again, so the first picture's
    // author doesn't linger, and the ID counts on to 2.
    ASSERT_TRUE(utility.LoadImageInfo(exifOnly, false, false));
    EXPECT_EQ(utility.Caption, QStringLiteral("Only exif"));
    EXPECT_EQ(utility.Creator, QString());
    EXPECT_EQ(utility.ID, 2);

    // A PNG's own texts.
    QImage png(QSize(4, 4), QImage::Format_RGB32);
    png.fill(Qt::blue);
    png.setText(QStringLiteral("Description"), QStringLiteral("Png words"));
    png.setText(QStringLiteral("Comment"), QStringLiteral("Png comment"));
    ASSERT_TRUE(png.save(path(QStringLiteral("texts.png"))));
    ASSERT_TRUE(utility.LoadImageInfo(path(QStringLiteral("texts.png")), false, false));
    // A PNG description goes into ImageDescription and isn't used as Caption, unlike the EXIF one
    // above.
    EXPECT_EQ(utility.ImageDescription, QStringLiteral("Png words"));
    EXPECT_EQ(utility.ImageComments, QStringLiteral("Png comment"));
    EXPECT_EQ(utility.Caption, QString());
}

TEST_F(CImageUtilityTest, ImageTagsWithMapCreditAndEscapes)
{
    const QString image = makeImage(QStringLiteral("My 100% photo.png"), QSize(40, 30));
    CImageUtility utility;
    // The second argument brings in the map file and the third the side text. No map file exists
    // yet, so this load takes no map number.
    ASSERT_TRUE(utility.LoadImageInfo(image, true, true));
    EXPECT_EQ(utility.ImageTag(),
              QStringLiteral("<img alt=\"\" src=\"My%20100%25%20photo.png\" width=\"40\" height=\"30\">"));
    utility.AltText = QStringLiteral("a \"b\" <c> & d");
    // Double quotes in a title are replaced by single ones as it is set, whereas those in AltText
    // are kept and escaped in the tag.
    utility.SetTitleText(QStringLiteral("Say \"hi\""));
    EXPECT_EQ(utility.TitleText(), QStringLiteral("Say 'hi'"));
    // The scaled tag links to the picture, gives a width but no height so that a browser keeps the
    // proportions, and puts the credit inside the link: prefix, a space and the escaped creator
    // name.
    utility.IncludeCreator = true;
    utility.Creator = QStringLiteral("<b>Ann</b>");
    utility.CreatorPrefix = QStringLiteral("Photo:");
    EXPECT_EQ(
        utility.ScaledImageTag(),
        QStringLiteral("<a href=\"My%20100%25%20photo.png\"><img alt=\"a &quot;b&quot; &lt;c&gt; &amp; d\" "
                       "src=\"My%20100%25%20photo.png\" width=\"40\" title=\"Say 'hi'\">"
                       "<div class=\"image-credit\">Photo: &lt;b&gt;Ann&lt;/b&gt;</div></a>"));

    // With a map the tag is never scaled.
    writeFile(QStringLiteral("My 100% photo.map"), "<map name=\"m\"></map>");
    // Loading again drops the title, alt text and credit that were set by hand above.
    ASSERT_TRUE(utility.LoadImageInfo(image, true, false));
    EXPECT_EQ(utility.TitleText(), QString());
    EXPECT_EQ(
        utility.ScaledImageTag(),
        QStringLiteral("<map name=\"m\"></map><img alt=\"\" src=\"My%20100%25%20photo.png\" width=\"40\" "
                       "height=\"30\" usemap=\"#map000001\">"));
    EXPECT_EQ(utility.GetBackLinks(), QString());
}

TEST_F(CImageUtilityTest, SideTextMarksHtml)
{
    writeFile(QStringLiteral("p.gif"), kGif);
    const QString image = path(QStringLiteral("p.gif"));
    writeFile(QStringLiteral("p.htm"), "Some <B>bold</B> words");
    CImageUtility utility;
    // No map is asked for, so MapName stays empty; the text comes from p.htm, the one side file
    // present.
    ASSERT_TRUE(utility.LoadImageInfo(image, false, true));
    EXPECT_TRUE(utility.IsHTML);
    EXPECT_EQ(utility.ImageFormatType, 66);
    EXPECT_EQ(utility.MapName, QString());
}

TEST(CImageUtilityModuleTest, OneInstanceForTheProgram)
{
    // Addresses are compared, not values: both calls must return a reference to one object, so
    // state such as the map counter is shared between callers.
    EXPECT_EQ(&Module1::ImageUtility(), &Module1::ImageUtility());
}
