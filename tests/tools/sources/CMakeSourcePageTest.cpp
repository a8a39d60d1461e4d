/*
 * The tests build a small project from text in a fake window, queue the answer to the tool's file
 * question, run the tool and look at what it wrote and showed. The parameterised test compares the
 * whole page with a stored expected file, once the changing date stamp is replaced by a fixed
 * mark. The other tests cover a cancelled question, a project without addresses, a target that
 * cannot be created and a target that is a link. Each test opens its own window, so no state
 * passes between them.
 */
#include "tools/sources/CMakeSourcePage.h"

#include "core/Windows1252.h"
#include "tests/support/ExpectedFiles.h"
#include "tests/support/FakeWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace
{

// Sources with markup in their texts, addresses of every kind (http, https
// only, three in one text, e-mail addresses too short on either side of the
// "@"), one deleted and one of another data set. The prefix has underscores.
const char* const kSources = R"([m]
ABBREV=Census <1850> & "more" | TITLE=Census of <b>Ohio</b>, see http://example.org/census?a=1&b=2. | INFO=Ask j.doe@example.com or x@y.org
ABBREV=Bible | TITLE=Family Bible
ABBREV=Secure | TITLE=Only https://secure.example.org/page here
ABBREV=Three | INFO=http://one.example/a http://two.example/b http://three.example/c | TITLE=http://four.example/d and ab@cd.ef
deleted | ABBREV=Gone | TITLE=http://gone.example/
ABBREV=Short | INFO=a@bc.de | TITLE=ab@c
ABBREV=Script | TITLE=<script>alert(1)</script> | INFO=http://evil.example/x"onmouseover=alert(1)
)";

// The closing text relies on kSources ending with a line break inside the [m] table: the line
// added for version 8 becomes one more source row. Its DSID=2 needs the data set line, which is
// added under the same condition.
QString description(const char* version)
{
    QString text = QStringLiteral("prefix: Web_Src\nversion: ") + QLatin1String(version) + QStringLiteral("\n");
    if (QLatin1String(version).startsWith(QLatin1Char('8')))
        text += QStringLiteral("dataset: 2 = Other\n");
    text += QString::fromLatin1(kSources);
    if (QLatin1String(version).startsWith(QLatin1Char('8')))
        text += QStringLiteral("ABBREV=Elsewhere | DSID=2 | TITLE=http://other.example/\n");
    return text;
}

using ExpectedFiles::readAll;

// The expected file of that name.
QByteArray expected(const QString& name, const QByteArray& actual)
{
    return ExpectedFiles::expected(QStringLiteral(ARBOU_SOURCE_DIR "/tests/tools/sources/expected"), name, actual);
}

// The page is written into the project folder itself, so comparing the files before and after a
// run holds only with .htm files left out.
QMap<QString, QByteArray> projectFiles(const QString& folder)
{
    return ExpectedFiles::folderFiles(folder, QStringLiteral(".htm"));
}

// order and orderName are handed to the tool side by side and must describe the same sort order.
// expectedFile also supplies the test's name, so it must differ between cases.
struct PageCase {
    const char* version;
    int order;
    const char* orderName;
    bool allSources;
    const char* expectedFile;
};

// googletest finds this by argument-dependent lookup and prints the file name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.expectedFile;
}

// The expected file's name without its extension, as a test name.
std::string caseName(const ::testing::TestParamInfo<PageCase>& info)
{
    std::string name = info.param.expectedFile;
    name = name.substr(0, name.rfind('.'));
    // "sourcepage-8-web" becomes "sourcepage_8_web", as googletest takes only letters, digits and
    // underscores in a test name. The cast matters because isalnum is undefined for negative char
    // values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

class CMakeSourcePageTest : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(CMakeSourcePageTest, WritesThePageOfTheExpectedFileAndOpensIt)
{
    const PageCase& c = GetParam();
    FakeWindow window;
    ASSERT_TRUE(window.open(description(c.version)));
    // Taken before the run, so that the comparison at the end shows that the tool changed none of
    // the project's own files.
    const auto before = projectFiles(window.folder());
    const QString page = QDir(window.folder()).filePath(QStringLiteral("page.htm"));
    window.questions.saveNames = {page};

    CMakeSourcePage tool(window);
    // A fixed time has to be set before Run, because the same value is used below to find the
    // stamp in the page.
    tool.Now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(tool.Run({c.order, QString::fromLatin1(c.orderName), c.allSources}));

    QByteArray text = readAll(page);
    // The date stamp is in the user's own format.
    text.replace(Windows1252::encode(QLocale::system().toString(tool.Now, QLocale::ShortFormat)), "{now}");
    EXPECT_EQ(text, expected(QString::fromLatin1(c.expectedFile), text));
    EXPECT_EQ(window.shown.last(), QStringLiteral("open:") + page + QStringLiteral("|"));
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(projectFiles(window.folder()), before);
    // The bar was shown over the source table, started at 0 and hidden.
    ASSERT_GE(window.progress.size(), 3u);
    // The size check above is fatal, so that at(1) and back() are not reached with too few
    // entries.
    EXPECT_EQ(window.progress.at(1), 0);
    EXPECT_EQ(window.progress.back(), -1);
    // Tables the tool opened for reading must be closed again when Run returns.
    EXPECT_EQ(window.Project().OpenTableCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CMakeSourcePageTest,
    ::testing::Values(PageCase{"8.0", 0, "Abbreviation", false, "sourcepage-8-web.htm"},
                      PageCase{"8.0", 1, "Source Number", true, "sourcepage-8-all.htm"},
                      PageCase{"4.0d", 2, "Title", true, "sourcepage-4-title.htm"},
                      PageCase{"4.0d", 1, "Source Number", false, "sourcepage-4-web.htm"}),
    caseName);

TEST(CMakeSourcePage, CancelWritesAndOpensNothing)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(description("8.0")));
    // A null name stands for the cancelled file question.
    window.questions.saveNames = {QString()};
    EXPECT_FALSE(CMakeSourcePage(window).Run({}));
    EXPECT_TRUE(QDir(window.folder()).entryList({QStringLiteral("*.htm")}).isEmpty());
    EXPECT_TRUE(window.shown.isEmpty()) << window.shown.join(',').toStdString();
    // The question comes before the progress bar, so a cancelled run must leave no trace of it.
    EXPECT_TRUE(window.progress.empty());
}

TEST(CMakeSourcePage, WithoutAnyAddressTheTableHoldsTheHeaderRowOnly)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral("prefix: Plain\nversion: 8.0\n[m]\nABBREV=Bible | TITLE=Family Bible\n")));
    const QString page = QDir(window.folder()).filePath(QStringLiteral("p.htm"));
    window.questions.saveNames = {page};
    CMakeSourcePage tool(window);
    ASSERT_TRUE(tool.Run({}));
    const QString text = Windows1252::decode(readAll(page));
    // The last header cell is followed directly by the end of the row and of the table, which
    // leaves no room for a source row.
    EXPECT_TRUE(text.contains(QStringLiteral(" <th>Title</th>\r\n</tr>\r\n</table>\r\n"))) << text.toStdString();
    // The one source is counted as read although it gives no row, so the two counters must not be
    // merged.
    EXPECT_EQ(tool.Sources, 1);
    EXPECT_EQ(tool.Rows, 0);
}

TEST(CMakeSourcePage, AFileThatCannotBeWrittenIsReportedKeepsTheOldPageAndIsNotOpened)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(description("8.0")));
    // The folder "missing" does not exist, so the page cannot be created there.
    const QString page = QDir(window.folder()).filePath(QStringLiteral("missing/page.htm"));
    window.questions.saveNames = {page};
    EXPECT_FALSE(CMakeSourcePage(window).Run({}));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors.front().number(), 75);
    EXPECT_TRUE(window.errors.front().description().contains(QStringLiteral("page.htm")));
    // Other messages may be shown in a failed run; only a line that opens the page is wrong.
    for (const QString& line : window.shown)
        EXPECT_FALSE(line.startsWith(QStringLiteral("open:"))) << line.toStdString();
    EXPECT_EQ(window.progress.size(), 0u);
    EXPECT_EQ(window.Project().OpenTableCount(), 0);
}

TEST(CMakeSourcePage, ALinkAtThePageIsReplacedNotWrittenThrough)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(description("8.0")));
    const QDir dir(window.folder());
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    {
        // The inner block closes the file, so "keep" is on disk before the link is made and the
        // tool runs.
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    const QString page = dir.filePath(QStringLiteral("link.htm"));
    ASSERT_TRUE(QFile::link(victim, page));
    window.questions.saveNames = {page};
    ASSERT_TRUE(CMakeSourcePage(window).Run({}));
    EXPECT_EQ(readAll(victim), QByteArray("keep"));
    // Three checks belong together: the link's target keeps its text, the link itself is gone, and
    // an ordinary file with the page stands in its place.
    EXPECT_FALSE(QFileInfo(page).isSymLink());
    EXPECT_TRUE(readAll(page).startsWith("<!DOCTYPE html>\r\n"));
}

} // namespace
