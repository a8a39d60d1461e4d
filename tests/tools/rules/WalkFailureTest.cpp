// A table walk that stops on an error, not at the end of its table, fails
// the run: the error is shown and logged with the table it walked, whatever
// the tool. The walks meet either a record their index names but the table
// no longer has (a table cut short behind its index), or a change that
// cannot be stored as the walk moves off the record (a full disk).

#include "tools/events/CDeleteTagsByType.h"
#include "tools/people/CCapitalizeNames.h"
#include "tools/people/CFixNames.h"
#include "tools/rules/CChangeNameParts.h"
#include "tools/rules/CChangePlaceParts.h"
#include "tools/sources/CExcludeCitationsBySource.h"
#include "tools/sources/CSetOneCitationSurety.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxTag.h"
#include "platform/xbase/XbFile.h"
#include "tests/support/FakeWindow.h"
#include "tests/tools/rules/RuleLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Person, place and event numbers out of record order: the last record of
// each table stands in the middle of its index order.
const char* const kProject = R"(prefix: Walk
version: 8.0
[t]
Admin=99 | ETypeName=Gathering
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
Per_No=4 | Sex=M
Per_No=5 | Sex=F
Per_No=3 | Sex=M
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=JOHN_ | Surname=MACRAE
NPer=2 | AlType=Name-Std | Primary=T | Given=MARY_ | Surname=MACRAE
NPer=4 | AlType=Name-Std | Primary=T | Given=TOM_ | Surname=MACRAE
NPer=5 | AlType=Name-Std | Primary=T | Given=ANN_ | Surname=MACRAE
NPer=3 | AlType=Name-Std | Primary=T | Given=JIM_ | Surname=MACRAE
[p]
RecNo=1 | City=boston | Country=USA
RecNo=2 | City=boston | Country=USA
RecNo=4 | City=boston | Country=USA
RecNo=5 | City=boston | Country=USA
RecNo=3 | City=boston | Country=USA
[g]
RecNo=1 | EType=Gathering | Per1=1
RecNo=2 | EType=Gathering | Per1=2
RecNo=3 | EType=Gathering | Per1=4
RecNo=4 | EType=Gathering | Per1=5
RecNo=5 | EType=Gathering | Per1=3
[m]
MAJNUM=1 | ABBREV=Deaths | TITLE=Death Records | MACTIVE=T | REF_ID=101
[s]
SType=E | RefRec=1 | MajSource=1
SType=E | RefRec=2 | MajSource=1
SType=E | RefRec=3 | MajSource=1
)";

void cutLastRecordOfTable(const QString& path);

QString tableFile(const QString& folder, const QString& name)
{
    const QStringList found = QDir(folder).entryList({name}, QDir::Files | QDir::CaseSensitive);
    if (!found.isEmpty())
        return QDir(folder).filePath(found.first());
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    return {};
}

// Takes the last record off the table, header and file alike, as a copy
// cut short would have it; the production index still names the record,
// but only where the walk meets it, in the middle of a tag: an entry past
// the count at either end of a tag is what the open finds and repairs.
void cutLastRecord(const QString& path)
{
    CODE4* code = code4initVB();
    DATA4* data = d4open(code, QFile::encodeName(path).constData());
    ASSERT_NE(data, nullptr) << path.toStdString();
    const uint32_t cut = uint32_t(d4recCount(data));
    for (TAG4* tag = d4tagNext(data, nullptr); tag; tag = d4tagNext(data, tag)) {
        CdxTag& t = tag->tag().tag();
        for (bool atEnd : {true, false}) {
            CdxTag::Position pos;
            if ((atEnd ? t.last(pos) : t.first(pos)) && pos.recno() == cut) {
                const QByteArray key(reinterpret_cast<const char*>(pos.key()), t.keyLength());
                ASSERT_TRUE(t.remove(key, cut));
            }
        }
    }
    ASSERT_EQ(d4close(data), 0);
    code4initUndo(code);
    ASSERT_NO_FATAL_FAILURE(cutLastRecordOfTable(path));
}

void cutLastRecordOfTable(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    const QByteArray head = file.read(12);
    ASSERT_EQ(head.size(), 12);
    const quint32 records = qFromLittleEndian<quint32>(head.constData() + 4);
    const quint16 headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
    const quint16 recordLength = qFromLittleEndian<quint16>(head.constData() + 10);
    ASSERT_GT(records, 1u);
    char count[4];
    qToLittleEndian<quint32>(records - 1, count);
    file.seek(4);
    file.write(count, 4);
    ASSERT_TRUE(file.resize(qint64(headerLength) + qint64(records - 1) * recordLength));
    file.seek(file.size());
    file.write("\x1a", 1);
}

qint32 tagNumber(CArboTagTypes& tags, const QString& name)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagName(n).trimmed() == name)
            return n;
    }
    return 0;
}

struct Case {
    const char* tool;
    // The table file cut short; none for a failing write instead.
    const char* cutTable;
    // The table the error names.
    const char* table;
    std::function<void(FakeWindow&)> run;
};

class WalkFailureTest : public ::testing::TestWithParam<Case>
{
  protected:
    void TearDown() override { XbFile::setWriteHook({}); }
};

TEST_P(WalkFailureTest, RunFailsNamingTheTable)
{
    const Case& c = GetParam();
    FakeWindow w;
    ASSERT_TRUE(w.open(QString::fromLatin1(kProject)));
    w.questions.answers = {IUserQuestions::OK};
    if (c.cutTable) {
        const QString path = tableFile(w.folder(), QString::fromLatin1(c.cutTable));
        ASSERT_FALSE(path.isEmpty()) << c.cutTable;
        cutLastRecord(path);
    } else {
        // The first store into the citation table fails, as on a full disk;
        // later ones go through.
        bool failed = false;
        XbFile::setWriteHook([&failed](const QString& path, qint64, qint64 length) {
            if (failed || length < 0 ||
                !QFileInfo(path).fileName().endsWith(QStringLiteral("s.dbf"), Qt::CaseInsensitive))
                return true;
            failed = true;
            return false;
        });
    }

    c.run(w);
    XbFile::setWriteHook({});

    ASSERT_FALSE(w.errors.empty()) << c.tool << ": the run was reported as finished\n"
                                   << w.logText.toStdString();
    const QString text = w.errors.front().description();
    EXPECT_TRUE(text.contains(QStringLiteral("walking the ") + QLatin1String(c.table))) << text.toStdString();
    EXPECT_TRUE(w.logText.contains(QStringLiteral("*ERROR*"))) << w.logText.toStdString();
}

const QString kNameRules = ruleText({{"If Surname", "starts with", quoted("MAC")},
                                     {"Change Surname", "replace", quoted("MAC"), "with", quoted("MC")}});
const QString kPlaceRules =
    ruleText({{"If Country", "is not empty", ""},
              {"Change City", "replace", quoted("boston"), "with", quoted("Boston")}});

INSTANTIATE_TEST_SUITE_P(
    EachTool, WalkFailureTest,
    ::testing::Values(Case{"CapitalizeNames", "Walk$.dbf", "Person File",
                           [](FakeWindow& w) { CCapitalizeNames(w).Run(CCapitalizeNames::Options{}); }},
                      Case{"FixNames", "Walk$.dbf", "Person File",
                           [](FakeWindow& w) { CFixNames(w).Run(CFixNames::Options{}); }},
                      Case{"ChangeNameParts", "Walk$.dbf", "Person File",
                           [](FakeWindow& w) {
                               CChangeNameParts::Options options;
                               options.Rules = kNameRules;
                               CChangeNameParts(w).Run(options);
                           }},
                      Case{"ChangePlaceParts", "Walkp.dbf", "Place File",
                           [](FakeWindow& w) {
                               // A real run's place writes move the loader's
                               // own cursor onto the missing record first.
                               w.logOnly = true;
                               CChangePlaceParts::Options options;
                               options.Rules = kPlaceRules;
                               CChangePlaceParts(w).Run(options);
                           }},
                      Case{"DeleteTagsByType", "Walkg.dbf", "Event File",
                           [](FakeWindow& w) {
                               CDeleteTagsByType::Options options;
                               options.TagText = QStringLiteral("Gathering");
                               options.TagType = tagNumber(w.ProjectTagTypes(), options.TagText);
                               options.Retain = {false, false, false, false, false};
                               CDeleteTagsByType(w).Run(options);
                           }},
                      Case{"ExcludeCitationsBySource", nullptr, "Source Citation File",
                           [](FakeWindow& w) {
                               CExcludeCitationsBySource::Options options;
                               options.SourceNumber = QStringLiteral("101");
                               CExcludeCitationsBySource(w).Run(options);
                           }},
                      Case{"SetOneCitationSurety", nullptr, "Source Citation File",
                           [](FakeWindow& w) {
                               CSetOneCitationSurety::Options options;
                               options.SourceNumber = QStringLiteral("101");
                               options.BlankOnly = false;
                               CSetOneCitationSurety(w).Run(options);
                           }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.tool); });

// A person index whose leaf chain was cut in the middle (a leaf's right
// pointer set to "no page", as a damaged page has it): the walk in person
// number order stops there, and the run says the index is damaged instead
// of ending as finished with the people after it never seen.
TEST(WalkOverDamagedIndexTest, LeafChainCutShortFailsTheRun)
{
    constexpr int kPeople = 1500;
    QString project = QStringLiteral("prefix: Walk\nversion: 8.0\n[$]\n");
    for (int i = 1; i <= kPeople; ++i)
        project += QStringLiteral("Per_No=%1 | Sex=M\n").arg(i);
    project += QStringLiteral("[n]\n");
    for (int i = 1; i <= kPeople; ++i)
        project += QStringLiteral("NPer=%1 | AlType=Name-Std | Primary=T | Given=JOHN_ | Surname=MACRAE\n").arg(i);
    FakeWindow w;
    ASSERT_TRUE(w.open(project));
    w.questions.answers = {IUserQuestions::OK};
    const QString cdx = tableFile(w.folder(), QStringLiteral("Walk$.cdx"));
    ASSERT_FALSE(cdx.isEmpty());
    std::vector<uint32_t> leaves;
    {
        CODE4* code = code4initVB();
        DATA4* data = d4open(code, QFile::encodeName(tableFile(w.folder(), QStringLiteral("Walk$.dbf"))).constData());
        ASSERT_NE(data, nullptr);
        leaves = d4tag(data, "PER_NO")->tag().tag().leafPages();
        d4close(data);
        code4initUndo(code);
    }
    ASSERT_GE(leaves.size(), 3u);
    {
        QFile file(cdx);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(qint64(leaves[leaves.size() / 2]) + 8));
        ASSERT_EQ(file.write("\xff\xff\xff\xff", 4), 4);
    }

    CChangeNameParts::Options options;
    options.Rules = kNameRules;
    CChangeNameParts(w).Run(options);

    ASSERT_FALSE(w.errors.empty()) << "the run was reported as finished\n" << w.logText.toStdString();
    const QString text = w.errors.front().description();
    EXPECT_TRUE(text.contains(QStringLiteral("walking the Person File"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Walk$.cdx is damaged"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("tag PER_NO: the leaf chain ends"))) << text.toStdString();
    EXPECT_TRUE(w.logText.contains(QStringLiteral("*ERROR*"))) << w.logText.toStdString();
}

} // namespace
