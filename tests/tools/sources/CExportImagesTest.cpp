/*
 * Exports the exhibit images of small projects through CExportImages and checks the log text, the
 * tool's counters, the questions asked and the bytes left on disk. The fixture builds one project
 * whose eight exhibits meet different outcomes, and its tests vary the exhibit types, resizing,
 * conversion and log-only mode. Two further tests build projects of their own, for names that
 * differ only in case and for outputs shared by several exhibits. Answers to overwrite questions
 * are queued in the window before Run, in the order in which the exhibits come up.
 */
#include "tools/sources/CExportImages.h"

#include "platform/xbase/CodeBase.h"
#include "tests/support/FakeWindow.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

namespace
{

// External images found at their path, by name in the exhibit folder and
// nowhere; internal ones of an event with and without principals, of a
// missing event and a missing source, and bytes that are no image.
const char* const kProject = R"(prefix: Exp
version: 8.0
pjc: Advanced.ImageDirectory = {project}/Folder
file: Exhibits/a.jpg
file: Exhibits/b.gif
file: Folder/c.png | 40x30
[$]
Sex=M
[g]
EType=Birth | Per1=1
EType=Birth
[i]
XName=Face | IFilename={project}/Exhibits/a.jpg | RlType=_ | RlNum=1
IFilename=C:\Old\c.png | RlType=@ | RlNum=0
IFilename={project}/Exhibits/missing.jpg | RlType=S | RlNum=3
XName=Inner | RlType=G | RlNum=1
RlType=G | RlNum=2
RlType=P | RlNum=7
IFilename={project}/Exhibits/a.jpg | RlType=G | RlNum=99
RlType=M | RlNum=5
)";

// A file that cannot be opened reads as empty bytes, so an export that was not written compares
// unequal to a real image.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The log groups digits the English way, 1234 as "1,234", so the expected text must not depend on
// the locale of the machine.
QString counted(qint64 n)
{
    QLocale english(QLocale::English);
    return english.toString(n);
}

// Exhibits 1, 2, 3 and 7 are external and 4, 5, 6 and 8 internal. Of the external ones only 1 and
// 2 can be exported, since 3 has no file and 7 belongs to event 99, which does not exist. Of the
// internal ones 4 and 5 can, since 6 holds plain text and 8 belongs to a source that does not
// exist. The counts in the tests below follow from this split.
class CExportImagesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open(QString::fromLatin1(kProject)));
        QImage picture(10, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        // The signature marks these 26 bytes as a GIF but nothing after it can be decoded: a plain
        // export copies them, a resizing one cannot load them.
        badGif = QByteArray("GIF89a") + QByteArray(20, '\x01');
        // Image bytes the description format cannot carry go in through the
        // engine.
        CArboDB& db = window.Project();
        db.OpenTable(QStringLiteral("I"), QStringLiteral("i"));
        DATA4* table = db.GetTable(QStringLiteral("i"));
        FIELD4* image = db.GetField(QStringLiteral("i.Image"));
        // The numbers are record numbers, counted from 1 in the order of the [i] lines above. The
        // length is passed along with the bytes because a PNG contains zero bytes.
        const std::pair<long, QByteArray> stored[] = {
            {4, png}, {5, badGif}, {6, QByteArray("not an image")}, {8, png}};
        for (const auto& [rec, bytes] : stored) {
            ASSERT_EQ(d4go(table, rec), 0);
            ASSERT_EQ(f4memoAssignN(image, bytes.constData(), unsigned(bytes.size())), 0);
        }
        // The tables are closed so that the tool starts with none left open by the setup.
        db.CloseAllTables();
        out = QDir(window.folder()).filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
    }
    QString at(const QString& relative) const { return QDir(window.folder()).filePath(relative); }
    // The log is compared as text, so the path is joined with the same separator that the tool
    // writes.
    QString o(const QString& name) const { return out + QDir::separator() + name; }
    // The value is also the index into texts, so it must be 0, 1 or 2.
    CExportImages::Options options(int types) const
    {
        CExportImages::Options opt;
        opt.OutputFolder = out;
        opt.ExhibitTypes = types;
        const char* texts[] = {"Internal Images Only", "Internal and External Images", "External Images Only"};
        opt.ExhibitTypesText = QLatin1String(texts[types]);
        return opt;
    }

    FakeWindow window;
    QByteArray png, badGif;
    QString out;
};

TEST_F(CExportImagesTest, CopiesEveryImageUnderItsNameAndLogsExactly)
{
    CExportImages tool(window);
    ASSERT_TRUE(tool.Run(options(1)));
    const QString p = window.folder();
    // The eight exhibits lose one for a file not found, one for the event and one for the source
    // that do not exist, and the plain text of exhibit 6, which gets neither a line nor a count of
    // its own; four are exported. The byte total covers exhibits 4 and 5 only, not the PNG of
    // exhibit 8. An internal image is named after the first principal and its own record:
    // p000001-000004 is person 1, exhibit 4, and v000000 stands where an event has no principal.
    // Its extension follows from the bytes.
    const QString expected =
        QStringLiteral("Function=Export Images\r\n"
                       "Options:\r\n"
                       "  Output Folder: %1\r\n"
                       "  Exhibit Type: Internal and External Images\r\n"
                       "  Convert Internal to External: (na)\r\n"
                       "  Resize Image: False\r\n"
                       "\r\n"
                       "Filename, Context, Exhibit Topic\r\n"
                       "%2, Person #1, Face\r\n"
                       "%3, General Topic\r\n"
                       "*Warning* %4/Exhibits/missing.jpg for Citation exhibit, #3: File not found\r\n"
                       "%5, Event for Person #1, Inner\r\n"
                       "%6, Event with no principals\r\n"
                       "Finished\r\n"
                       "Exhibits=8\r\n"
                       "External images=4\r\n"
                       "Missing image files (-)=1\r\n"
                       "Internal images=4\r\n"
                       "Images for missing events (-)=1\r\n"
                       "Images for missing sources (-)=1\r\n"
                       "Images exported=4\r\n"
                       "Total Internal Image Bytes=%7\r\n")
            .arg(out + QDir::separator(), o("a.jpg"), o("c.png"), p, o("p000001-000004.png"),
                 o("v000000-000005.gif"), counted(png.size() + badGif.size()));
    EXPECT_EQ(window.logText, expected);
    EXPECT_EQ(readAll(o("a.jpg")), readAll(at("Exhibits/a.jpg")));
    EXPECT_EQ(readAll(o("c.png")), readAll(at("Folder/c.png")));
    EXPECT_EQ(readAll(o("p000001-000004.png")), png);
    EXPECT_EQ(readAll(o("v000000-000005.gif")), badGif);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(window.changesReported);

    // A second run asks before each overwrite.
    window.questions.answers = {IUserQuestions::ButtonYes, IUserQuestions::ButtonNo};
    CExportImages again(window);
    ASSERT_TRUE(again.Run(options(2)));
    EXPECT_EQ(again.Skipped, 1);
    EXPECT_EQ(again.Exported, 1);
    EXPECT_TRUE(window.logText.contains(o("a.jpg") + QStringLiteral(", Person #1, Face (Overwrote existing file)\r\n")));
    EXPECT_TRUE(window.logText.contains(o("c.png") + QStringLiteral(", General Topic (Skipped because of existing file)\r\n")));
    // The first run logged "Internal images=4", so this also shows that each run starts a new log.
    EXPECT_FALSE(window.logText.contains(QStringLiteral("Internal images")));
}

TEST_F(CExportImagesTest, ResizesToFitAndLogsTheNewSize)
{
    struct Case {
        bool reduceOnly;
        const char* width;
        const char* height;
        const char* jpgLine; // after the path
        int pngWidth, pngHeight; // the internal png as exported
        bool gifLogged;
    };
    // One factor serves both sides, the smaller of the two ratios. For 8x8 the 16x12 JPEG is
    // halved to 8x6 and the 10x5 PNG becomes 8x4. For 32x24 the JPEG doubles to 32x24, while the
    // PNG is limited by its width, 32/10 = 3.2, and becomes 32x16.
    const Case cases[] = {
        // 16x12 and 10x5 fit into 8x8 keeping their shape; the GIF cannot
        // be written.
        {true, "8", "8", ", Person #1, Face (8w x6h)", 8, 4, true},
        // Both smaller than 40x40: copied as they are, without a size.
        {true, "40", "40", ", Person #1, Face", 10, 5, true},
        // Grown when not only reducing.
        {false, "32", "24.4", ", Person #1, Face (32w x24h)", 32, 16, true},
    };
    for (const Case& c : cases) {
        // An emptied folder means no overwrite questions, for which no answer is queued, and no
        // file of an earlier case that could pass for a new one.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        CExportImages::Options opt = options(1);
        opt.ResizeChecked = true;
        opt.ReduceOnlyChecked = c.reduceOnly;
        opt.WidthText = QLatin1String(c.width);
        opt.HeightText = QLatin1String(c.height);
        CExportImages tool(window);
        ASSERT_TRUE(tool.Run(opt));
        // The line end belongs to the search text: without it the 40x40 case would also match a
        // line that goes on with a size.
        EXPECT_TRUE(window.logText.contains(o("a.jpg") + QLatin1String(c.jpgLine) + QStringLiteral("\r\n")))
            << c.width << "\n" << window.logText.toStdString();
        const QImage written(o("p000001-000004.png"));
        EXPECT_EQ(written.size(), QSize(c.pngWidth, c.pngHeight)) << c.width;
        // The GIF bytes cannot be loaded, so a resizing run skips them.
        EXPECT_FALSE(QFile::exists(o("v000000-000005.gif")));
    }
    // This is the log of the last case, where the height typed as 24.4 counts as 24.
    EXPECT_TRUE(window.logText.contains(QStringLiteral("  Reduce Dimensions Only: False\r\n  Width: 32\r\n  Height: 24\r\n")));
}

TEST_F(CExportImagesTest, AFailedSaveIsLoggedAndNotCounted)
{
    // A real GIF resized cannot be saved: Qt writes no GIF.
    CArboDB& db = window.Project();
    db.OpenTable(QStringLiteral("I"), QStringLiteral("i"));
    DATA4* table = db.GetTable(QStringLiteral("i"));
    // Exhibit 1 is pointed at the GIF in the table itself, since the other tests need it to show
    // a.jpg.
    ASSERT_EQ(d4go(table, 1), 0);
    ASSERT_EQ(CodeBase::AssignField(db.GetField(QStringLiteral("i.IFilename")), at(QStringLiteral("Exhibits/b.gif"))), 0);
    db.CloseAllTables();
    CExportImages::Options opt = options(2);
    opt.ResizeChecked = true;
    opt.ReduceOnlyChecked = false;
    opt.WidthText = opt.HeightText = QStringLiteral("8");
    CExportImages tool(window);
    ASSERT_TRUE(tool.Run(opt));
    EXPECT_TRUE(window.logText.contains(o("b.gif") + QStringLiteral(", Person #1, Face; Cannot save images in the gif format.\r\n")))
        << window.logText.toStdString();
    // The one export is c.png. A format that cannot be saved costs only its own exhibit, and the
    // run goes on to the next and still returns true.
    EXPECT_EQ(tool.Exported, 1);
    EXPECT_FALSE(QFile::exists(o("b.gif")));
}

// A folder where an image's file should go stops the run at that image:
// the counts and bytes cover only the images before it, which are on disk.
TEST_F(CExportImagesTest, AFailedWriteIsNotCounted)
{
    // A folder of that name makes the write of exhibit 5 fail after exhibit 4 has been written.
    ASSERT_TRUE(QDir().mkpath(o("v000000-000005.gif")));
    CExportImages internal(window);
    internal.Run(options(0));
    EXPECT_TRUE(window.logText.contains(
        QStringLiteral("*ERROR* Error 70 from [CExportImages.writeFile]\r\nCannot write ") +
        o("v000000-000005.gif") + QStringLiteral(": Is a directory\r\n")));
    EXPECT_EQ(readAll(o("p000001-000004.png")), png);
    EXPECT_EQ(internal.Exported, 1);
    // The bytes are added only once a file is written, so those of the GIF are left out. The
    // closing counts are logged although the run stopped early.
    EXPECT_EQ(internal.InternalBytes, png.size());
    EXPECT_TRUE(window.logText.contains(QStringLiteral("Images exported=1\r\nTotal Internal Image Bytes=") +
                                        counted(png.size()) + QStringLiteral("\r\n")))
        << window.logText.toStdString();

    // The same for external images: a.jpg comes first and is copied, then c.png meets the folder.
    ASSERT_TRUE(QDir().mkpath(o("c.png")));
    CExportImages external(window);
    external.Run(options(2));
    EXPECT_EQ(readAll(o("a.jpg")), readAll(at("Exhibits/a.jpg")));
    EXPECT_EQ(external.Exported, 1);
}

TEST_F(CExportImagesTest, SizeBoxesCountOnlyWhenResizing)
{
    CExportImages::Options opt = options(2);
    opt.WidthText = QStringLiteral("wide");
    CExportImages tool(window);
    // "wide" is no number, but without resizing the box is not evaluated, and a.jpg and c.png are
    // exported.
    EXPECT_TRUE(tool.Run(opt));
    EXPECT_EQ(tool.Exported, 2);

    opt.ResizeChecked = true;
    // Text that is no number leaves Run as an exception, whereas a number that is not above 0 is
    // answered with a message and a false result.
    EXPECT_THROW(CExportImages(window).Run(opt), ArbouError);
    opt.WidthText = QStringLiteral("0");
    opt.HeightText = QStringLiteral("5");
    EXPECT_FALSE(CExportImages(window).Run(opt));
    EXPECT_EQ(window.questions.asked.last(),
              "Please specify a number greater than 0 for the Width and Height parameters.");
    // The width is still "0" here, so the message about the folder also shows that the size is not
    // checked once resizing is off.
    opt.ResizeChecked = false;
    opt.OutputFolder = at(QStringLiteral("nowhere"));
    EXPECT_FALSE(CExportImages(window).Run(opt));
    EXPECT_EQ(window.questions.asked.last(), opt.OutputFolder + " does not exist. Please choose an existing folder.");
}

TEST_F(CExportImagesTest, ConvertWritesTheFileAndPointsTheExhibitAtIt)
{
    // Conversion concerns internal images, hence type 0. The log shows Resize Image as (na) rather
    // than False, although the box was checked.
    CExportImages::Options opt = options(0);
    opt.ConvertChecked = true;
    opt.ResizeChecked = true; // forced off by Convert
    CExportImages tool(window);
    ASSERT_TRUE(tool.Run(opt));
    EXPECT_TRUE(window.logText.contains(QStringLiteral("  Convert Internal to External: True\r\n  Resize Image: (na)\r\n")));
    EXPECT_EQ(readAll(o("p000001-000004.png")), png);

    // An independent reader sees the converted records.
    QProcess reader;
    // The script numbers its output from 1, so rows[3] is exhibit 4. Each row gives the record,
    // the stored file name and the length of the image left in the table.
    reader.start(QStringLiteral("/usr/bin/perl"),
                 {QStringLiteral("-MXBase"), QStringLiteral("-e"),
                  QStringLiteral("my $t = XBase->new(shift) or die XBase->errstr;"
                                 "for my $i (0 .. $t->last_record) { my %r = $t->get_record_as_hash($i);"
                                 "print $i + 1, ':', $r{IFILENAME}, ':', length($r{IMAGE} // ''), \"\\n\" }"),
                  at(QStringLiteral("Expi.dbf"))});
    ASSERT_TRUE(reader.waitForFinished(20000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QStringList rows = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(rows.size(), 8);
    // A converted exhibit has the path of its new file and an empty image. Exhibits 6 and 8 were
    // not exported and so must keep their bytes: 12 for "not an image" and the full PNG. Clearing
    // them would lose the only copy.
    EXPECT_EQ(rows[3], QStringLiteral("4:") + o("p000001-000004.png") + QStringLiteral(":0"));
    EXPECT_EQ(rows[4], QStringLiteral("5:") + o("v000000-000005.gif") + QStringLiteral(":0"));
    EXPECT_EQ(rows[5], QStringLiteral("6::12"));
    EXPECT_EQ(rows[7], QStringLiteral("8::") + QString::number(png.size()));

    // The converted exhibits now read back as external images that exist.
    CExportImages external(window);
    ASSERT_TRUE(external.Run(options(2)));
    // Both paths now lead into the output folder itself, so these two are counted apart from the
    // images that have to be copied there.
    EXPECT_EQ(external.AlreadyInOutput, 2);
}

TEST_F(CExportImagesTest, LogOnlyAsksAndLogsButWritesNothing)
{
    QFile existing(o("a.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // Conversion would change both files, the file name in the table and the image in the memo
    // file, so both are compared.
    const QByteArray table = readAll(at("Expi.dbf")), memo = readAll(at("Expi.fpt"));
    window.logOnly = true;
    window.questions.answers = {IUserQuestions::ButtonYes};
    CExportImages::Options opt = options(0);
    opt.ConvertChecked = true;
    CExportImages tool(window);
    ASSERT_TRUE(tool.Run(opt));
    // Exhibits 4 and 5 count as exported although neither file is written; a.jpg in the folder is
    // the one put there above.
    EXPECT_EQ(tool.Exported, 2);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(readAll(at("Expi.dbf")), table);
    EXPECT_EQ(readAll(at("Expi.fpt")), memo);

    CExportImages external(window);
    ASSERT_TRUE(external.Run(options(2)));
    // The question comes up in log-only mode too, and even the answer Yes leaves the old bytes in
    // place.
    EXPECT_EQ(window.questions.asked.last(), o("a.jpg") + " already exists. Do you want to overwrite it?");
    EXPECT_EQ(readAll(o("a.jpg")), "old");
    EXPECT_TRUE(window.changesReported);
}

// Names match in any case: a stored path spelt otherwise than the disk, a
// copy already in the output folder under another case, and a name the run
// itself wrote a moment before all count as the file they name.
TEST(CExportImagesCaseTest, FilesAreFoundAndAskedAboutInAnyCase)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral(R"(prefix: Case
version: 8.0
file: Exhibits/a.jpg
file: Exhibits/b.gif
[$]
Sex=M
[i]
XName=One | IFilename={project}/EXHIBITS/A.JPG | RlType=_ | RlNum=1
XName=Two | IFilename={project}/Exhibits/a.jpg | RlType=@ | RlNum=0
XName=Three | IFilename={project}/exhibits/b.gif | RlType=@ | RlNum=0
)")));
    const QString out = QDir(window.folder()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QFile existing(out + QStringLiteral("/B.GIF"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Log-only has to come first because it leaves the folder as it was. After the real run a copy
    // of a.jpg would exist, and the log-only run would ask about it as well.
    for (bool logOnly : {true, false}) {
        window.logOnly = logOnly;
        window.questions.asked.clear();
        // The copy written a moment before is overwritten, the one there
        // before the run kept.
        window.questions.answers = {IUserQuestions::ButtonNo};
        // In the real run exhibit One writes A.JPG, so Two meets it under another case and asks
        // first; its Yes must stand ahead of the No for b.gif. In log-only mode nothing was
        // written and only b.gif is asked about.
        if (!logOnly)
            window.questions.answers.push_front(IUserQuestions::ButtonYes);
        CExportImages tool(window);
        CExportImages::Options opt;
        opt.OutputFolder = out;
        opt.ExhibitTypes = 2;
        ASSERT_TRUE(tool.Run(opt));
        EXPECT_EQ(tool.MissingFiles, 0);
        const QString sep = QDir::separator();
        QStringList asked{out + sep + "b.gif already exists. Do you want to overwrite it?"};
        if (!logOnly)
            asked.prepend(out + sep + "a.jpg already exists. Do you want to overwrite it?");
        EXPECT_EQ(window.questions.asked, asked) << logOnly;
        EXPECT_EQ(tool.Skipped, 1);
        // One and Two are exported and Three is skipped in both modes, so the counts agree
        // although the questions differ.
        EXPECT_EQ(tool.Exported, 2);
    }

    // An overwritten copy keeps its permissions and the run leaves no
    // half-made files behind.
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(out + "/A.JPG", own));
    window.questions.answers = {IUserQuestions::ButtonYesToAll};
    CExportImages again(window);
    CExportImages::Options opt;
    opt.OutputFolder = out;
    opt.ExhibitTypes = 2;
    ASSERT_TRUE(again.Run(opt));
    EXPECT_EQ(again.Exported, 3);
    // Qt reports the rights of the current user beside those of the owner, so these bits are
    // masked out before comparing.
    EXPECT_EQ(QFile::permissions(out + "/A.JPG") & ~(QFile::ReadUser | QFile::WriteUser), own);
    EXPECT_EQ(readAll(out + "/A.JPG"), readAll(QDir(window.folder()).filePath("Exhibits/a.jpg")));
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    QStringList names = QDir(out).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    // Case is ignored when looking for an existing file, but a copy is written under the spelling
    // of its own exhibit, so on a file system that tells case apart both spellings stand side by
    // side. Sorting puts capitals first.
    EXPECT_EQ(names, (QStringList{"A.JPG", "B.GIF", "a.jpg", "b.gif"}));
}

// Exhibits that show one image copy it to one output; exhibits that show
// two images of one name take turns, and the file holds the last one's bytes.
TEST(CExportImagesCaseTest, AnOutputSharedByImagesHoldsTheLastOnesBytes)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral(R"(prefix: Same
version: 8.0
file: X/p.png | 10x10
file: Y/p.png | 20x20
[$]
Sex=M
[i]
XName=One | IFilename={project}/X/p.png | RlType=@ | RlNum=0
XName=Two | IFilename={project}/X/p.png | RlType=@ | RlNum=0
XName=Three | IFilename={project}/Y/p.png | RlType=@ | RlNum=0
XName=Four | IFilename={project}/X/p.png | RlType=@ | RlNum=0
XName=Five | IFilename={project}/Y/p.png | RlType=@ | RlNum=0
)")));
    const QString out = QDir(window.folder()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QByteArray y = readAll(QDir(window.folder()).filePath("Y/p.png"));
    // If the two pictures had equal bytes, the final comparison could not tell which was written
    // last.
    ASSERT_NE(y, readAll(QDir(window.folder()).filePath("X/p.png")));
    // One answer is queued for the whole run, as Yes to All also covers the later overwrites of
    // p.png.
    window.questions.answers = {IUserQuestions::ButtonYesToAll};
    CExportImages tool(window);
    CExportImages::Options opt;
    opt.OutputFolder = out;
    opt.ExhibitTypes = 2;
    ASSERT_TRUE(tool.Run(opt));
    EXPECT_EQ(tool.Exported, 5);
    // Five shows the same image as Three, but Four has put X back in between. Skipping Five
    // because Y had already been copied once would leave the bytes of X here.
    EXPECT_EQ(readAll(out + "/p.png"), y);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"p.png"});
}

} // namespace
