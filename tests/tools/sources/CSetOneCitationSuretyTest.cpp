#include "tools/sources/CSetOneCitationSurety.h"

#include "tests/tools/sources/CitationToolsFixture.h"

#include <gtest/gtest.h>

using namespace CitationToolsFixture;

namespace
{

// The surety fields, "." for a blank, as python3-dbf reads them: citations
// 1, 2, 5, 8, 12; event 1 and 2; links 1 and 3; name 3.
QString sureties(const QString& folder)
{
    return readWithPythonDbf(
               folder,
               QStringLiteral(
                   "def c(v): return (v or ' ').strip() or '.'\n"
                   "def t(n): x=dbf.Table(d+'/Cit'+n+'.dbf'); x.open(); return x\n"
                   "s=t('s'); g=t('g'); f=t('f'); n=t('n')\n"
                   "out=[]\n"
                   "for i in (0,1,4,7,11): r=s[i]; out.append('s'+str(i+1)+':'+''.join(c(r[k]) for k in "
                   "('snsure','sssure','sdsure','spsure','sfsure')))\n"
                   "for i in (0,1): r=g[i]; out.append('g'+str(i+1)+':'+''.join(c(r[k]) for k in "
                   "('ensure','essure','edsure','epsure','efsure')))\n"
                   "for i in (0,2): r=f[i]; out.append('f'+str(i+1)+':'+c(r.psure)+c(r.fsure))\n"
                   "r=n[2]; out.append('n3:'+c(r.nsure)+c(r.dsure)+c(r.fsure))\n"
                   "print(' '.join(out))"))
        .trimmed();
}

const QString kUntouched =
    QStringLiteral("s1:..... s2:2...0 s5:..... s8:..... s12:3.... g1:..... g2:..... f1:.. f3:.. n3:...");

class CSetOneCitationSuretyTest : public ::testing::TestWithParam<bool>
{
  protected:
    bool v8 = GetParam();
    FakeWindow w;

    void SetUp() override { ASSERT_TRUE(w.open(project(v8))); }

    CSetOneCitationSurety::Options options(int majNum, bool blankOnly)
    {
        CSetOneCitationSurety::Options o;
        o.SourceNumber = QString::number(sourceRef(v8, majNum));
        o.Surety = QStringLiteral("1");
        o.BlankOnly = blankOnly;
        return o;
    }
    // Tag type names are cut to 10 characters in 4.0d.
    QString tag(const QString& name) const { return v8 ? name : name.left(10); }
};

TEST_P(CSetOneCitationSuretyTest, BlankOnlySetsTheTagsCitedOnceByTheSource)
{
    const QString n = QString::number(sourceRef(v8, 1));
    const Files before = snapshot(w.folder());
    CSetOneCitationSurety tool(w);
    ASSERT_TRUE(tool.Run(options(1, true)));
    EXPECT_TRUE(w.errors.empty());
    EXPECT_TRUE(w.questions.asked.isEmpty()); // no confirmation

    const QStringList lines = w.logLines();
    const qsizetype at = lines.indexOf(QStringLiteral("Options:"));
    EXPECT_EQ(lines.mid(at, 6),
              (QStringList{"Options:", "  Source#: " + n + " Deaths", "  Surety: 1",
                           "  Change All Blank Surety Only: True", "", "Source#, New Surety, Context"}));
    // Cited once: the birth (principal, date, place), the father link
    // (parent and child, memo), the married name (date); the death is cited
    // by two sources and the mother link twice; the marriage's citation is
    // not blank; the deleted birth has no positions.
    const QStringList walk = walkLines(w, QStringLiteral("Source#, New Surety, Context"));
    ASSERT_EQ(walk.size(), 3);
    EXPECT_TRUE(walk[0].startsWith(n + ", [1.11.], Event: Birth ")) << walk[0].toStdString();
    EXPECT_TRUE(walk[0].endsWith(", Tom Hart (#13)")) << walk[0].toStdString();
    EXPECT_EQ(walk[1], n + ", [1...1], Relationship: " + tag("Father-Biological") +
                           ", Parent: John Hart (#11), Child: Tom Hart (#13)");
    EXPECT_TRUE(walk[2].startsWith(n + ", [1.1..], Name: Name-Marr ")) << walk[2].toStdString();
    EXPECT_TRUE(walk[2].endsWith(" Mary Hart, Mary Ames (#12)")) << walk[2].toStdString();
    EXPECT_EQ(countLines(w), (QStringList{"Citations=11", "Citations to source " + n + "=8",
                                          "All Blank Surety=4", "Citations changed=3"}));
    EXPECT_TRUE(w.changesReported);

    // Citations get the positions that are set; the tags all five, "." as
    // a blank.
    EXPECT_EQ(sureties(w.folder()),
              "s1:1.11. s2:2...0 s5:1...1 s8:1.1.. s12:3.... g1:1.11. g2:..... f1:11 f3:.. n3:11.");
    for (const QString& file : changedFiles(before, snapshot(w.folder()))) {
        const QString f = file.toLower();
        EXPECT_TRUE(f == "cits.dbf" || f == "citg.dbf" || f == "citf.dbf" || f == "citn.dbf")
            << f.toStdString();
    }
}

TEST_P(CSetOneCitationSuretyTest, WithoutBlankOnlyTheMissingPositionsKeepTheirCitationValues)
{
    const QString n = QString::number(sourceRef(v8, 2));
    CSetOneCitationSurety::Options o = options(2, false);
    o.Surety = QStringLiteral("-");
    ASSERT_TRUE(CSetOneCitationSurety(w).Run(o));
    // The link without child: only its memo position; the citation keeps its
    // first position, the link's own first position becomes blank.
    EXPECT_EQ(walkLines(w, QStringLiteral("Source#, New Surety, Context")),
              QStringList{n + ", [....-], Relationship: " + tag("Mother-Biological") +
                          ", Parent: Mary Ames (#12)"});
    EXPECT_EQ(countLines(w), (QStringList{"Citations=11", "Citations to source " + n + "=2",
                                          "All Blank Surety=0", "Citations changed=1"}));
    EXPECT_EQ(sureties(w.folder()),
              "s1:..... s2:2...0 s5:..... s8:..... s12:3...- g1:..... g2:..... f1:.. f3:.- n3:...");

    // Blank only: the same citation is counted to the source and skipped.
    FakeWindow other;
    ASSERT_TRUE(other.open(project(v8)));
    CSetOneCitationSurety tool(other);
    ASSERT_TRUE(tool.Run(options(2, true)));
    EXPECT_EQ(tool.CitationsToSource, 2);
    EXPECT_EQ(tool.Changed, 0);
    EXPECT_FALSE(other.changesReported);
    EXPECT_EQ(sureties(other.folder()), kUntouched);
}

TEST_P(CSetOneCitationSuretyTest, LogOnlyLogsTheSameAndWritesNoByte)
{
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    CSetOneCitationSurety tool(w);
    CSetOneCitationSurety::Options o = options(1, false);
    ASSERT_TRUE(tool.Run(o));
    // The marriage's citation joins in: everything its event has.
    const QStringList walk = walkLines(w, QStringLiteral("Source#, New Surety, Context"));
    ASSERT_EQ(walk.size(), 4);
    EXPECT_TRUE(walk[1].contains("[11111], Event: Marriage ")) << walk[1].toStdString();
    EXPECT_TRUE(walk[1].endsWith(", John Hart (#11), Mary Ames (#12)")) << walk[1].toStdString();
    EXPECT_EQ(tool.Changed, 4);
    EXPECT_TRUE(w.changesReported);
    EXPECT_EQ(snapshot(w.folder()), before);
}

// A number that names no source would otherwise select the citations whose
// source is gone (MajSource 0): it is refused before the log.
TEST_P(CSetOneCitationSuretyTest, ANumberThatNamesNoSourceIsRefused)
{
    const Files before = snapshot(w.folder());
    QStringList numbers = {"999", "0"};
    if (v8)
        numbers << "103"; // of the other data set
    for (const QString& number : numbers) {
        w.questions.asked.clear();
        // An error box with OK and Cancel; OK ends the run as Cancel does.
        w.questions.answers = {IUserQuestions::OK};
        CSetOneCitationSurety::Options o;
        o.SourceNumber = number;
        EXPECT_FALSE(CSetOneCitationSurety(w).Run(o));
        EXPECT_EQ(w.questions.asked, QStringList{"[error, OK Cancel] Invalid source number: " + number});
    }
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
    EXPECT_EQ(snapshot(w.folder()), before);
}

INSTANTIATE_TEST_SUITE_P(Structures, CSetOneCitationSuretyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "v8" : "v4"; });

} // namespace
