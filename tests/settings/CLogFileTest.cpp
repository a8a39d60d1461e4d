#include "settings/CLogFile.h"

#include "core/ArbouError.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{

class CLogFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QByteArray contents(const QString& name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

TEST_F(CLogFileTest, LinesAndCountsByteForByte)
{
    CLogFile log;
    EXPECT_EQ(log.Path(), QString());
    log.OpenOutput(m_dir.filePath("run.log"));
    log.LineOut(QStringLiteral("Caf\u00e9 \u20ac \u0142")); // the last has no Windows-1252 byte
    log.Error(QString());
    log.Warning(QStringLiteral("w"));
    log.Note(QStringLiteral("n1"));
    log.Note(QStringLiteral("n2"));
    log.NewLine();
    log.TextOut(QStringLiteral("no end"));
    log.NewLine();
    log.CountLine(QStringLiteral("Records"), 0);
    log.CountLine(QStringLiteral("Records"), 1234567);
    log.CountLine(QStringLiteral("Delta"), -1200);
    log.Summary(3);
    log.Summary(1);
    log.Summary(0);
    log.CloseFile();

    const QByteArray expected = "Caf\xe9 \x80 ?\r\n"
                                "*ERROR* \r\n"
                                "*Warning* w\r\n"
                                "*NOTE* n1\r\n"
                                "*NOTE* n2\r\n"
                                "\r\n"
                                "no end\r\n"
                                "Records=0\r\n"
                                "Records=1,234,567\r\n"
                                "Delta=-1,200\r\n"
                                "Errors=1\r\n"
                                "Warnings=1\r\n"
                                "Notes=2\r\n"
                                "Errors=1\r\n";
    EXPECT_EQ(contents("run.log"), expected);
    EXPECT_EQ(log.Count, expected.size()); // every character here is one byte
    EXPECT_EQ(log.Errors, 1);
    EXPECT_EQ(log.Warnings, 1);
    EXPECT_EQ(log.Notes, 2);
    EXPECT_EQ(log.Path(), m_dir.filePath("run.log"));
    log.CloseFile(); // a second close does nothing
}

// French locales group thousands with a narrow no-break space, which the
// log's code page lacks: the count keeps a space the code page has.
TEST_F(CLogFileTest, ThousandsSeparatorTheCodePageLacksBecomesItsNoBreakSpace)
{
    for (const char* name : {"fr_FR", "fr_CH", "fr_BE"}) {
        const QLocale locale(QString::fromLatin1(name));
        QLocale::setDefault(locale);
        CLogFile log;
        log.OpenOutput(m_dir.filePath("fr.log"));
        log.CountLine(QStringLiteral("Records"), 1234567);
        log.LineOut(QStringLiteral("a\u2009b\u202fc d")); // thin and narrow no-break spaces
        log.CloseFile();
        const QChar group = locale.groupSeparator().at(0);
        const QByteArray expectedGroup = group == QChar(0x202f) || group == QChar(0x00a0)
                                             ? QByteArray("\xa0")
                                             : QByteArray(1, char(group.unicode()));
        EXPECT_EQ(contents("fr.log"), "Records=1" + expectedGroup + "234" + expectedGroup +
                                          "567\r\na\xa0"
                                          "b\xa0"
                                          "c d\r\n")
            << name;
        EXPECT_EQ(log.Count, 19 + 9); // one character for each space
    }
    EXPECT_EQ(QLocale(QStringLiteral("fr_FR")).groupSeparator(), QString(QChar(0x202f)));
}

TEST_F(CLogFileTest, SummaryWritesOnlyCountersAboveZero)
{
    CLogFile log;
    log.OpenOutput(m_dir.filePath("s.log"));
    log.Summary(3);
    log.Notes = 2; // the counters are the caller's to set
    log.Summary(2);
    log.Summary(3);
    log.CloseFile();
    EXPECT_EQ(contents("s.log"), QByteArray("Notes=2\r\n"));
}

TEST_F(CLogFileTest, ReopenAppendsAndOpenOutputEmpties)
{
    CLogFile log;
    log.OpenOutput(m_dir.filePath("a.log"));
    log.LineOut(QStringLiteral("one"));
    EXPECT_EQ(log.Count, 5);
    log.CloseFile();
    log.Reopen();
    log.Note(QStringLiteral("two"));
    log.CloseFile();
    EXPECT_EQ(contents("a.log"), QByteArray("one\r\n*NOTE* two\r\n"));
    EXPECT_EQ(log.Notes, 1);
    EXPECT_EQ(log.Count, 5 + 12);

    log.OpenOutput(m_dir.filePath("a.log"));
    log.CloseFile();
    EXPECT_EQ(contents("a.log"), QByteArray());

    const QString timed = QStringLiteral("t.log");
    log.OpenOutput(m_dir.filePath(timed));
    log.TimedLineOut(QStringLiteral("start"));
    log.CloseFile();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d start\\r\\n$"))
                    .match(QString::fromLatin1(contents(timed)))
                    .hasMatch())
        << contents(timed).constData();
}

TEST_F(CLogFileTest, FailuresRaiseTheFileErrors)
{
    auto numberOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ArbouError& e) {
            return e.number();
        }
        return 0;
    };
    CLogFile log;
    EXPECT_EQ(numberOf([&] { log.LineOut(QStringLiteral("x")); }), 52);
    const QString nowhere = m_dir.filePath("no folder/x.log");
    EXPECT_EQ(numberOf([&] { log.OpenOutput(nowhere); }), 76);
    EXPECT_EQ(log.Path(), nowhere);
    EXPECT_EQ(numberOf([&] { log.Error(QStringLiteral("x")); }), 52);
    EXPECT_EQ(log.Errors, 0);

    log.OpenOutput(m_dir.filePath("o.log"));
    log.Count = std::numeric_limits<qint32>::max() - 2;
    EXPECT_EQ(numberOf([&] { log.LineOut(QStringLiteral("x")); }), 6);
    log.Count = 0;
    log.Warnings = std::numeric_limits<qint32>::max();
    EXPECT_EQ(numberOf([&] { log.Warning(QStringLiteral("x")); }), 6);
    log.CloseFile();
    EXPECT_EQ(contents("o.log"), QByteArray());
}

TEST_F(CLogFileTest, ABufferedLogWritesInBlocksAtErrorsAndAtCloseAnUnbufferedOneAtOnce)
{
    for (const bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
        CLogFile log;
        log.OpenOutput(m_dir.filePath("b.log"));
        log.SetBuffered(buffered);
        log.LineOut(QStringLiteral("one"));
        EXPECT_EQ(contents("b.log"), buffered ? QByteArray() : QByteArray("one\r\n"));
        EXPECT_EQ(log.Count, 5);
        log.Error(QStringLiteral("bad"));
        EXPECT_EQ(contents("b.log"), QByteArray("one\r\n*ERROR* bad\r\n"));
        // Past the block size the lines reach the disk without a close.
        const QString line(99, QLatin1Char('x'));
        for (int i = 0; i < 700; ++i)
            log.LineOut(line);
        const qsizetype onDisk = contents("b.log").size();
        EXPECT_GT(onDisk, 64 * 1024);
        if (buffered) {
            EXPECT_LT(onDisk, 18 + 700 * 101);
        }
        log.LineOut(QStringLiteral("last"));
        log.CloseFile();
        const QByteArray all = contents("b.log");
        EXPECT_EQ(all.size(), 18 + 700 * 101 + 6);
        EXPECT_TRUE(all.endsWith("x\r\nlast\r\n"));
        EXPECT_EQ(log.Count, all.size());

        // Reopened, the same mode goes on; Flush writes what is held.
        log.Reopen();
        log.LineOut(QStringLiteral("again"));
        EXPECT_EQ(contents("b.log").endsWith("again\r\n"), !buffered);
        log.Flush();
        EXPECT_TRUE(contents("b.log").endsWith("again\r\n"));
        log.LineOut(QStringLiteral("at the end"));
    } // the destructor writes what a caller never closed
    EXPECT_TRUE(contents("b.log").endsWith("again\r\nat the end\r\n"));
}

TEST_F(CLogFileTest, AFailedWriteRaisesWhereTheBytesLeave)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    auto numberOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ArbouError& e) {
            return e.number();
        }
        return 0;
    };
    // A full device is "Disk full" (61), with the file and what the system
    // said.
    QString said;
    auto describe = [&said](const std::function<void()>& f) {
        said.clear();
        try {
            f();
        } catch (const ArbouError& e) {
            said = e.description();
        }
        return said;
    };
    const QString full = QStringLiteral("Disk full: /dev/full (No space left on device)");
    CLogFile log;
    log.OpenAppend(QStringLiteral("/dev/full"));
    EXPECT_EQ(numberOf([&] { log.LineOut(QStringLiteral("x")); }), 61);
    EXPECT_EQ(describe([&] { log.LineOut(QStringLiteral("x")); }), full);
    log.SetBuffered(true);
    EXPECT_EQ(numberOf([&] { log.LineOut(QStringLiteral("x")); }), 0);
    EXPECT_EQ(describe([&] { log.CloseFile(); }), full);
    log.OpenAppend(QStringLiteral("/dev/full"));
    EXPECT_EQ(numberOf([&] { log.Error(QStringLiteral("x")); }), 61);
    log.CloseFile();
}

} // namespace
