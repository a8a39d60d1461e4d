// A run of Add Marriages or Add Events stopped at any write (the program
// killed there, the write failing, or the disk full from there on) leaves every record group
// whole or absent once the project is opened again for writing: an event
// with all its participant rows and its citation, a place with all its
// parts; and every tag of every table as a rebuild from the records gives
// it.
#include "tools/events/CAddEvents.h"
#include "tools/events/CAddMarriages.h"

#include "core/Windows1252.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxIndexTag.h"
#include "platform/xbase/CdxTag.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbFile.h"
#include "tests/tools/events/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace EventToolTest;

namespace
{

const char* const kFolderPlace = "$!&$!&Newtown$!&$!&Ohio$!&USA$!&$!&$!&$!&$!&";
const char* const kSecondPlace = "$!&$!&Oldtown$!&Licking$!&Ohio$!&USA$!&$!&$!&$!&$!&";

void copyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + '/' + name, to + '/' + name)) << qPrintable(name);
}

QString tableFile(const QString& folder, const QString& suffix)
{
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.dbf")}, QDir::Files))
        if (name.compare(QStringLiteral("Sample") + suffix + QStringLiteral(".dbf"), Qt::CaseInsensitive) ==
            0)
            return folder + '/' + name;
    return QString();
}

// The live rows of a table in record order, each its fields' texts joined.
struct Rows {
    std::vector<QStringList> rows;
};
Rows liveRows(CODE4* code, const QString& path, const QStringList& fields)
{
    Rows result;
    DATA4* data = d4open(code, QFile::encodeName(path).constData());
    EXPECT_NE(data, nullptr) << qPrintable(path) << " " << code4errorCode(code, -5);
    if (!data)
        return result;
    d4tagSelect(data, nullptr);
    for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1)) {
        if (d4deleted(data))
            continue;
        QStringList row;
        for (const QString& field : fields)
            row << CodeBase::FieldString(d4field(data, field.toLatin1().constData())).trimmed();
        result.rows.push_back(row);
    }
    d4close(data);
    return result;
}

// Each new event (record number above `events`) as its row, its
// participants and its citations; each new place (above `places`) as its
// row and its parts. Parts whose whole is missing are named under 0.
std::map<QString, QString> groups(const QString& folder, qint32 events, qint32 places)
{
    std::map<QString, QStringList> parts;
    std::map<QString, QString> wholes;
    CODE4* code = code4initVB();
    for (const QStringList& g : liveRows(code, tableFile(folder, "g"),
                                         {"RecNo", "Per1", "Per2", "EType", "EDate", "SrtDate", "PlaceNum"})
                                    .rows)
        if (g[0].toInt() > events)
            wholes["event " + g[0]] = g.join(',');
    for (const QStringList& e :
         liveRows(code, tableFile(folder, "e"), {"GNum", "EPer", "Primary", "Role"}).rows)
        if (e[0].toInt() > events)
            parts["event " + e[0]] << "E:" + e.join(',');
    for (const QStringList& s :
         liveRows(code, tableFile(folder, "s"), {"SType", "RefRec", "MajSource", "SubSource", "RecNo"}).rows)
        if (s[0] == "E" && s[1].toInt() > events)
            parts["event " + s[1]] << "S:" + s.join(',');
    for (const QStringList& p : liveRows(code, tableFile(folder, "p"), {"RecNo", "StyleID"}).rows)
        if (p[0].toInt() > places)
            wholes["place " + p[0]] = p.join(',');
    for (const QStringList& v : liveRows(code, tableFile(folder, "ppv"), {"RecNo", "UID", "Type", "ID"}).rows)
        if (v[0].toInt() > places)
            parts["place " + v[0]] << "PPV:" + v.join(',');
    code4initUndo(code);
    std::map<QString, QString> all;
    for (auto& [key, whole] : wholes) {
        QStringList mine = parts[key];
        mine.sort();
        all[key] = whole + " | " + mine.join(' ');
    }
    for (const auto& [key, mine] : parts)
        if (!wholes.count(key))
            all[key + " (no whole)"] = mine.join(' ');
    return all;
}

qint32 highest(const QString& folder, const char* suffix)
{
    CODE4* code = code4initVB();
    qint32 top = 0;
    for (const QStringList& row : liveRows(code, tableFile(folder, suffix), {"RecNo"}).rows)
        top = std::max(top, row[0].toInt());
    code4initUndo(code);
    return top;
}

// Every tag of every indexed table holds what a rebuild from its records
// gives. The project was opened for writing just before, so each table
// the stopped run left mid-write has been repaired.
void expectTagsMatchARebuild(const QString& folder, const QString& label)
{
    CODE4* code = code4initVB();
    // The project's tables (the run's own work table is made anew by each
    // run).
    for (const QString& name : QDir(folder).entryList({QStringLiteral("Sample*.dbf")}, QDir::Files)) {
        DATA4* data = d4open(code, QFile::encodeName(folder + '/' + name).constData());
        ASSERT_NE(data, nullptr) << qPrintable(label) << " " << qPrintable(name) << " "
                                 << code4errorCode(code, -5);
        auto entries = [&] {
            std::vector<std::vector<std::pair<QByteArray, uint32_t>>> all;
            for (TAG4* tag = d4tagNext(data, nullptr); tag; tag = d4tagNext(data, tag)) {
                CdxTag& t = tag->tag().tag();
                std::vector<std::pair<QByteArray, uint32_t>> one;
                CdxTag::Position pos;
                for (bool ok = t.first(pos); ok; ok = t.next(pos))
                    one.emplace_back(
                        QByteArray(reinterpret_cast<const char*>(pos.leaf.key(pos.index)), t.keyLength()),
                        pos.leaf.recno(pos.index));
                all.push_back(std::move(one));
            }
            return all;
        };
        const auto before = entries();
        if (!before.empty()) {
            ASSERT_EQ(d4reindex(data), 0) << qPrintable(name);
            EXPECT_TRUE(before == entries()) << qPrintable(label) << ": a tag of " << qPrintable(name);
        }
        d4close(data);
    }
    code4initUndo(code);
}

class RecordGroupSafetyTest : public ::testing::Test
{
  protected:
    FakeWindow w;
    QTemporaryDir work;
    qint32 eventsBefore = 0, placesBefore = 0;

    void SetUp() override
    {
        QFile sample(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        ASSERT_TRUE(w.open(QString::fromUtf8(sample.readAll())));
        // The built project, closed: each run starts from a copy of it.
        w.Project().CloseAllTables();
        eventsBefore = highest(w.folder(), "g");
        placesBefore = highest(w.folder(), "p");
        QFile input(w.dir.filePath(QStringLiteral("events.txt")));
        ASSERT_TRUE(input.open(QIODevice::WriteOnly));
        const QString t = QStringLiteral("\t");
        const QStringList lines = {
            "3||4\tabt 1860\t1860\t" + QString::fromLatin1(kFolderPlace) + "\tFirst\t1\t2\tpage 1",
            "7||8\t1870\t\t" + QString::fromLatin1(kSecondPlace) + t.repeated(4),
            "12||0||14\t1900" + t.repeated(6),
            "5||6\t1880\t\t" + QString::fromLatin1(kFolderPlace) + "\t\t3\t\t",
        };
        input.write(Windows1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    QString copy() const { return work.filePath(QStringLiteral("project")); }
    QString projectFile(const QString& folder) const
    {
        return folder + '/' + QDir(folder).entryList({QStringLiteral("*_.pjc")}).value(0);
    }

    // Runs the tool on the project in `folder` with its own window; false
    // when the run reported an error.
    static bool runTool(const QString& pjc, bool events, const QString& input)
    {
        FakeWindow run;
        if (!run.openFile(pjc))
            return false;
        run.questions.answers = {IUserQuestions::OK};
        if (events) {
            CAddEvents::Options options;
            options.TagText = QStringLiteral("Marriage");
            options.TagType = tagNumber(run.project.tagTypes, options.TagText);
            options.PlaceStyle = 4;
            options.PlaceStyleText = QStringLiteral("City and country");
            run.questions.openNames = {input};
            CAddEvents tool(run);
            tool.Run(options);
        } else {
            CAddMarriages::Options options;
            options.TagText = QStringLiteral("Marriage");
            options.TagType = tagNumber(run.project.tagTypes, options.TagText);
            CAddMarriages tool(run);
            tool.Run(options);
        }
        run.renewFactory();
        return run.errors.empty();
    }

    // The uninterrupted run's groups and its number of writes.
    std::map<QString, QString> reference(bool events, int& writes)
    {
        copyFolder(w.folder(), copy());
        writes = 0;
        XbFile::setWriteHook([&](const QString&, qint64, qint64) {
            ++writes;
            return true;
        });
        const bool ok = runTool(projectFile(copy()), events, w.dir.filePath("events.txt"));
        XbFile::setWriteHook({});
        EXPECT_TRUE(ok);
        return groups(copy(), eventsBefore, placesBefore);
    }

    // After a run stopped at write n and an open for writing: the groups
    // are those of the whole run or absent, and the tags are right.
    void expectWholeOrAbsent(const std::map<QString, QString>& whole, const QString& label)
    {
        expectTagsMatchARebuild(copy(), label);
        for (const auto& [key, group] : groups(copy(), eventsBefore, placesBefore)) {
            const auto it = whole.find(key);
            EXPECT_TRUE(it != whole.end() && it->second == group)
                << qPrintable(label) << ": " << qPrintable(key) << " is " << qPrintable(group) << ", whole "
                << qPrintable(it == whole.end() ? QString("absent") : it->second);
        }
    }

    void killAtEveryWrite(bool events)
    {
        int total = 0;
        const std::map<QString, QString> whole = reference(events, total);
        ASSERT_GE(whole.size(), 2u);
        for (int n = 1; n <= total && !HasFailure(); ++n) {
            copyFolder(w.folder(), copy());
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // What the child's window makes goes with the test's folder.
                const QString temporary = work.filePath(QStringLiteral("child"));
                QDir().mkpath(temporary);
                qputenv("TMPDIR", QFile::encodeName(temporary));
                int writes = 0;
                XbFile::setWriteHook([&](const QString&, qint64, qint64) {
                    if (++writes == n)
                        _exit(0);
                    return true;
                });
                runTool(projectFile(copy()), events, w.dir.filePath("events.txt"));
                _exit(1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "write " << n;
            expectWholeOrAbsent(whole, QStringLiteral("killed at write %1").arg(n));
        }
    }

    // Each write n in turn fails: the one write alone (`fullDisk` false), or,
    // as on a disk that fills there, every write from n on that would grow
    // its file (a write in place still finds its blocks).
    void failAtEveryWrite(bool events, bool fullDisk)
    {
        int total = 0;
        const std::map<QString, QString> whole = reference(events, total);
        for (int n = 1; n <= total && !HasFailure(); ++n) {
            copyFolder(w.folder(), copy());
            int writes = 0;
            XbFile::setWriteHook([&](const QString& path, qint64 offset, qint64 length) {
                ++writes;
                if (!fullDisk)
                    return writes != n;
                return writes < n || length < 0 || offset + length <= QFileInfo(path).size();
            });
            const bool ok = runTool(projectFile(copy()), events, w.dir.filePath("events.txt"));
            XbFile::setWriteHook({});
            Q_UNUSED(ok);
            expectWholeOrAbsent(
                whole, QStringLiteral("%1 at write %2").arg(fullDisk ? "disk full" : "failure").arg(n));
        }
    }
};

TEST_F(RecordGroupSafetyTest, AddMarriagesKilledAtAnyWrite)
{
    killAtEveryWrite(false);
}

TEST_F(RecordGroupSafetyTest, AddEventsKilledAtAnyWrite)
{
    killAtEveryWrite(true);
}

TEST_F(RecordGroupSafetyTest, AddMarriagesWithAnyOneWriteFailing)
{
    failAtEveryWrite(false, false);
}

TEST_F(RecordGroupSafetyTest, AddEventsWithAnyOneWriteFailing)
{
    failAtEveryWrite(true, false);
}

TEST_F(RecordGroupSafetyTest, AddMarriagesOnADiskThatFillsAtAnyWrite)
{
    failAtEveryWrite(false, true);
}

TEST_F(RecordGroupSafetyTest, AddEventsOnADiskThatFillsAtAnyWrite)
{
    failAtEveryWrite(true, true);
}

} // namespace
