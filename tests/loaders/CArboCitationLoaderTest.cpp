#include "LoaderFixture.h"

#include "core/ArbouError.h"
#include "core/CSetLong.h"
#include "core/CSetLongSequence.h"
#include "loaders/CArboCitationLoader.h"
#include "platform/xbase/CodeBase.h"

#include <QFile>

#include <array>
#include <functional>

namespace
{

// Event 5 has four citations of its data set (one excluded, one of a source
// that does not exist), besides a deleted one, one of another data set and a
// name citation of the same number. Source 3 belongs to the other data set.
const char* kCitations = R"(
[m]
MAJNUM=1 | ABBREV=Census | TITLE= 1851 Census  | DEFSURE=3
MAJNUM=2 | ABBREV=Bible | TEXT=Family bible
MAJNUM=3 | ABBREV=Elsewhere | {other}
[s]
SType=E | RefRec=5 | MajSource=1 | SNSure=1 | SDSure=- | SubSource=p. 12\|\|line 4
SType=E | RefRec=5 | MajSource=2 | SNSure=3 | SDSure=0 | Exclude=T
SType=E | RefRec=5 | MajSource=1 | SDSure=0
SType=N | RefRec=5 | MajSource=2 | SFSure=2
deleted | SType=E | RefRec=5 | MajSource=2 | SNSure=9
SType=E | RefRec=5 | MajSource=2 | SSSure=3 | {other}
SType=E | RefRec=5 | MajSource=9
SType=E | RefRec=6 | MajSource=1
)";

} // namespace

class CArboCitationLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        db = openProject(QString::fromLatin1(kCitations));
        citations.OpenTable(*db);
    }

    // The sources of the record's citations as the walk gives them.
    std::vector<qint32> walk(const QString& recType, qint32 recNum)
    {
        std::vector<qint32> seen;
        citations.GoToTop(recType, recNum);
        while (citations.GetNextCitation())
            seen.push_back(citations.MajNum);
        return seen;
    }

    std::unique_ptr<CArboDB> db;
    CArboCitationLoader citations;
};

TEST_P(CArboCitationLoaderTest, WalkPassesOverOtherRecordsAndMissingSources)
{
    EXPECT_EQ(walk("E", 5), (std::vector<qint32>{1, 2, 1}));
    EXPECT_EQ(walk("N", 5), (std::vector<qint32>{2}));
    EXPECT_EQ(walk("E", 6), (std::vector<qint32>{1}));
    EXPECT_TRUE(walk("E", 7).empty());

    citations.setSkipExcluded(true);
    EXPECT_EQ(walk("E", 5), (std::vector<qint32>{1, 1}));

    citations.GoToTop("E", 5);
    ASSERT_TRUE(citations.GetNextCitation());
    EXPECT_EQ(citations.rType, "E");
    EXPECT_EQ(citations.RefRec, 5);
    EXPECT_EQ(citations.SubSource, "p. 12||line 4");
    EXPECT_EQ(citations.SNSure, "1");
    EXPECT_EQ(citations.SSSure, "");
    EXPECT_EQ(citations.Abbrev, "Census");
    EXPECT_EQ(citations.Title, "1851 Census");
    EXPECT_EQ(citations.DefSure, "3    ");
    EXPECT_EQ(citations.Ref_ID, 1);
    EXPECT_EQ(citations.sRecNo, 1);
    EXPECT_EQ(citations.SuretyString(), "1.-..");

    // Without the source the missing one is returned too.
    citations.setSkipExcluded(false);
    citations.GoToTop("E", 5);
    std::vector<qint32> sources;
    while (citations.GetNextCitationNoSource()) {
        EXPECT_EQ(citations.MajNum, 0);
        sources.push_back(citations.MajSource);
    }
    EXPECT_EQ(sources, (std::vector<qint32>{1, 2, 1, 9}));
}

TEST_P(CArboCitationLoaderTest, ASourceRowThatIsLiveWinsOverADeletedOne)
{
    auto other = makeDb();
    other->SetProjectFile(build(describe(QStringLiteral("[m]\ndeleted | MAJNUM=1 | ABBREV=Dead\n"
                                                        "MAJNUM=1 | ABBREV=Alive\n"
                                                        "[s]\nSType=E | RefRec=8 | MajSource=1\n")),
                                QStringLiteral("q")));
    ASSERT_TRUE(other->OpenProject());
    other->DSID = 1;
    CArboCitationLoader loader;
    loader.OpenTable(*other);
    loader.GoToTop("E", 8);
    ASSERT_TRUE(loader.GetNextCitation());
    EXPECT_EQ(loader.Abbrev, "Alive");
}

TEST_P(CArboCitationLoaderTest, ADamagedElementTableIsShownAndTheRestOpens)
{
    db->CloseAllTables();
    QFile u(QDir(folder()).filePath(QStringLiteral("Ldu.dbf")));
    ASSERT_TRUE(u.open(QIODevice::ReadWrite));
    ASSERT_TRUE(u.resize(12));
    u.close();

    shown.clear();
    CArboCitationLoader reopened;
    reopened.OpenTable(*db);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].description().contains(QStringLiteral("Ldu"), Qt::CaseInsensitive))
        << shown[0].description().toStdString();
    EXPECT_EQ(reopened.MaxElementGroup(), 0);
    reopened.GoToTop("E", 6);
    ASSERT_TRUE(reopened.GetNextCitation());
    EXPECT_EQ(reopened.Abbrev, "Census");
    EXPECT_EQ(code4errorCode(db->cb, 0), 0);
}

TEST_P(CArboCitationLoaderTest, CountsIncludeExcludedCitations)
{
    EXPECT_EQ(citations.CitationCount("E", 5), 4);
    EXPECT_EQ(citations.CitationCount("N", 5), 1);
    EXPECT_EQ(citations.CitationCount("N", 6), 0);

    const CSetLong cited = citations.CitedSources("E", 5);
    ASSERT_EQ(cited.Count(), 3);
    EXPECT_EQ(cited.Item(0), 1);
    EXPECT_EQ(cited.Item(1), 2);
    EXPECT_EQ(cited.Item(2), 9);

    EXPECT_EQ(citations.BestSurety("E", 5), "3 0  ");
    EXPECT_EQ(citations.BestSurety("N", 5), "    2");
    EXPECT_EQ(citations.BestSurety("E", 7), "     ");

    const CSetLongSequence list = citations.GetCitationList("E", 5);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(0), 1);
    EXPECT_EQ(list.Item(3), 7);
    citations.setSkipExcluded(true);
    EXPECT_EQ(citations.GetCitationList("E", 5).Count(), 3);
}

TEST_P(CArboCitationLoaderTest, DeleteMarksOnlyTheRecordsCitations)
{
    EXPECT_EQ(citations.DeleteCitations("E", 5), 4);
    EXPECT_EQ(citations.CitationCount("E", 5), 0);
    EXPECT_EQ(citations.CitationCount("N", 5), 1);
    db->CloseAllTables();

    QStringList deleted;
    for (const QString& row : readTable(QStringLiteral("s"), {"SType", "RefRec"}))
        deleted << row.left(1);
    // The other data set's row is deleted already in older projects.
    const QString other = current() ? QStringLiteral("0") : QStringLiteral("1");
    EXPECT_EQ(deleted, (QStringList{"1", "1", "1", "0", "1", other, "1", "0"}));
}

TEST_P(CArboCitationLoaderTest, LoadsByRecordNumberAndSourcesAlone)
{
    ASSERT_TRUE(citations.LoadCitation(2));
    EXPECT_TRUE(citations.Excluded);
    EXPECT_EQ(citations.Abbrev, "Bible");
    EXPECT_EQ(citations.Text, "Family bible");
    // The citation is loaded, its source is missing.
    EXPECT_FALSE(citations.LoadCitation(7));
    EXPECT_EQ(citations.MajSource, 9);
    EXPECT_FALSE(citations.LoadCitation(0));
    EXPECT_FALSE(citations.LoadCitation(100));

    ASSERT_TRUE(citations.LoadCitation(1));
    ASSERT_TRUE(citations.LoadSource(2));
    EXPECT_EQ(citations.SubSource, "");
    EXPECT_EQ(citations.SNSure, "");
    EXPECT_EQ(citations.MajSource, 0);
    EXPECT_FALSE(citations.Excluded);
    EXPECT_EQ(citations.Abbrev, "Bible");

    EXPECT_FALSE(citations.LoadSource(3));
    EXPECT_FALSE(citations.LoadSource(4));
    EXPECT_EQ(citations.Abbrev, "Bible");
    ASSERT_TRUE(citations.LoadSourceByRefID(1));
    EXPECT_EQ(citations.Abbrev, "Census");
    EXPECT_EQ(citations.DSID, current() ? 1 : 0);
}

TEST_P(CArboCitationLoaderTest, ASourceWrittenSinceItWasLoadedIsReadAgain)
{
    // Citations 1 and 3 cite source 1; the source changes through another
    // handle on its table between the loads.
    ASSERT_TRUE(citations.LoadCitation(1));
    EXPECT_EQ(citations.Title, "1851 Census");
    db->OpenTable(QStringLiteral("M"), QStringLiteral("mm"));
    DATA4* m = db->GetTable(QStringLiteral("mm"));
    const auto change = [&](const std::function<int()>& write) {
        ASSERT_EQ(d4go(m, 1), 0);
        ASSERT_EQ(write(), 0);
        ASSERT_EQ(d4flush(m), 0);
    };
    change([&] {
        return CodeBase::AssignField(db->GetField(QStringLiteral("mm.TITLE")), QStringLiteral("1861 Census"));
    });
    ASSERT_TRUE(citations.LoadCitation(3));
    EXPECT_EQ(citations.Title, "1861 Census");
    EXPECT_EQ(citations.Abbrev, "Census");
    // Another source between two loads of the same one.
    ASSERT_TRUE(citations.LoadCitation(2));
    EXPECT_EQ(citations.Abbrev, "Bible");
    ASSERT_TRUE(citations.LoadCitation(1));
    EXPECT_EQ(citations.Title, "1861 Census");

    // The walk reads the changed row too.
    change([&] {
        return CodeBase::AssignField(db->GetField(QStringLiteral("mm.ABBREV")), QStringLiteral("Census 2"));
    });
    citations.GoToTop(QStringLiteral("E"), 5);
    ASSERT_TRUE(citations.GetNextCitation());
    EXPECT_EQ(citations.Abbrev, "Census 2");
    // A source deleted since is no longer found.
    change([&] { return d4delete(m); });
    EXPECT_FALSE(citations.LoadCitation(3));
    db->CloseTable(QStringLiteral("mm"));
}

TEST_P(CArboCitationLoaderTest, BriefWalkFindsWhatTheFullWalkFinds)
{
    const auto walkBoth = [&](const QString& recType, qint32 recNum) {
        std::vector<std::array<qint32, 5>> full, brief;
        citations.GoToTop(recType, recNum);
        while (citations.GetNextCitation())
            full.push_back({citations.RefRec, citations.MajSource, citations.sRecNo, citations.MajNum,
                            citations.Ref_ID});
        citations.GoToTop(recType, recNum);
        while (citations.GetNextCitationBrief())
            brief.push_back({citations.RefRec, citations.MajSource, citations.sRecNo, citations.MajNum,
                             citations.Ref_ID});
        EXPECT_EQ(brief, full) << qPrintable(recType) << recNum;
        return brief.size();
    };
    for (const bool skip : {false, true}) {
        citations.setSkipExcluded(skip);
        EXPECT_EQ(walkBoth("E", 5), skip ? 2u : 3u);
        EXPECT_EQ(walkBoth("N", 5), 1u);
        EXPECT_EQ(walkBoth("E", 6), 1u);
        EXPECT_EQ(walkBoth("E", 7), 0u);
        // A record type the code page cannot hold matches no row.
        EXPECT_EQ(walkBoth(QStringLiteral("\u0100"), 5), 0u);
    }
    citations.setSkipExcluded(false);

    // The sources' numbers are kept between walks only while nothing is
    // written to the source table, through whatever handle.
    db->OpenTable(QStringLiteral("M"), QStringLiteral("mm"));
    DATA4* m = db->GetTable(QStringLiteral("mm"));
    const auto change = [&](long record, const QString& field, qint32 value) {
        ASSERT_EQ(d4go(m, record), 0);
        ASSERT_EQ(f4assignLong(db->GetField(QStringLiteral("mm.") + field), value), 0);
        ASSERT_EQ(d4flush(m), 0);
    };
    // Source 2 leaves: its citations go; then it comes back.
    change(2, QStringLiteral("MAJNUM"), 12);
    EXPECT_EQ(walkBoth("E", 5), 2u);
    EXPECT_EQ(walkBoth("N", 5), 0u);
    change(2, QStringLiteral("MAJNUM"), 2);
    EXPECT_EQ(walkBoth("E", 5), 3u);
    if (current()) {
        change(1, QStringLiteral("REF_ID"), 41);
        EXPECT_EQ(walkBoth("E", 6), 1u);
        EXPECT_EQ(citations.Ref_ID, 41);
    }
    db->CloseTable(QStringLiteral("mm"));
}

TEST_P(CArboCitationLoaderTest, OnePassMeetsWhatEachRecordsBriefWalkMeets)
{
    using Row = std::array<qint32, 5>;
    const auto row = [&] {
        return Row{citations.RefRec, citations.MajSource, citations.sRecNo, citations.MajNum,
                   citations.Ref_ID};
    };
    const QStringList types = {QStringLiteral("N"), QStringLiteral("\u0100"), QStringLiteral("E")};
    for (const bool skip : {false, true}) {
        citations.setSkipExcluded(skip);
        std::array<std::vector<Row>, 3> met;
        ASSERT_TRUE(
            citations.VisitCitationsBrief(types, [&](int kind) { met[size_t(kind)].push_back(row()); }));
        size_t walked = 0;
        for (int kind = 0; kind < 3; ++kind) {
            for (const qint32 record : {5, 6, 7}) {
                std::vector<Row> brief, pass;
                citations.GoToTop(types.at(kind), record);
                while (citations.GetNextCitationBrief())
                    brief.push_back(row());
                for (const Row& r : met[size_t(kind)])
                    if (r[0] == record)
                        pass.push_back(r);
                EXPECT_EQ(pass, brief) << qPrintable(types.at(kind)) << record << skip;
                walked += brief.size();
            }
        }
        EXPECT_EQ(met[0].size() + met[1].size() + met[2].size(), walked);
        EXPECT_EQ(met[2].size(), skip ? 3u : 4u);
    }
}

TEST_P(CArboCitationLoaderTest, PartsReadAndSet)
{
    ASSERT_TRUE(citations.LoadCitation(1));
    const std::vector<std::pair<qint32, QString>> reads = {{0, "p. 12||line 4"},
                                                           {3, "1"},
                                                           {4, ""},
                                                           {5, "-"},
                                                           {8, "1"},
                                                           {9, "N"},
                                                           {10, "Census"},
                                                           {11, "1851 Census"},
                                                           {12, "1.-.."},
                                                           {17, "2"},
                                                           {18, "p. 12"},
                                                           {19, "line 4"},
                                                           {20, ""},
                                                           {27, ""},
                                                           {-1, ""}};
    for (const auto& [index, value] : reads)
        EXPECT_EQ(citations.PartValue(index), value) << "part " << index;

    citations.setPartValue(20, "x");
    EXPECT_EQ(citations.SubSource, "p. 12||line 4||x");
    citations.setPartValue(0, "p. 12||line 4");
    citations.setPartValue(22, "x");
    EXPECT_EQ(citations.SubSource, "p. 12||line 4||||||x");
    citations.setPartValue(18, "p. 13");
    EXPECT_EQ(citations.PartValue(0), "p. 13||line 4||||||x");

    citations.setPartValue(0, "a\\||b");
    EXPECT_EQ(citations.PartValue(17), "1");
    citations.setPartValue(0, "");
    EXPECT_EQ(citations.PartValue(17), "0");

    citations.setPartValue(4, "  2 or so");
    EXPECT_EQ(citations.SSSure, "2");
    citations.setPartValue(9, "Y");
    EXPECT_TRUE(citations.Excluded);
    citations.setPartValue(9, "N");
    EXPECT_FALSE(citations.Excluded);
    citations.setPartValue(8, "12");
    EXPECT_EQ(citations.Ref_ID, 12);
    citations.setPartValue(10, "ignored");
    EXPECT_EQ(citations.Abbrev, "Census");
    citations.setPartValue(14, "SMITH, John");
    EXPECT_EQ(citations.PartValue(14), "SMITH, John");
    EXPECT_EQ(citations.PartValue(13), "");
    try {
        citations.setPartValue(8, "twelve");
        ADD_FAILURE() << "a source number that is no number was taken";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 13);
    }

    ASSERT_TRUE(citations.LoadCitation(8));
    EXPECT_EQ(citations.PartValue(12), ".....");
    EXPECT_EQ(citations.SuretyString(), "");
}

LOADER_VERSIONS(CArboCitationLoaderTest);

class CArboCitationFieldsTest : public ProjectFixture
{
};

TEST_F(CArboCitationFieldsTest, CurrentProjectsReadReferenceMemoAndNumbers)
{
    auto db =
        open(QStringLiteral("version: 8.0\n[m]\nMAJNUM=4 | REF_ID=40 | ABBREV=Deeds | REMINDERS= check \n"
                            "[s]\nSType=E | RefRec=1 | MajSource=4 | RecNo=77 | CitRef= R-1  | "
                            "CitMemo= seen 1990 | Sequence=3\n"));
    db->DSID = 1;
    CArboCitationLoader citations;
    citations.OpenTable(*db);
    ASSERT_TRUE(citations.LoadCitation(1));
    EXPECT_EQ(citations.sRecNo, 77);
    EXPECT_EQ(citations.CitRef, "R-1");
    EXPECT_EQ(citations.CitMemo, "seen 1990");
    EXPECT_EQ(citations.PartValue(1), "seen 1990");
    EXPECT_EQ(citations.PartValue(2), "R-1");
    EXPECT_EQ(citations.Ref_ID, 40);
    EXPECT_EQ(citations.Reminder, "check");
    EXPECT_FALSE(citations.LoadSourceByRefID(4));
    ASSERT_TRUE(citations.LoadSourceByRefID(40));
    EXPECT_EQ(citations.CitMemo, "");
}
