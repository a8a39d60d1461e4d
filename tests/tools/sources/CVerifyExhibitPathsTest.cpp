/*
 * The tests open a project whose exhibits point to real files in a temporary folder, run the tool
 * and compare its log text. One test checks the complete log of a default run, one the folder
 * report with its options, and one a project with no exhibits. The expected texts contain the
 * folder's path, so they are put together at run time from the window's folder.
 */
#include "tools/sources/CVerifyExhibitPaths.h"

#include "tests/support/FakeWindow.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

// Exhibits of every referrer kind over real files: found at their path
// (stored in another case and with "\"), found only by name in the
// exhibit folder, missing, in another data set and deleted.
const char* const kProject = R"(prefix: Vep
version: 8.0
dataset: 2 = Other
pjc: Advanced.ImageDirectory = {project}/Folder
file: Exhibits/a.jpg
file: Exhibits/a.txt = side text
file: Exhibits/stray.png
file: Exhibits/.hidden
file: Folder/b.png
file: Folder/c.gif
[$]
Sex=M
Sex=F
[g]
EType=Birth | Per1=1 | Per2=2
[p]
City=Paris | Country=France
[i]
XName=Portrait | IFilename={project}\EXHIBITS\A.JPG | RlType=_ | RlNum=2 | Descript=x[:WL-EMBED-LEFT:]y
XName=Letter | TFilename={project}/Exhibits/a.txt | IFilename={project}/Exhibits/gone.png | RlType=G | RlNum=1
IFilename=C:\Old\Pictures\b.png | RlType=P | RlNum=1 | Descript=[:WL-IGNORE:][:WL-LINK:]
IFilename=C:\Old\c.gif | RlType=@ | RlNum=0
XName=Note | RlType=S | RlNum=4 | Text=kept inside
IFilename={project}/Exhibits/other.jpg | RlType=_ | RlNum=1 | DSID=2
deleted | IFilename={project}/Exhibits/dead.jpg | RlType=_ | RlNum=1
)";

// googletest makes a new fixture for each test, so each one gets its own copy of the project and
// its files and may add files freely.
class CVerifyExhibitPathsTest : public ::testing::Test
{
  protected:
    // A fatal failure here keeps the test body from running on a project that did not open.
    void SetUp() override { ASSERT_TRUE(window.open(QString::fromLatin1(kProject))); }
    QString at(const QString& relative) const { return QDir(window.folder()).filePath(relative); }

    FakeWindow window;
};

TEST_F(CVerifyExhibitPathsTest, ListsMissingAndFoundFilesWithTheirContexts)
{
    CVerifyExhibitPaths tool(window);
    tool.Run({});
    const QString p = window.folder();
    const QString sep = QDir::separator();
    // Letter has both a text and an image file, so files and exhibits count differently. Five
    // exhibits remain without the deleted one and the one of data set 2; Note keeps its text
    // inside, which leaves 4 external ones. Their files are A.JPG, a.txt, b.png and c.gif, found,
    // and gone.png, missing: 4 + 1 = 5 files for 4 exhibits. The found list does not follow the
    // record order, as A.JPG is the first exhibit but comes last. Both arguments are filled in by
    // one arg() call, so a "%2" within the path would not be replaced.
    const QString expected =
        QStringLiteral("Function=Verify Exhibit Paths\r\n"
                       "Options:\r\n"
                       "  Missing Only: Unchecked\r\n"
                       "  Create Folders Report: Unchecked\r\n"
                       "  Arbo Exhibit Folder: %1/Folder%2\r\n"
                       "\r\n"
                       "Missing External Exhibit Files\r\n"
                       "------------------------------\r\n"
                       "%1/Exhibits/gone.png (Image, Letter, Event 1 Birth P1=#1 P2=#2)\r\n"
                       "\r\n"
                       "Found External Exhibit Files\r\n"
                       "----------------------------\r\n"
                       "%1/Exhibits/a.txt (Text, Letter, Event 1 Birth P1=#1 P2=#2)\r\n"
                       "%1/Folder%2b.png (Exhibit Folder, Image, [:WL-IGNORE:], [:WL-LINK:], Place 1, Paris, "
                       "France)\r\n"
                       "%1/Folder%2c.gif (Exhibit Folder, Image, @ 0)\r\n"
                       "%1\\EXHIBITS\\A.JPG (Image, Portrait, [:WL-EMBED-LEFT:], Person #2)\r\n"
                       "\r\n"
                       "Finished\r\n"
                       "Exhibits=5\r\n"
                       "External Exhibits=4\r\n"
                       "External Exhibits Found=4\r\n"
                       "External Exhibits Missing=1\r\n")
            .arg(p, sep);
    EXPECT_EQ(window.logText, expected);
    // The tool only reports, even where it finds a file at another place than the stored path.
    EXPECT_FALSE(window.changesReported);
    EXPECT_TRUE(window.errors.empty());
}

TEST_F(CVerifyExhibitPathsTest, FolderReportListsFilesThatAreNoExhibits)
{
    CVerifyExhibitPaths::Options options;
    options.MissingOnly = true;
    options.FolderReport = true;
    options.IgnoreAssociated = true;
    // A file beside an exhibit under its base name with another extension.
    QFile extra(at(QStringLiteral("Folder/b.htm")));
    // An empty file is enough, because the report goes by file names.
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    CVerifyExhibitPaths tool(window);
    tool.Run(options);
    const QString p = window.folder();
    const QString exhibits = p + QStringLiteral("/Exhibits");
    const QString folder = p + QStringLiteral("/Folder");
    // The line of dashes is as long as its title, and the titles hold the temporary folder's path,
    // so the length has to be computed.
    const auto dashes = [](const QString& title) { return title + QStringLiteral("\r\n") + QString(title.size(), u'-'); };
    // Exhibits holds a.jpg, a.txt, stray.png and .hidden, but the report counts 3 files: the
    // hidden one is left out. Folder holds b.png, c.gif and the added b.htm, also 3. As b.htm
    // shares its base name with the exhibit b.png, it is ignored there and counted on a line of
    // its own.
    const QString report =
        dashes(QStringLiteral("Folders Containing Exhibits")) + QStringLiteral("\r\n") + exhibits +
        QStringLiteral("\r\n") + folder + QStringLiteral("\r\n\r\n") +
        dashes(QStringLiteral("Files that are not exhibits in ") + exhibits) + QStringLiteral("\r\n") + exhibits +
        QStringLiteral("/stray.png\r\n 3 files, 1 are not exhibits.\r\n\r\n") +
        dashes(QStringLiteral("No files that are not exhibits in ") + folder) +
        QStringLiteral("\r\n 3 files.\r\n 1 associated files ignored.\r\n\r\n");
    EXPECT_TRUE(window.logText.contains(report)) << window.logText.toStdString();
    // Missing Only drops the list of found files but not their count, which the next check still
    // expects to be 4.
    EXPECT_FALSE(window.logText.contains(QStringLiteral("Found External Exhibit Files")));
    EXPECT_TRUE(window.logText.contains(QStringLiteral("External Exhibits Found=4\r\n")));

    // Without ignoring, the side file is listed.
    CVerifyExhibitPaths again(window);
    // The same window is used again. The check below cannot match text of the first run, whose
    // heading for this folder began with "No files", with a small f.
    options.IgnoreAssociated = false;
    again.Run(options);
    EXPECT_TRUE(window.logText.contains(dashes(QStringLiteral("Files that are not exhibits in ") + folder) +
                                        QStringLiteral("\r\n") + folder + QStringLiteral("/b.htm\r\n 3 files, 1 are not exhibits.\r\n")))
        << window.logText.toStdString();
}

// This test needs a project of its own and so does without the fixture. It has another suite name
// because googletest does not allow TEST and TEST_F to share one.
TEST(CVerifyExhibitPathsEmpty, NoExhibitFolderAndNoExhibits)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral("prefix: E\nversion: 8.0\n[$]\nSex=M\n")));
    CVerifyExhibitPaths(window).Run({});
    // With no exhibits and no exhibit folder the options and both lists are absent, while the four
    // counts are still written as 0.
    EXPECT_EQ(window.logText, QStringLiteral("Function=Verify Exhibit Paths\r\n\r\nFinished\r\nExhibits=0\r\n"
                                             "External Exhibits=0\r\nExternal Exhibits Found=0\r\n"
                                             "External Exhibits Missing=0\r\n"));
}

} // namespace
