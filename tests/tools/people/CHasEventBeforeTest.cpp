#include "tools/people/CHasEventBefore.h"

#include "core/ArbouError.h"
#include "settings/CLogFile.h"
#include "tests/support/FakeWindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Rows a one-pass read of the dated principal events could get wrong:
// record numbers out of order and repeated (the first live row counts),
// witnesses, rows not primary, deleted or of the other data set, a row of no
// event, a person missing from the person table, an event of another group
// and an unknown tag type.
const char* kProject = R"(prefix: T
dataset: 2 = Other
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
Per_No=3 | Sex=M
Per_No=4 | Sex=F
Per_No=7 | Sex=M
Per_No=8 | Sex=F
[g]
RecNo=20 | EType=Birth | Per1=1 | EDate=1850
RecNo=10 | EType=Death | Per1=1 | EDate=1900
RecNo=2 | EType=Birth | Per1=2 | EDate=1801 | deleted
RecNo=2 | EType=Birth | Per1=2 | EDate=1802
RecNo=3 | EType=Birth | Per1=2 | EDate=1803 | DSID=2
RecNo=3 | EType=Death | Per1=2 | EDate=1804
RecNo=4 | EType=Divorce | Per1=3 | EDate=1870
RecNo=5 | EType=Burial | Per1=4 | Per2=3 | EDate=1830
RecNo=6 | EType=Marriage | Per1=4 | EDate=1825
RecNo=7 | EType=99999 | Per1=7 | Per2=8
RecNo=8 | EType=Birth | Per1=9 | EDate=1700
[e]
EPer=1 | GNum=20 | Primary=T | deleted
EPer=1 | GNum=10 | Primary=T
EPer=1 | GNum=20 | Primary=T
EPer=2 | GNum=99 | Primary=T
EPer=2 | GNum=2 | Primary=T
EPer=2 | GNum=3 | Primary=T
EPer=3 | GNum=4 | Primary=T
EPer=3 | GNum=5 | Primary=T
EPer=4 | GNum=6 | Primary=F
EPer=4 | GNum=5 | Primary=T | DSID=2
EPer=7 | GNum=7 | Primary=F
EPer=8 | GNum=7 | Primary=T
EPer=9 | GNum=8 | Primary=T
EPer=5 | GNum=5 | Primary=T
)";

// Each person's own events asked of the tables one person at a time, and
// answered from the rows ReadEvents read: the same results and log lines
// at every limit.
TEST(CHasEventBeforeTest, EventsReadAtOnceAnswerAsTheTablesDo)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(QString::fromUtf8(kProject)));
    QTemporaryDir dir;
    QStringList outcomes[2];
    QByteArray logs[2];
    for (const bool read : {false, true}) {
        CLogFile log;
        log.OpenOutput(dir.filePath(read ? QStringLiteral("read.log") : QStringLiteral("asked.log")));
        CHasEventBefore engine;
        engine.OpenTables(w.Project(), log, w.PersonCrossIndex(), w.ProjectTagTypes());
        if (read)
            engine.ReadEvents();
        for (qint32 person = 0; person <= 10; ++person)
            for (const qint32 limit : {1700, 1802, 1803, 1805, 1826, 1831, 1851, 1901}) {
                QString outcome;
                try {
                    outcome = QString::number(engine.FindOwnEvent(1, person, limit));
                } catch (const ArbouError&) {
                    outcome = QStringLiteral("raises");
                }
                outcomes[read] << QStringLiteral("%1<%2 %3").arg(person).arg(limit).arg(outcome);
            }
        log.CloseFile();
        QFile file(log.Path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        logs[read] = file.readAll();
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
    EXPECT_EQ(logs[1], logs[0]);
    // Person 1 from 1851 on (the birth), 2 from 1803 (the live birth of
    // number 2) and 1805 (the death of number 3), 3 from 1831 (the burial
    // naming 3 second), 9 from 1701; 8 meets the unknown type. 4's rows are
    // not primary or of the other data set, 5 is no principal, 7's row is
    // not primary.
    QStringList found = outcomes[1].filter(QStringLiteral(" 1"));
    found += outcomes[1].filter(QStringLiteral("raises")).mid(0, 1);
    EXPECT_EQ(found,
              (QStringList{"1<1851 1", "1<1901 1", "2<1803 1", "2<1805 1", "2<1826 1", "2<1831 1", "2<1851 1",
                           "2<1901 1", "3<1831 1", "3<1851 1", "3<1901 1", "9<1802 1", "9<1803 1", "9<1805 1",
                           "9<1826 1", "9<1831 1", "9<1851 1", "9<1901 1", "8<1700 raises"}));
}

} // namespace
