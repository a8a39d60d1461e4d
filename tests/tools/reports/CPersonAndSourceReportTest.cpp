/*
 * Runs the report of people and the sources they cite on a small project built from text, and
 * compares the result byte for byte with stored files. Each listed case takes the same path: open
 * the project, queue the name for the save dialog, run the tool, then check the file, the shown
 * line and what is left behind. The single tests after it cover refused numbers, a cancelled
 * dialog, an empty project and a path that cannot be written.
 */
#include "tools/reports/CPersonAndSourceReport.h"

#include "tests/support/ExpectedFiles.h"
#include "tests/support/FakeWindow.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace
{

// Four people (reference IDs of one to seven digits, one without a primary
// name), cited through events (as principal and as witness), names and
// parent-child links. Person 1234567 cites source 8 and person 123456 cites
// source 7000008: keys of two six-digit halves would be the same for both.
// A deleted citation and one of a missing source count for nobody.
QString description(const char* version)
{
    const bool current = QLatin1String(version).startsWith(QLatin1Char('8'));
    // Other records point to people by position, not by Ref_ID: NPer=4 is the person with
    // Ref_ID=5. Changing the order of the people therefore changes who is cited. The third person
    // has a name, but it is not marked as primary.
    QString text = QStringLiteral("prefix: Rep\nversion: ") + QLatin1String(version) +
                   QStringLiteral("\nflag: Proved\n"
                                  "[$]\n"
                                  "Ref_ID=1234567 | Sex=M | Proved=Y\n"
                                  "Ref_ID=123456 | Sex=F\n"
                                  "Ref_ID=12 | Sex=M | Proved=Y\n"
                                  "Ref_ID=5 | Sex=F | Father=1 | Mother=2\n"
                                  "[n]\n"
                                  "NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith\n"
                                  "NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Jones\n"
                                  "NPer=4 | AlType=Name-Std | Primary=T | Given=Ann | Surname=Smith\n"
                                  "NPer=4 | AlType=Name-Std | Given=Annie | Surname=Smith\n"
                                  "NPer=3 | AlType=Name-Std | Given=Nobody | Surname=Prime\n"
                                  "[g]\n"
                                  "EType=Birth | Per1=4 | EDate=1850\n"
                                  "EType=Marriage | Per1=1 | Per2=2\n"
                                  "[e]\n"
                                  "EPer=4 | GNum=1 | Primary=T | Role=00001\n"
                                  "EPer=1 | GNum=2 | Primary=T | Role=00001\n"
                                  "EPer=2 | GNum=2 | Primary=T | Role=00001\n"
                                  "EPer=3 | GNum=1 | Role=00002\n"
                                  "[f]\n"
                                  "Child=4 | Parent=1\n"
                                  "Child=4 | Parent=2\n"
                                  "[m]\n");
    // Version 8 sources have a REF_ID apart from their position, while the older ones are given
    // without it. Citations use the position in both, so MajSource=1 is source 8 in version 8, and
    // one list of citations serves both versions.
    text += current ? QStringLiteral("REF_ID=8 | ABBREV=Census & <1850>\n"
                                     "REF_ID=7000008 | ABBREV=Bible\n"
                                     "REF_ID=3 | ABBREV=Letters\n")
                    : QStringLiteral("ABBREV=Census & <1850>\nABBREV=Bible\nABBREV=Letters\n");
    // SType picks the table and RefRec the position in it. SType=N with RefRec=5 is the fifth
    // name, that of person 3, and SType=F with RefRec=1 is the first parent-child link, with child
    // 4. The clash of keys works like this: 1234567 with 000008 and 123456 with 7000008 both join
    // to 1234567000008, so a key with halves of six digits would merge two different pairs.
    text += QStringLiteral("[s]\n"
                           "SType=E | RefRec=1 | MajSource=1\n"
                           "SType=N | RefRec=3 | MajSource=1\n"
                           "SType=E | RefRec=2 | MajSource=2\n"
                           "SType=F | RefRec=1 | MajSource=3\n"
                           "SType=N | RefRec=2 | MajSource=1\n"
                           "SType=N | RefRec=1 | MajSource=1\n"
                           "SType=N | RefRec=5 | MajSource=3\n"
                           "deleted | SType=E | RefRec=1 | MajSource=3\n"
                           "SType=E | RefRec=1 | MajSource=99\n");
    return text;
}

using ExpectedFiles::readAll;

// The expected file of that name.
QByteArray expected(const QString& name, const QByteArray& actual)
{
    return ExpectedFiles::expected(QStringLiteral(ARBOU_SOURCE_DIR "/tests/tools/reports/expected"), name, actual);
}

QMap<QString, QByteArray> projectFiles(const QString& folder)
{
    // The report itself is written to the project folder as report.txt. Text files must stay out
    // of the comparison, or the folder would differ after each successful run.
    return ExpectedFiles::folderFiles(folder, QStringLiteral(".txt"));
}

// Filled by position in the list of cases below, so a field added in the middle shifts the values
// after it. Person and source are texts, as they are typed, which lets a case pass blanks around a
// number.
struct ReportCase {
    const char* version;
    CPersonAndSourceReport::ReportType type;
    CPersonAndSourceReport::Format format;
    const char* person;
    const char* source;
    // Sets the flag filter on "Proved" = "Y".
    bool flagFilter;
    const char* expectedFile;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// ReportCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReportCase& c, std::ostream* out)
{
    *out << c.expectedFile;
}

// The expected file's name without its extension, as a test name.
std::string caseName(const ::testing::TestParamInfo<ReportCase>& info)
{
    // Test names may hold only letters, digits and underscores: report-8-text-sbp.txt becomes
    // report_8_text_sbp. The names must also differ from each other, so two cases cannot share an
    // expected file.
    std::string name = info.param.expectedFile;
    name = name.substr(0, name.rfind('.'));
    // The cast is needed because isalnum is undefined for a negative char.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

class CPersonAndSourceReportTest : public ::testing::TestWithParam<ReportCase>
{
};

TEST_P(CPersonAndSourceReportTest, WritesTheReportOfTheExpectedFileAndShowsIt)
{
    const ReportCase& c = GetParam();
    FakeWindow window;
    ASSERT_TRUE(window.open(description(c.version)));
    if (c.flagFilter)
        window.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    // Taken after the project is opened and before the run, so that a difference can only come
    // from the tool.
    const auto before = projectFiles(window.folder());
    const QString path = QDir(window.folder()).filePath(QStringLiteral("report.txt"));
    window.questions.saveNames = {path};

    CPersonAndSourceReport tool(window);
    // Placed below the project's temporary folder, so the test can look into it afterwards and
    // does not touch a shared folder.
    tool.SortFolder = window.folder() + QStringLiteral("/sort");
    ASSERT_TRUE(tool.Run({c.type, c.format, QString::fromLatin1(c.person), QString::fromLatin1(c.source)}));

    const QByteArray text = readAll(path);
    EXPECT_EQ(text, expected(QString::fromLatin1(c.expectedFile), text)) << text.toStdString();
    EXPECT_EQ(window.shown.last(), QStringLiteral("file:") + path);
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(projectFiles(window.folder()), before);
    // The last progress value must be -1, after success here and after a failed run further down.
    EXPECT_EQ(window.progress.back(), -1);
    EXPECT_EQ(window.Project().OpenTableCount(), 0);
    // The sort table goes with the run.
    EXPECT_TRUE(QDir(tool.SortFolder).entryList(QDir::Files).isEmpty());
}

using R = CPersonAndSourceReport;
// The first eight cases combine both versions, both orders and both formats; the other three
// narrow the selection. In " 5 " the blanks must be ignored, and the 5 is the Ref_ID of the fourth
// person, not a position.
INSTANTIATE_TEST_SUITE_P(
    Reports, CPersonAndSourceReportTest,
    ::testing::Values(
        ReportCase{"8.0", R::SourceByPerson, R::Text, "", "", false, "report-8-text-sbp.txt"},
        ReportCase{"8.0", R::PersonBySource, R::Text, "", "", false, "report-8-text-pbs.txt"},
        ReportCase{"8.0", R::SourceByPerson, R::TabDelimited, "", "", false, "report-8-tab-sbp.txt"},
        ReportCase{"8.0", R::PersonBySource, R::TabDelimited, "", "", false, "report-8-tab-pbs.txt"},
        ReportCase{"4.0d", R::SourceByPerson, R::Text, "", "", false, "report-4-text-sbp.txt"},
        ReportCase{"4.0d", R::PersonBySource, R::Text, "", "", false, "report-4-text-pbs.txt"},
        ReportCase{"4.0d", R::SourceByPerson, R::TabDelimited, "", "", false, "report-4-tab-sbp.txt"},
        ReportCase{"4.0d", R::PersonBySource, R::TabDelimited, "", "", false, "report-4-tab-pbs.txt"},
        // The flag filter wins over the person number.
        ReportCase{"8.0", R::SourceByPerson, R::Text, "123456", "", true, "report-8-flag.txt"},
        ReportCase{"8.0", R::PersonBySource, R::Text, " 5 ", "8", false, "report-8-person-source.txt"},
        // A source number no source has: the first line only.
        ReportCase{"8.0", R::SourceByPerson, R::TabDelimited, "", "4", false, "report-8-no-source.txt"}),
    caseName);

TEST(CPersonAndSourceReport, NumbersThatAreNotWholeAndAboveZeroAreRefusedBeforeAnythingIsAsked)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(description("8.0")));
    for (const char* bad : {"0", "x", "-3", "1.5"}) {
        // Each bad text is tried once as the person and once as the source, with the other left
        // empty, so that one check cannot hide a gap in the other.
        EXPECT_FALSE(CPersonAndSourceReport(window).Run({R::SourceByPerson, R::Text, QString::fromLatin1(bad), {}}));
        EXPECT_FALSE(CPersonAndSourceReport(window).Run({R::SourceByPerson, R::Text, {}, QString::fromLatin1(bad)}));
    }
    EXPECT_EQ(window.questions.asked.count(QStringLiteral("<save as>")), 0);
    EXPECT_TRUE(window.shown.isEmpty());
}

TEST(CPersonAndSourceReport, CancelWritesAndShowsNothing)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(description("8.0")));
    // An empty file name is how the dialog reports a cancel. The run must stop there: no progress
    // value at all is recorded, not even the closing -1.
    window.questions.saveNames = {QString()};
    EXPECT_FALSE(CPersonAndSourceReport(window).Run({}));
    EXPECT_TRUE(window.shown.isEmpty());
    EXPECT_TRUE(window.progress.empty());
}

TEST(CPersonAndSourceReport, AProjectWithoutPeopleWritesAnEmptyTextReport)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral("prefix: Empty\nversion: 8.0\n")));
    const QString path = QDir(window.folder()).filePath(QStringLiteral("r.txt"));
    window.questions.saveNames = {path};
    CPersonAndSourceReport tool(window);
    tool.SortFolder = window.folder() + QStringLiteral("/sort");
    ASSERT_TRUE(tool.Run({}));
    // Checked apart from the content, so that the empty text below is known to come from a file
    // that was really made.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readAll(path), QByteArray());
    EXPECT_EQ(window.shown.last(), QStringLiteral("file:") + path);
}

TEST(CPersonAndSourceReport, AReportThatCannotBeWrittenIsShownAsAnErrorNotInTheLogWindow)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(description("8.0")));
    // The folders no and such do not exist, so opening the file fails after the name has been
    // accepted.
    const QString path = QDir(window.folder()).filePath(QStringLiteral("no/such/r.txt"));
    window.questions.saveNames = {path};
    CPersonAndSourceReport tool(window);
    tool.SortFolder = window.folder() + QStringLiteral("/sort");
    EXPECT_FALSE(tool.Run({}));
    // Stops the test unless there is exactly one error, since front() on an empty list is
    // undefined.
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors.front().number(), 75);
    // Other lines may be shown, but none with the file: prefix that a finished report gets.
    for (const QString& line : window.shown)
        EXPECT_FALSE(line.startsWith(QStringLiteral("file:"))) << line.toStdString();
    EXPECT_EQ(window.progress.back(), -1);
    EXPECT_EQ(window.Project().OpenTableCount(), 0);
}

} // namespace
