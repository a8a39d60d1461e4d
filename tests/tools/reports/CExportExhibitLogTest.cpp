#include "tools/reports/CExportExhibitLog.h"

#include "ExportTestSupport.h"

using namespace ExportTest;

namespace
{

// Exhibits of every subject type: a person's primary picture, an event's
// picture stored with another machine's path and found by name in the
// image folder, a source exhibit whose file is missing, a citation's, a
// place's with an image map, a repository's, a general text kept in the
// project, an unknown subject type, an event and a place that do not exist,
// a path written the Windows way in other case, a deleted exhibit and
// (structure 8) one of the other data set.
const char* const kExhibits = R"(prefix: Ex
version: {version}
dataset: 2 = Other
pjc: Advanced.ImageDirectory = {project}/Folder
file: Exhibits/a.jpg
file: Exhibits/b.png | 40x30
file: Folder/c.png
[$]
Sex=M | PBirth=1850 | PDeath=1910
Sex=F | PBirth=1852
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=SMITH
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=JONES
[g]
EType=Marriage | Per1=1 | Per2=2 | EDate=1875-06-01
[e]
EPer=1 | GNum=1 | Primary=T | Role=00001
EPer=2 | GNum=1 | Primary=F | Role=00002
[m]
MAJNUM=1 | ABBREV=Census | TITLE=1880 Census
[p]
City=Springfield | State=Illinois
[i]
XName=Face | IFilename={project}/Exhibits/a.jpg | RlType=_ | RlNum=1 | Primary=T {image}
XName=Wedding | IFilename=C:\Old\c.png | RlType=G | RlNum=1 {caption}
XName=Lost | IFilename=C:\Pics\a b.jpg | RlType=M | RlNum=1 {image}
XName=Cite | IFilename={project}/Exhibits/b.png | RlType=S | RlNum=3 {image}
XName=Town | IFilename={project}/Exhibits/b.png | RlType=P | RlNum=1 | Descript=Main street <map name="town"><area shape="rect" coords="0,0,5,5" href="x.htm"></map> {image}
XName=Archive | IFilename={project}/Exhibits/a.jpg | RlType=R | RlNum=7 {image}
XName=Note | Text=First line\nSecond line | RlType=@ {text}
XName=Odd | IFilename={project}/Exhibits/a.jpg | RlType=X | RlNum=5 {image}
XName=NoEvent | IFilename={project}/Exhibits/a.jpg | RlType=G | RlNum=99 {image}
XName=NoPlace | IFilename={project}/Exhibits/a.jpg | RlType=P | RlNum=99 {image}
XName=Upper | IFilename={project}\EXHIBITS\A.JPG | RlType=@ {image}
deleted | XName=Gone | IFilename={project}/Exhibits/a.jpg | RlType=@ {image}
{other}
)";

class CExportExhibitLogTest : public ExportFixture
{
  protected:
    void SetUp() override
    {
        QString text = QString::fromLatin1(kExhibits);
        text.replace(QStringLiteral("{image}"), current() ? QStringLiteral("| ExhType=2") : QString());
        text.replace(QStringLiteral("{caption}"),
                     current() ? QStringLiteral("| Caption=The day | ExhType=2") : QString());
        text.replace(QStringLiteral("{text}"), current() ? QStringLiteral("| ExhType=1") : QString());
        text.replace(QStringLiteral("{other}"),
                     current() ? QStringLiteral("XName=Elsewhere | RlType=@ | DSID=2 | ExhType=1 | Text=x")
                               : QString());
        open(text);
    }

    static QString exhibit(const QString& name) { return "/document/exhibit[v[@t='name']='" + name + "']/"; }
};

} // namespace

TEST_P(CExportExhibitLogTest, XmlMatchesTheExpectedDocument)
{
    const QString path =
        runXml(&CExportExhibitLog::Run, QStringLiteral("Exhibit Log"), QStringLiteral("exhibits.xml"));
    ASSERT_TRUE(w.errors.empty());
    expectMatchesFile(comparableOutput(path), QStringLiteral("exhibits-%1.xml").arg(version()));
    // Once per record of the table, deleted ones and other data sets' too.
    const qint32 records = current() ? 13 : 12;
    ASSERT_EQ(w.progress.size(), std::size_t(records + 3));
    EXPECT_EQ(w.progress.front(), -records);
    EXPECT_EQ(w.progress.at(std::size_t(records + 1)), records);
}

TEST_P(CExportExhibitLogTest, FilesAndAttachments)
{
    CExportExhibitLog exporter(w);
    ASSERT_EQ(exporter.BuildDocument(), 11);
    XmlDocument& doc = exporter.Document();
    const QString project = w.folder();

    // A missing file is exported, not found; a drive path becomes a URL
    // with "/" and nothing else escaped.
    EXPECT_EQ(texts(doc, exhibit("Lost") + "v[@t='url']"), QStringList{"file:///C:/Pics/a b.jpg"});
    EXPECT_EQ(texts(doc, exhibit("Lost") + "v[@t='file-found']"), QStringList{"false"});
    EXPECT_EQ(texts(doc, exhibit("Lost") + "v[@t='source-abbrev']"), QStringList{"Census"});
    // A path that starts with "/" gets "file://" and keeps its own slash.
    EXPECT_EQ(texts(doc, exhibit("Face") + "v[@t='url']"),
              QStringList{"file://" + project + "/Exhibits/a.jpg"});
    EXPECT_EQ(texts(doc, exhibit("Face") + "v[@t='file-found']"), QStringList{"true"});
    EXPECT_EQ(texts(doc, exhibit("Face") + "v[@t='person']/person/name"), QStringList{"John SMITH"});
    // Found as the loader finds files: "\\" separators, any case.
    EXPECT_EQ(texts(doc, exhibit("Upper") + "v[@t='file-found']"), QStringList{"true"});
    // Found by name in the image folder (a setting of the newer project
    // files only).
    if (current()) {
        EXPECT_EQ(texts(doc, exhibit("Wedding") + "v[@t='filename']"),
                  QStringList{project + "/Folder/c.png"});
        EXPECT_EQ(texts(doc, exhibit("Wedding") + "v[@t='file-found']"), QStringList{"true"});
    }

    // Every participant of the event, with its role name and primary flag.
    EXPECT_EQ(texts(doc, exhibit("Wedding") + "v[@t='person']/person/name"),
              (QStringList{"John SMITH", "Mary JONES"}));
    EXPECT_EQ(texts(doc, exhibit("Wedding") + "v[@t='person']/person/@p"), (QStringList{"1", "0"}));
    EXPECT_EQ(texts(doc, exhibit("Wedding") + "v[@t='event-type']"), QStringList{"Marriage"});

    EXPECT_EQ(texts(doc, "/document/exhibit/v[@t='attached-to']"),
              (QStringList{"person", "event", "source", "citation", "place", "repository", "general", "X 5",
                           "event", "place", "general"}));
    // A subject that does not load leaves the "attached-to" value alone.
    EXPECT_EQ(texts(doc, exhibit("NoEvent") + "v[@t='attached-to']"), QStringList{"event"});
    EXPECT_TRUE(texts(doc, exhibit("NoEvent") + "v[@t='event-type']").isEmpty());
    EXPECT_TRUE(texts(doc, exhibit("NoPlace") + "v[@t='place']").isEmpty());

    EXPECT_EQ(texts(doc, exhibit("Town") + "v[@t='mapname']").size(), 1);
    EXPECT_TRUE(texts(doc, exhibit("Town") + "v[@t='maphtml']").value(0).contains("<area"));
    EXPECT_EQ(texts(doc, exhibit("Town") + "v[@t='description']").value(0).trimmed(), "Main street");
    EXPECT_EQ(texts(doc, exhibit("Cite") + "v[@t='width']"), QStringList{"40"});
    EXPECT_EQ(texts(doc, exhibit("Note") + "v[@t='text']/line"), (QStringList{"First line", "Second line"}));
    EXPECT_TRUE(texts(doc, exhibit("Note") + "v[@t='url']").isEmpty());
}

TEST_P(CExportExhibitLogTest, NoExhibitsNoFile)
{
    FakeWindow empty;
    ASSERT_TRUE(empty.open(QStringLiteral("prefix: No\nversion: %1\n[$]\nSex=M\n").arg(version())));
    ExportOptions options;
    options.dataText = QStringLiteral("Exhibit Log");
    options.setStylesheet = false;
    options.outputPath = QDir(empty.folder()).filePath(QStringLiteral("exhibits.xml"));
    CExportExhibitLog::Run(empty, options);
    EXPECT_EQ(empty.questions.asked, QStringList{QStringLiteral("No exhibits to export.")});
    EXPECT_FALSE(QFile::exists(options.outputPath));
}

TEST_P(CExportExhibitLogTest, HtmlThroughTheStandardStylesheetMissingOnly)
{
    const QString html =
        runHtml(&CExportExhibitLog::Run, QStringLiteral("Exhibit Log"), QStringLiteral("exhibits.htm"),
                chooseEntry(QStringLiteral("Only those whose file is missing")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"file:///C:/Pics/a%20b.jpg\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("Exhibits/a.jpg")));
}

TEST(CExportExhibitLogUrl, FileUrls)
{
    EXPECT_EQ(CExportExhibitLog::FileUrl("C:\\Pics\\a b.jpg"), "file:///C:/Pics/a b.jpg");
    EXPECT_EQ(CExportExhibitLog::FileUrl("/home/u/a.jpg"), "file:///home/u/a.jpg");
    EXPECT_EQ(CExportExhibitLog::FileUrl("pics\\a.jpg"), "file:///pics/a.jpg");
    EXPECT_EQ(CExportExhibitLog::FileUrl("/home/u\\Pics\\A.JPG"), "file:///home/u/Pics/A.JPG");
    EXPECT_EQ(CExportExhibitLog::FileUrl("\\\\server\\share\\a.jpg"), "file://///server/share/a.jpg");
}

INSTANTIATE_TEST_SUITE_P(Versions, CExportExhibitLogTest, ::testing::Values("4.0d", "8.0"));
