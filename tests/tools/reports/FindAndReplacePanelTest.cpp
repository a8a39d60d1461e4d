#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "core/Module1.h"
#include "core/Windows1252.h"
#include "settings/windows/Log.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace
{

// Every kind of catalogue row: plain and memo text, regular, circa, range
// and irregular dates, packed parts, file paths, a chain, tag filters and a
// character field too short for its new value.
const char* kProject = R"(prefix: Fr
version: 8.0
dataset: 2 = Other
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
Per_No=3 | Sex=M
Per_No=4 | Sex=F | DSID=2
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Hartley | NDate=1850-03-12 | NNote=born in Ohio
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Brandt | NDate=118500000020000000000 | NNote=Ohio\nOHIO
NPer=2 | AlType=Name-Marr | Given=Mary | Surname=Hartley | NDate=118500000051860000000
NPer=3 | AlType=Name-Std | Primary=T | Given=Will | Surname=Price | NDate=0abt spring 1851
NPer=4 | AlType=Name-Std | Primary=T | Given=Other | Surname=Set | NDate=0abt spring 1851 | DSID=2
[g]
EType=Birth | Per1=1 | EDate=0spring 1850 | EFoot=Ohio
EType=Death | Per1=2 | EDate=0spring 1850 | EFoot=ohio river
EType=Burial | Per1=3 | EFoot=Ohioan
[m]
MAJNUM=1 | REF_ID=11 | ABBREV=Old Bible | TITLE=The Old Bible | TEXT=kept by Clara | INFO=a$!&Bible$!&c Bible$!&
MAJNUM=2 | REF_ID=12 | ABBREV=Census | TITLE=Census of 1880 | TEXT=Bible pages
[s]
SType=E | RefRec=1 | MajSource=2 | SubSource=page 12
SType=E | RefRec=2 | MajSource=1 | SubSource=page 14
[i]
XName=Farm | IFilename=C:\old\farm.jpg | TFilename=C:\old\farm.txt | RlType=_ | RlNum=1 | RlPer1=1
[l]
RlType=_ | RlNum=7 | Task=Find the Bible | Comments=design$!&begun$!&progress$!&done$!&plan Bible$!&
)";

struct RunCase {
    const char* name;
    const char* field;
    const char* find;
    const char* replace; // nullptr: Find All
    const char* boxes;   // W whole field, P pattern, C match case, O whole word, n no conversion, s no sort-date copy
    const char* tag;     // the tag list's entry; "" none
    bool logOnly;
    const char* lines;  // the hit block: from the column heading to the blank line after the last hit
    const char* counts; // the count lines
    // Read back: table suffix, field, expected value of each record in file order ("|"-joined).
    const char* table;
    const char* column;
    const char* after;
};

const RunCase kCases[] = {
    {"PlainEscapesAndCase", "Source Title", "bible", "Holy\\nBook\\\\n", "", "", false,
     "Source#, Title\r\n11, 'The Old Bible', 'The Old Holy\r\nBook\\n'\r\n\r\n",
     "Records=2\r\nChanged fields=1\r\n", "m", "TITLE",
     "The Old Holy\r\nBook\\n|Census of 1880"},
    {"MatchCaseMisses", "Source Title", "bible", "Book", "C", "", false, "Source#, Title\r\n\r\n",
     "Records=2\r\nChanged fields=0\r\n", "m", "TITLE", "The Old Bible|Census of 1880"},
    {"WholeFieldOnlyEqualValues", "Citation Detail", "page 1", "p. 1", "W", "", false,
     "Source#, CD\r\n\r\n", "Records=2\r\nChanged fields=0\r\n", "s", "SUBSOURCE", "page 12|page 14"},
    {"WholeFieldKeyedBySourceNumber", "Citation Detail", "page 14", "p. 14", "W", "", false,
     "Source#, CD\r\n11, 'page 14', 'p. 14'\r\n\r\n", "Records=2\r\nChanged fields=1\r\n", "s", "SUBSOURCE",
     "page 12|p. 14"},
    {"PatternUsedAsWritten", "Citation Detail", "page (\\d+)", "p. $1", "PO", "", false,
     "Source#, CD\r\n11, 'page 14', 'p. 14'\r\n12, 'page 12', 'p. 12'\r\n\r\n",
     "Records=2\r\nChanged fields=2\r\n", "s", "SUBSOURCE", "p. 12|p. 14"},
    {"WholeWordOnly", "Event Memo", "ohio", "Iowa", "O", "", false,
     "ID, Event Memo\r\n#1, 'Ohio', 'Iowa'\r\n#2, 'ohio river', 'Iowa river'\r\n\r\n",
     "Records=3\r\nChanged fields=2\r\n", "g", "EFOOT", "Iowa|Iowa river|Ohioan"},
    {"RegularCircaAndIrregularDates", "Name Date (All)", "18", "19", "", "", true,
     "ID, Name Date\r\n#1, '12 Mar 1850', '12 Mar 1950' (R)\r\n#2, 'circa 1850', 'circa 1950' (R)\r\n"
     "#3, 'abt spring 1851', 'abt spring 1951' (I)\r\n\r\n",
     "Records=4\r\nChanged fields=3\r\nConverted dates=2\r\n", "n", "NDATE",
     "118500312030000000000|118500000020000000000|118500000051860000000|0abt spring 1851|0abt spring 1851"},
    {"IrregularConvertedAndCopiedToSortDate", "Event Date (Irregular only)", "spring ", "", "", "Birth", false,
     "P1, Event Date\r\n#1, 'spring 1850', '1850' (R)\r\n\r\n",
     "Records=3\r\nBirth records=1\r\nChanged fields=1\r\nConverted dates=1\r\n", "g", "SRTDATE",
     "118500000030000000000||"},
    {"IrregularStaysIrregularWithoutConversion", "Event Date (Irregular only)", "spring", "autumn", "n", "", false,
     "P1, Event Date\r\n#1, 'spring 1850', 'autumn 1850' (I)\r\n#2, 'spring 1850', 'autumn 1850' (I)\r\n\r\n",
     "Records=3\r\nChanged fields=2\r\n", "g", "EDATE", "0autumn 1850|0autumn 1850|"},
    {"RepeatedDateConvertedInEveryRecord", "Event Date (All)", "spring ", "", "", "", false,
     "P1, Event Date\r\n#1, 'spring 1850', '1850' (R)\r\n#2, 'spring 1850', '1850' (R)\r\n\r\n",
     "Records=3\r\nChanged fields=2\r\nConverted dates=2\r\n", "g", "SRTDATE",
     "118500000030000000000|118500000030000000000|"},
    {"TruncatedDate", "Name Date (Irregular only)", "abt", "about the season of the year of the", "s", "",
     false, "ID, Name Date\r\n#3, 'abt spring 1851', 'about the season of the year ' (I) - TRUNCATED\r\n\r\n",
     "Records=4\r\nChanged fields=1\r\nTruncated dates=1\r\n", "n", "NDATE",
     "118500312030000000000|118500000020000000000|118500000051860000000|"
     "0about the season of the year|0abt spring 1851"},
    {"NameTagFilter", "Name Memo", "ohio", "Iowa", "", "Name-Marr", false, "ID, Name Memo\r\n\r\n",
     "Records=4\r\nName-Marr records=1\r\nChanged fields=0\r\n", "n", "NNOTE",
     "born in Ohio|Ohio\r\nOHIO|||"},
    {"PackedAllParts", "Source Subfields", "Bible", "Book", "", "", false,
     "Source#, Info\r\n11, 'Bible, c Bible', 'Book, c Book'\r\n\r\n", "Changed fields=1\r\n", "m", "INFO",
     "a$!&Book$!&c Book$!&|"},
    {"PackedOnePartWithoutFinalDelimiter", "Research Log Planned Note", "Bible", "Will", "", "", false,
     "RecNo, Planned Note\r\n7, 'plan Bible', 'plan Will'\r\n\r\n", "Changed fields=1\r\n", "l", "COMMENTS",
     "design$!&begun$!&progress$!&done$!&plan Will"},
    {"FilePathsKeepBackslashesThroughTheChain", "External Exhibit File Paths", "C:\\old", "D:\\new\\n", "", "",
     false,
     "Search #1\r\nExhibit Topic, Image Exhibit Path\r\nFarm, 'C:\\old\\farm.jpg', 'D:\\new\\n\\farm.jpg'\r\n\r\n"
     "--------------------------------\r\nSearch #2\r\nExhibit Topic, Text Exhibit Path\r\n"
     "Farm, 'C:\\old\\farm.txt', 'D:\\new\\n\\farm.txt'\r\n\r\n",
     "Records=4\r\nChanged fields=2\r\n", "i", "TFILENAME", "D:\\new\\n\\farm.txt"},
    {"ChainFindAll", "Source - All Fields", "Bible", nullptr, "", "", false,
     "Search #1\r\nSource#, Abbreviation\r\n11, 'Old Bible'\r\n\r\n--------------\r\nSearch #2\r\n"
     "Source#, Title\r\n11, 'The Old Bible'\r\n\r\n-------------\r\nSearch #3\r\nSource#, Memo\r\n"
     "12, 'Bible pages'\r\n\r\n-------------\r\nSearch #4\r\nSource#, Info\r\n11, 'Bible, c Bible'\r\n\r\n",
     "Records=8\r\nRecords with target=4\r\n", "m", "TITLE", "The Old Bible|Census of 1880"},
    {"CharacterFieldCutShowsWhatIsStored", "Source Abbreviation", "Census", "Census of the United States of "
     "America taken in 1880 by the bureau", "", "", false,
     "Source#, Abbreviation\r\n12, 'Census', 'Census of the United States of America taken in 18' - TRUNCATED"
     "\r\n\r\n", "Changed fields=1\r\n", "m", "ABBREV", "Old Bible|Census of the United States of America taken in 18"},
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

// A real main window on a project built from a description, its Find and
// Replace panel driven through its controls.
class FindAndReplacePanel : public AppFixture
{
  protected:
    QString folder;
    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;

    // Boxes a run shows are closed and kept, so a failing run ends.
    QStringList boxes;
    QTimer boxCloser;

    void buildAndOpen(const QString& text)
    {
        QObject::connect(&boxCloser, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxes << box->windowTitle() + QStringLiteral(": ") + Module1::LastErrorText;
                box->close();
            }
        });
        boxCloser.start(10);
        folder = path(QStringLiteral("fr"));
        const ProjectDescription description = ProjectDescription::parse(text);
        ProjectBuilder::build(description, folder);
        open(ProjectBuilder::projectFile(description, folder));
    }

    void open(const QString& projectFile)
    {
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        auto fake = std::make_unique<FakeQuestions>();
        questions = fake.get();
        window->setQuestions(std::move(fake));
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(projectFile));
        window->ShowToolFrame(9);
    }

    void TearDown() override
    {
        Log::Instance().hide();
        window.reset();
        AppFixture::TearDown();
    }

    template <class T> T* get(const char* name) const
    {
        return qobject_cast<T*>(window->Frames->Control(QString::fromLatin1(name)));
    }

    // Sets the panel as a user would and presses the button; the log.
    QString run(const RunCase& c)
    {
        auto* fields = get<QComboBox>("cmbFindReplaceField");
        auto* replaceAll = get<QPushButton>("cmdFindOrReplace(0)");
        auto* findAll = get<QPushButton>("cmdFindOrReplace(1)");
        fields->setCurrentIndex(fields->findText(QString::fromLatin1(c.field)));
        EXPECT_GT(fields->currentIndex(), 0) << c.field;
        EXPECT_FALSE(replaceAll->isEnabled()) << "enabled without a find text";
        get<QLineEdit>("txtFind")->setText(QString::fromLatin1(c.find));
        get<QLineEdit>("txtReplace")->setText(c.replace ? QString::fromLatin1(c.replace) : QString());
        const QString boxes = QString::fromLatin1(c.boxes);
        get<QCheckBox>("chkWholeFieldMatch")->setChecked(boxes.contains('W'));
        get<QCheckBox>("chkUsePattern")->setChecked(boxes.contains('P'));
        get<QCheckBox>("chkMatchCase")->setChecked(boxes.contains('C'));
        get<QCheckBox>("chkWholeWord")->setChecked(boxes.contains('O'));
        get<QCheckBox>("chkFRConvertDate")->setChecked(!boxes.contains('n'));
        get<QCheckBox>("chkFRCopytoSortDate")->setChecked(!boxes.contains('s'));
        if (*c.tag) {
            auto* events = get<QComboBox>("cmbFREventTags");
            QComboBox* tags = events->isHidden() ? get<QComboBox>("cmbFRNameTags") : events;
            EXPECT_FALSE(tags->isHidden());
            tags->setCurrentIndex(tags->findText(QString::fromLatin1(c.tag)));
            EXPECT_GT(tags->currentIndex(), 0) << c.tag;
        }
        window->Frames->chkLogOnly->setChecked(c.logOnly);
        EXPECT_TRUE(replaceAll->isEnabled());
        EXPECT_TRUE(findAll->isEnabled());
        (c.replace ? replaceAll : findAll)->click();
        return lastLog();
    }

    QString lastLog() const
    {
        QDir logs(window->LogsFolder);
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
        if (names.isEmpty())
            return QString();
        QFile log(logs.filePath(names.first()));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return Windows1252::decode(log.readAll());
    }

    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> all;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all[f.fileName()] = f.readAll();
        }
        return all;
    }

    // One field of every record as Perl's XBase module reads it, trailing
    // blanks cut, deleted records left out.
    QString readBack(const QString& prefix, const char* suffix, const char* column) const
    {
        static const char* script = R"(use XBase;
my $t = XBase->new(shift) or die XBase->errstr;
my $f = shift;
my @out;
for my $i (0 .. $t->last_record) {
  my ($del, $v) = $t->get_record($i, $f);
  next if $del;
  $v = '' unless defined $v;
  $v =~ s/ +$//;
  push @out, $v;
}
print join('|', @out);)";
        QProcess perl;
        perl.start(QStringLiteral("perl"),
                   {QStringLiteral("-e"), QString::fromLatin1(script),
                    QDir(folder).filePath(prefix + QString::fromLatin1(suffix) + QStringLiteral(".dbf")),
                    QString::fromLatin1(column)});
        perl.waitForFinished();
        EXPECT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().constData();
        return QString::fromLatin1(perl.readAllStandardOutput());
    }

    // Runs the case and checks its log, its files and the field read back.
    void runAndCheck(const RunCase& c, const QString& prefix)
    {
        const auto before = files();
        const QString log = run(c);
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.lines))) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.counts))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("  Field: ") + QString::fromLatin1(c.field) + "\r\n"));
        // The whole-word line names its box as the other boxes do, or is
        // <na> under pattern matching.
        const QString ticked = QString::fromLatin1(c.boxes);
        const QString wholeWord = ticked.contains('P')   ? QStringLiteral("Find Whole Word Only: <na>")
                                  : ticked.contains('O') ? QStringLiteral("Find whole word only: Checked")
                                                         : QStringLiteral("Find whole word only: Unchecked");
        EXPECT_TRUE(
            log.contains(QStringLiteral("  Match case: ") +
                         (ticked.contains('C') ? QStringLiteral("Checked") : QStringLiteral("Unchecked")) +
                         QStringLiteral("\r\n  ") + wholeWord + QStringLiteral("\r\n")))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("*ERROR*"))) << log.toStdString();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        if (c.logOnly || !c.replace) {
            EXPECT_EQ(files(), before) << "a run that writes nothing changed a file";
        }
        EXPECT_EQ(readBack(prefix, c.table, c.column), QString::fromLatin1(c.after));
        EXPECT_TRUE(window->isEnabled());
    }
};

class FindAndReplacePanelTest : public FindAndReplacePanel, public ::testing::WithParamInterface<RunCase>
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        buildAndOpen(QString::fromUtf8(kProject));
    }
};

TEST_P(FindAndReplacePanelTest, RunsAsLogged)
{
    runAndCheck(GetParam(), QStringLiteral("Fr"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FindAndReplacePanelTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same panel on the older structures: no data sets before 5, source
// reference numbers, video paths and the witness memo from 5, the citation
// memo and the exhibit caption from 6. %1 is the version, %2 and %3 the
// fields that only structure 6 has.
const char* kOlderProject = R"(prefix: Fo
version: %1
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Hartley | NDate=1850-03-12 | NNote=born in Ohio
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Brandt | NDate=0abt spring 1851 | NNote=Ohio
NPer=2 | AlType=Name-Marr | Given=Mary | Surname=Hartley | NNote=ohio too
[g]
EType=Birth | Per1=1 | EDate=0spring 1850 | EFoot=Ohio
EType=Death | Per1=2 | EDate=0spring 1850 | EFoot=ohio river
[m]
MAJNUM=1 | ABBREV=Census | TITLE=Census of 1880 | INFO=a$!&Bible$!&
[s]
SType=E | RefRec=1 | MajSource=1 | SubSource=page 12%2
[i]
XName=Farm | IFilename=C:\old\farm.jpg | Descript=old farm | RlType=_ | RlNum=1 | RlPer1=1%3
[l]
RlType=_ | RlNum=7 | Task=Find the Bible | Comments=design$!&begun$!&progress$!&done$!&plan Bible$!&
)";

struct OlderCase {
    const char* versions; // the structures the case runs on, of "4.0d", "5.0" and "6.0"
    RunCase run;
};

const OlderCase kOlderCases[] = {
    {"4.0d 5.0 6.0",
     {"DatesConverted", "Name Date (All)", "18", "19", "", "", false,
      "ID, Name Date\r\n#1, '12 Mar 1850', '12 Mar 1950' (R)\r\n#2, 'abt spring 1851', 'abt spring 1951' "
      "(I)\r\n\r\n",
      "Records=3\r\nChanged fields=2\r\nConverted dates=1\r\n", "n", "NDATE",
      "119500312030000000000|0abt spring 1951|"}},
    {"4.0d 5.0 6.0",
     {"IrregularToSortDateInOneTag", "Event Date (Irregular only)", "spring ", "", "", "Birth", false,
      "P1, Event Date\r\n#1, 'spring 1850', '1850' (R)\r\n\r\n",
      "Records=2\r\nBirth records=1\r\nChanged fields=1\r\nConverted dates=1\r\n", "g", "SRTDATE",
      "118500000030000000000|"}},
    {"4.0d 5.0 6.0",
     {"NameTagAndWholeWord", "Name Memo", "ohio", "Iowa", "O", "Name-Marr", false,
      "ID, Name Memo\r\n#2, 'ohio too', 'Iowa too'\r\n\r\n",
      "Records=3\r\nName-Marr records=1\r\nChanged fields=1\r\n", "n", "NNOTE",
      "born in Ohio|Ohio|Iowa too"}},
    {"4.0d 5.0 6.0",
     {"CitationDetailWholeField", "Citation Detail", "page 12", "p. 12", "W", "", false,
      "Source#, CD\r\n1, 'page 12', 'p. 12'\r\n\r\n", "Records=1\r\nChanged fields=1\r\n", "s", "SUBSOURCE",
      "p. 12"}},
    {"4.0d 5.0 6.0",
     {"PackedOnePart", "Research Log Planned Note", "Bible", "Will", "", "", false,
      "RecNo, Planned Note\r\n7, 'plan Bible', 'plan Will'\r\n\r\n", "Changed fields=1\r\n", "l", "COMMENTS",
      "design$!&begun$!&progress$!&done$!&plan Will"}},
    {"4.0d 5.0 6.0",
     {"ExhibitFindAll", "Exhibit Description", "farm", nullptr, "", "", false,
      "Exhibit Topic, Description\r\nFarm, 'old farm'\r\n\r\n", "Records=1\r\nRecords with target=1\r\n", "i",
      "DESCRIPT", "old farm"}},
    {"5.0 6.0",
     {"SourceChainFindAll", "Source - All Fields", "Census", nullptr, "", "", false,
      "Search #1\r\nSource#, Abbreviation\r\n1, 'Census'\r\n\r\n--------------\r\nSearch #2\r\n"
      "Source#, Title\r\n1, 'Census of 1880'\r\n\r\n-------------\r\nSearch #3\r\nSource#, Memo\r\n\r\n"
      "-------------\r\nSearch #4\r\nSource#, Info\r\n\r\n",
      "Records=4\r\nRecords with target=2\r\n", "m", "TITLE", "Census of 1880"}},
    {"5.0 6.0",
     {"FilePathChain", "External Exhibit File Paths", "C:\\old", "D:\\new\\n", "", "", false,
      "Search #1\r\nExhibit Topic, Image Exhibit Path\r\nFarm, 'C:\\old\\farm.jpg', "
      "'D:\\new\\n\\farm.jpg'\r\n\r\n",
      "Records=4\r\nChanged fields=1\r\n", "i", "IFILENAME", "D:\\new\\n\\farm.jpg"}},
    {"6.0",
     {"CitationMemo", "Citation Memo", "copy", "original", "", "", false,
      "Source#, CM\r\n1, 'seen copy', 'seen original'\r\n\r\n", "Changed fields=1\r\n", "s", "CITMEMO",
      "seen original"}},
    {"6.0",
     {"ExhibitCaption", "Exhibit Caption", "farm", "barn", "", "", false,
      "Exhibit Topic, Caption\r\nFarm, 'the farm', 'the barn'\r\n\r\n", "Changed fields=1\r\n", "i",
      "CAPTION", "the barn"}},
};

struct OlderRun {
    const char* version;
    RunCase run;
};

void PrintTo(const OlderRun& r, std::ostream* out)
{
    *out << r.version << ' ' << r.run.name;
}

std::vector<OlderRun> olderRuns()
{
    std::vector<OlderRun> runs;
    for (const char* version : {"4.0d", "5.0", "6.0"})
        for (const OlderCase& c : kOlderCases)
            if (QString::fromLatin1(c.versions).split(QLatin1Char(' ')).contains(QLatin1String(version)))
                runs.push_back({version, c.run});
    return runs;
}

class FindAndReplaceOlderStructureTest : public FindAndReplacePanel,
                                         public ::testing::WithParamInterface<OlderRun>
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        const bool v6 = QLatin1String(GetParam().version) == QLatin1String("6.0");
        buildAndOpen(QString::fromUtf8(kOlderProject)
                         .arg(QLatin1String(GetParam().version),
                              v6 ? QStringLiteral(" | CitMemo=seen copy") : QString(),
                              v6 ? QStringLiteral(" | Caption=the farm") : QString()));
    }
};

TEST_P(FindAndReplaceOlderStructureTest, RunsAsLogged)
{
    runAndCheck(GetParam().run, QStringLiteral("Fo"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FindAndReplaceOlderStructureTest, ::testing::ValuesIn(olderRuns()),
                         [](const auto& info) {
                             std::string version = info.param.version;
                             std::replace(version.begin(), version.end(), '.', '_');
                             return "V" + version + "_" + info.param.run.name;
                         });

// Before structure 5 the exhibit table has no video path: the file-path
// chain stops at that field before its first search writes, not half done.
class FindAndReplaceChainCheckTest : public FindAndReplacePanel
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        buildAndOpen(QString::fromUtf8(kOlderProject).arg(QStringLiteral("4.0d"), QString(), QString()));
    }
};

TEST_F(FindAndReplaceChainCheckTest, AChainWithAMissingFieldWritesNothing)
{
    const auto before = files();
    RunCase c = {"FilePathChain", "External Exhibit File Paths", "C:\\old", "D:\\new", "", "", false,
                 "", "", "i", "IFILENAME", "C:\\old\\farm.jpg"};
    const QString log = run(c);
    EXPECT_TRUE(log.contains(QStringLiteral("*ERROR*"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("VFILENAME"), Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("'D:\\new"))) << log.toStdString();
    EXPECT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(readBack(QStringLiteral("Fo"), c.table, c.column), QString::fromLatin1(c.after));
}

} // namespace
