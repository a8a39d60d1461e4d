/*
 * Runs CFixSortDates over small projects that FakeWindow builds from a text, then compares the
 * log, the counts and the stored sort dates with what is expected. The parameterised test takes
 * the same events through a writing run and a Log Only run; the other two tests cover an older
 * table structure with its progress values, and a disk that refuses writes. The project has to be
 * open before a snapshot is taken or a write hook is set, since building it writes those same
 * tables.
 */
#include "tools/events/CFixSortDates.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbFile.h"
#include "tests/support/FakeWindow.h"
#include "values/CArboDate.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

// Has to stand in the global namespace, where QString lives: GoogleTest finds it by
// argument-dependent lookup, which would not look into the unnamed namespace below.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

using Files = QMap<QString, QByteArray>;

// Maps each path, relative to the folder, to the file's bytes, so a single changed byte makes two
// snapshots differ. Log files are left out, so that logging alone does not count as a change.
Files snapshot(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".log")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

// Sort dates of the events, in record order, as python3-dbf reads them.
QString readBack(const QString& folder)
{
    QProcess reader;
    // With -c the folder arrives as sys.argv[1]. A blank field is stripped to an empty string but
    // keeps its semicolon, so the position still tells which record a date belongs to.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import dbf,sys,glob\n"
                                 "t=dbf.Table(glob.glob(sys.argv[1]+'/Fixg.dbf')[0]); t.open()\n"
                                 "print(';'.join(r.srtdate.strip() for r in t))"),
                  folder});
    // Also covers a reader that does not start or needs more than 20 seconds. The text returned
    // matches no expected value, so the comparison fails and prints it.
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0)
        return QStringLiteral("reader failed: ") + QString::fromUtf8(reader.readAllStandardError());
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// Events 1 and 6 are fixed; 2 has an irregular date, 3 none, 4 a sort date
// of its own, 5 belongs to the other data set, 7 is deleted.
const char* const kEvents = R"(prefix: Fix
dataset: 2 = Other
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
[g]
EType=Birth | Per1=1 | EDate=1900-05-01
EType=Death | Per1=1 | EDate=0about 1950
EType=Burial | Per1=1
EType=Census | Per1=1 | EDate=1910 | SrtDate=1911
EType=Birth | Per1=2 | EDate=1901 | DSID=2
EType=Marriage | Per1=1 | Per2=2 | EDate=1925-06-10 | SrtDate=100000000030000000000
EType=Residence | Per1=1 | EDate=1930 | deleted
)";

class CFixSortDatesTest : public ::testing::TestWithParam<bool>
{
  protected:
    FakeWindow w;
    // A missing marker does not hide lines: without the header indexOf gives -1 and the slice
    // starts at 0, and without "Finished" mid(0, -1) keeps everything to the end.
    QStringList lines() const
    {
        QStringList all = w.logLines();
        all = all.mid(all.indexOf(QStringLiteral("Event, P1, P2, Date")) + 1);
        return all.mid(0, all.indexOf(QStringLiteral("Finished")));
    }
    QStringList countLines() const
    {
        QStringList all = w.logLines();
        return all.mid(all.indexOf(QStringLiteral("Finished")) + 1).filter(QStringLiteral("="));
    }
};

TEST_P(CFixSortDatesTest, RegularDatesWithoutSortDateBecomeTheirOwnSortDate)
{
    const bool logOnly = GetParam();
    ASSERT_TRUE(w.open(QStringLiteral("version: 8.0\n") + QLatin1String(kEvents)));
    w.logOnly = logOnly;
    const Files before = snapshot(w.folder());
    CFixSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_TRUE(w.errors.empty());
    EXPECT_TRUE(w.questions.asked.isEmpty());

    // No options block: the function line, an empty line and the header.
    const QStringList all = w.logLines();
    EXPECT_EQ(all.mid(0, 3), (QStringList{"Function=Fix Sort Dates", "", "Event, P1, P2, Date"}));
    // Event 6 is listed although its sort date field is filled: 100000000030000000000 counts as
    // having no sort date.
    EXPECT_EQ(
        lines(),
        (QStringList{"Birth, #1, #0, " + CArboDate::Instance().FormatDate("119000501030000000000"),
                     "Marriage, #1, #2, " + CArboDate::Instance().FormatDate("119250610030000000000")}));
    // Seven records less the deleted one and the one of data set 2 leave five read.
    EXPECT_EQ(countLines(), (QStringList{"Events read=5", "Event Sort Dates fixed=2"}));
    EXPECT_TRUE(w.changesReported);
    // Log Only gives the same log, counts and report of changes. The checks after this block need
    // the fixes on disk, so they are for the writing run.
    if (logOnly) {
        EXPECT_EQ(snapshot(w.folder()), before);
        return;
    }
    // Six semicolons part seven records; 2, 3, 5 and 7 stay blank. Event 4 keeps the sort date
    // made from 1911 although its event date is 1910.
    EXPECT_EQ(readBack(w.folder()), "119000501030000000000;;;119110000030000000000;;"
                                    "119250610030000000000;");
    // A second run finds nothing to fix.
    ASSERT_TRUE(tool.Run());
    // The tool object is the one that counted 2 before, so 0 also shows that Run starts its count
    // anew.
    EXPECT_EQ(tool.SortDatesFixed, 0);
    EXPECT_FALSE(w.changesReported);
}

INSTANTIATE_TEST_SUITE_P(RealAndLogOnly, CFixSortDatesTest, ::testing::Values(false, true));

TEST(CFixSortDates, OlderStructureAndProgressByRecordNumber)
{
    FakeWindow w;
    QString text = QStringLiteral("version: 4.0d\nprefix: Fix\n[$]\nSex=M\n[g]\n");
    // The deleted first record sets the record number one ahead of the count: the 250th event read
    // is record 251, the 500th is 501.
    for (int i = 0; i < 600; ++i)
        text += i == 0 ? QStringLiteral("EType=Birth | Per1=1 | deleted\n")
                       : QStringLiteral("EType=Birth | Per1=1 | EDate=1900\n");
    ASSERT_TRUE(w.open(text));
    CFixSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_EQ(tool.EventsRead, 599);
    EXPECT_EQ(tool.SortDatesFixed, 599);
    // Every 250th event read sets the record number (one more, past the
    // deleted first record), then the maximum.
    EXPECT_EQ(w.progress, (std::vector<qint32>{-600, 0, 251, 501, 600, -1}));
}

TEST(CFixSortDates, AFailedWriteEndsTheRunWithTheErrorAndTheCountsSoFar)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(QStringLiteral("version: 8.0\n") + QLatin1String(kEvents)));
    // Only writes to the event table are refused; returning true lets the others through.
    XbFile::setWriteHook([](const QString& path, qint64, qint64) {
        return !path.endsWith(QStringLiteral("g.dbf"), Qt::CaseInsensitive);
    });
    CFixSortDates tool(w);
    const bool ok = tool.Run();
    // The hook is static and would outlive the test, so it is cleared before the first assertion
    // that could return early.
    XbFile::setWriteHook({});
    EXPECT_FALSE(ok);
    // The disk stays full: the close at the end cannot write the table's
    // header either, and says so too.
    ASSERT_EQ(w.errors.size(), 2u);
    EXPECT_TRUE(w.errors.back().description().contains("closing"))
        << w.errors.back().description().toStdString();
    EXPECT_TRUE(w.logText.contains("*ERROR* "));
    EXPECT_TRUE(w.logText.contains("Events read="));
}

} // namespace
