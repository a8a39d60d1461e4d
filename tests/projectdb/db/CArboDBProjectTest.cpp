#include "ProjectFixture.h"

#include "core/Module1.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbFile.h"
#include "projectdb/ProjectDbHooks.h"
#include "projectdb/ProjectFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const char* kVersion5 = R"(
prefix: Fam
version: 5.0
pjc: Advanced.SourceRule = 2
pjc: Advanced.SPTemplate = <[CITY]>
[$]
Sex=M
Sex=F
Sex=M
[n]
NPer=3 | Given=Carl | Surname=Zeller
NPer=1 | Given=Adam | Surname=Young
deleted | NPer=2 | Given=Gone | Surname=Away
NPer=2 | Given=Berta | Surname=Xavier
[g]
EType=Birth | Per1=3
EType=Birth | Per1=1
[i]
XName=Photo | RlType=P | RlNum=1
)";

const char* kVersion4 = R"(
prefix: Old
version: 4.0d
mem: M_FVALSPLA = <[STATE]>
[$]
Sex=M
[n]
NPer=1 | Name=Young, Adam
)";

QStringList tagNames(DATA4* data)
{
    QStringList names;
    for (TAG4* tag = d4tagNext(data, nullptr); tag; tag = d4tagNext(data, tag))
        names << CodeBase::TagAlias(tag).toUpper();
    return names;
}

// The lower process of the locked-table test: holds the table named by
// ARBODB_HOLD open as Arbo does until its input closes.
TEST(CArboDBHolder, HoldTableForOtherProcess)
{
    const QByteArray path = qgetenv("ARBODB_HOLD");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the second process of LockedPersonTable";
    CODE4* code = code4initVB();
    code4accessMode(code, 1);
    DATA4* data = d4open(code, path.constData());
    ASSERT_NE(data, nullptr);
    QTextStream out(stdout);
    out << "held" << Qt::endl;
    QFile in;
    ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
    in.readAll();
    d4close(data);
    code4initUndo(code);
}

// Runs `body` in a child process that cannot write what the files'
// permissions forbid: run by root, it takes the unprivileged ids of
// "nobody" first. Gives what the body returned.
QString runUnprivileged(const std::function<QString()>& body)
{
    int out[2];
    if (pipe(out) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child < 0)
        return QStringLiteral("no child");
    if (child == 0) {
        ::close(out[0]);
        QString result;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            result = QStringLiteral("cannot drop privileges");
        else
            result = body();
        const QByteArray bytes = result.toUtf8();
        const bool written = ::write(out[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        _exit(written ? 0 : 1);
    }
    ::close(out[1]);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(out[0]);
    waitpid(child, nullptr, 0);
    return QString::fromUtf8(bytes);
}

void setPermissions(const QString& path, QFile::Permissions permissions)
{
    ASSERT_TRUE(QFile::setPermissions(path, permissions)) << qPrintable(path);
}

constexpr QFile::Permissions kReadAll =
    QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kWriteAll =
    QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
constexpr QFile::Permissions kEnterAll = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

} // namespace

class CArboDBProjectTest : public ProjectFixture
{
};

TEST_F(CArboDBProjectTest, OpensVersion5Project)
{
    auto db = open(QString::fromLatin1(kVersion5));
    EXPECT_TRUE(db->IsOpen);
    EXPECT_EQ(db->VersionMajor, 5);
    EXPECT_EQ(db->VersionString, QStringLiteral("005.000.000"));
    EXPECT_EQ(db->PersonTablePerNoIndex, QStringLiteral("Per_No"));
    EXPECT_EQ(db->TagNameLength, 20);
    EXPECT_EQ(db->SourceRule, 2);
    EXPECT_EQ(db->ShortPlaceTemplate, QStringLiteral("<[CITY]>"));
    EXPECT_EQ(db->DSID, 0);
    EXPECT_EQ(db->OpenTableCount(), 0);
    db->CloseProject();
    EXPECT_FALSE(db->IsOpen);
    EXPECT_EQ(db->VersionMajor, 5); // kept after the close
}

TEST_F(CArboDBProjectTest, OpensVersion4Project)
{
    auto db = open(QString::fromLatin1(kVersion4));
    EXPECT_EQ(db->VersionInput, QStringLiteral("4.0D"));
    EXPECT_EQ(db->VersionString, QStringLiteral("004.000.004"));
    EXPECT_EQ(db->PersonTablePerNoIndex, QStringLiteral("PerByNo"));
    EXPECT_EQ(db->TagNameLength, 10);
    EXPECT_EQ(db->SourceRule, 0);
    EXPECT_EQ(db->ShortPlaceTemplate, QStringLiteral("<[STATE]>"));
}

TEST_F(CArboDBProjectTest, MissingIndexFilesAreShownAndTheOpenFails)
{
    auto db = makeDb();
    const QString file = build(QString::fromLatin1(kVersion5));
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/Fam$.cdx")));
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/Famt.cdx")));
    db->SetProjectFile(file);
    EXPECT_FALSE(db->OpenProject());
    EXPECT_FALSE(db->IsOpen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].source(), QStringLiteral("[CArboDB.VerifyIndexFiles]"));
    EXPECT_TRUE(
        shown[0].description().endsWith(QStringLiteral("Index file(s) missing:\r\nFam$.cdx\r\nFamt.cdx")));
}

// Without the dialogs installed an error shown by OpenProject opens no
// window: it becomes LastErrorText and a warning.
TEST_F(CArboDBProjectTest, WithoutDialogsTheShownErrorIsLastErrorTextAndAWarning)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg)
                warnings << message;
        });
    ProjectDbHooks::Reset();
    Module1::LastErrorText.clear();
    CArboDB db;
    const QString file = build(QString::fromLatin1(kVersion5));
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/Fam$.cdx")));
    db.SetProjectFile(file);
    EXPECT_FALSE(db.OpenProject());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(
        Module1::LastErrorText.startsWith(QStringLiteral("Error -1 from [CArboDB.VerifyIndexFiles]\r\n")))
        << qPrintable(Module1::LastErrorText);
    EXPECT_TRUE(Module1::LastErrorText.endsWith(QStringLiteral("Index file(s) missing:\r\nFam$.cdx")));
    EXPECT_EQ(warnings, QStringList{Module1::LastErrorText});
}

// A project whose version cannot be read must not keep the previous
// project's version, or it would pass the compatibility check.
TEST_F(CArboDBProjectTest, UnreadableVersionDoesNotKeepThePreviousProjectsVersion)
{
    auto db = open(QString::fromLatin1(kVersion5));
    db->CloseProject();
    const QString old = build(QString::fromLatin1(kVersion4), QStringLiteral("old"));
    QFile versionFile(folder(QStringLiteral("old")) + QStringLiteral("/Old_.arbo"));
    ASSERT_TRUE(versionFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    versionFile.write("Arbo Version unknown\r\n");
    versionFile.close();
    db->SetProjectFile(old);
    db->OpenProject();
    EXPECT_EQ(db->VersionMajor, 0);
    EXPECT_EQ(db->VersionString, QString());
    EXPECT_EQ(db->PersonTablePerNoIndex, QStringLiteral("PerByNo"));
}

TEST_F(CArboDBProjectTest, LockedPersonTableGivesTheCloseArboMessage)
{
    auto db = makeDb();
    db->SetProjectFile(build(QString::fromLatin1(kVersion5)));
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARBODB_HOLD"), folder() + QStringLiteral("/Fam$.dbf"));
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CArboDBHolder.*")});
    ASSERT_TRUE(holder.waitForStarted());
    QByteArray output;
    while (!output.contains("held") && holder.waitForReadyRead(10000))
        output += holder.readAllStandardOutput();
    ASSERT_TRUE(output.contains("held")) << output.constData();

    EXPECT_FALSE(db->OpenProject());
    holder.closeWriteChannel();
    holder.waitForFinished();

    EXPECT_FALSE(db->IsOpen);
    EXPECT_EQ(db->OpenTableCount(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number(), -1);
    EXPECT_EQ(shown[0].source(), QStringLiteral("CArboDB"));
    const QString text = shown[0].description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("This application can not access Arbo data when Arbo has the "
                                               "database open. Please close Arbo and try "
                                               "opening the dataset or project again.\r\n\r\nError (-61) ")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Fam$.dbf\r\n"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Fam$.dbf is in use by another program"))) << qPrintable(text);

    // Once the other program lets go, the project opens.
    EXPECT_TRUE(db->OpenProject());
}

// A person index the engine cannot read (empty, or garbage) is met at the
// test open: the user reads that it is damaged and how it is built again,
// never the collate-sequence advice, which is for a collation alone (see
// TableLeftMidWriteSaysSoAtTheOpen). Nothing is written.
TEST_F(CArboDBProjectTest, DamagedPersonIndexSaysItIsDamaged)
{
    const QString file = build(QString::fromLatin1(kVersion5));
    const QString cdx = folder() + QStringLiteral("/Fam$.cdx");
    for (const QByteArray& bytes : {QByteArray(), QByteArray(1536, '\xFF')}) {
        SCOPED_TRACE(bytes.size());
        shown.clear();
        {
            QFile index(cdx);
            ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
            index.write(bytes);
        }
        auto db = makeDb();
        db->SetProjectFile(file);
        EXPECT_FALSE(db->OpenProject());
        EXPECT_FALSE(db->IsOpen);
        EXPECT_EQ(db->OpenTableCount(), 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].source(), QStringLiteral("CArboDB"));
        const QString text = shown[0].description();
        EXPECT_TRUE(text.startsWith(QStringLiteral("An index file of this project is damaged (see below); open "
                                                   "the dataset in Arbo and use its Reindex command to build "
                                                   "the index files again, then close Arbo and try "
                                                   "again.\r\n\r\nError (-310) ")))
            << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("collate sequence"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("Fam$.dbf\r\nIndex file ") + cdx +
                                  QStringLiteral(" is damaged")))
            << qPrintable(text);
        QFile index(cdx);
        ASSERT_TRUE(index.open(QIODevice::ReadOnly));
        EXPECT_TRUE(index.readAll() == bytes);
    }
}

// A copy of the project taken while a run wrote, with no marker (the copier
// listed the folder before the run made it): the person table holds a
// whole record past its header's count. Opened read-only the open stops
// and says which table and why, with no collate-sequence advice; opened
// for writing the record is taken in and the index rebuilt.
TEST_F(CArboDBProjectTest, CopyTakenMidWriteSaysSoOrIsRepairedAtTheOpen)
{
    const QString file = build(QString::fromLatin1(kVersion5));
    const QString dbf = folder() + QStringLiteral("/Fam$.dbf");
    {
        QFile table(dbf);
        ASSERT_TRUE(table.open(QIODevice::ReadWrite));
        ASSERT_TRUE(table.seek(4));
        const char two[4] = {2, 0, 0, 0};
        ASSERT_EQ(table.write(two, 4), 4);
    }
    auto openProject = [&file] {
        CArboDB db;
        QString text;
        db.ShowErrorMessage = [&text](const ArbouError& e) { text = e.description(); };
        db.SetProjectFile(file);
        return db.OpenProject() ? QStringLiteral("opened") : text;
    };
    const auto bytes = [&dbf] {
        QFile table(dbf);
        return table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
    };
    const QByteArray before = bytes();

    setPermissions(QFileInfo(folder()).path(), kReadAll | kEnterAll | QFile::WriteOwner);
    setPermissions(dbf, kReadAll);
    const QString text = runUnprivileged(openProject);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Error (-310) Index file or its collation is not usable opening ")))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Fam$.dbf holds whole records past the 2 its header counts (1 of "
                                             "them), as a copy taken while a program wrote it does: its "
                                             "indexes may not match its records. Open it for writing to "
                                             "repair it.")))
        << qPrintable(text);
    EXPECT_TRUE(bytes() == before);
    setPermissions(dbf, kReadAll | QFile::WriteOwner);

    EXPECT_EQ(openProject(), QStringLiteral("opened"));
    EXPECT_FALSE(QFile::exists(dbf + QStringLiteral("-writing")));
    CODE4* code = code4initVB();
    DATA4* data = d4open(code, QFile::encodeName(dbf).constData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(d4recCount(data), 3);
    ASSERT_EQ(d4tagSelect(data, d4tag(data, "PER_NO")), 0);
    long walked = 0;
    int rc = d4top(data);
    for (; rc == 0; rc = d4skip(data, 1))
        ++walked;
    EXPECT_EQ(rc, XbError::r4eof);
    EXPECT_EQ(walked, 3);
    d4close(data);
    code4initUndo(code);
}

// A table left mid-write by a program that stopped, met by the test open:
// the user reads why the open stops, and the collate-sequence advice only
// where the collation is what failed. Nothing is written.
TEST_F(CArboDBProjectTest, TableLeftMidWriteSaysSoAtTheOpen)
{
    const QString file = build(QString::fromLatin1(kVersion5));
    const QString marker = folder() + QStringLiteral("/Fam$.dbf-writing");
    {
        QFile stale(marker);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("Fam$.cdx\n");
    }
    auto openProject = [&file] {
        CArboDB db;
        QString text;
        db.ShowErrorMessage = [&text](const ArbouError& e) { text = e.description(); };
        db.SetProjectFile(file);
        return db.OpenProject() ? QStringLiteral("opened") : text;
    };
    const QString collationAdvice = QStringLiteral("This application can not access Arbo projects unless the "
                                                   "collate sequence is set to 'General', 'Machine', or "
                                                   "'ASCII'. See the Help pages.\r\n\r\n");

    // Opened read-only, the table cannot be repaired.
    setPermissions(QFileInfo(folder()).path(), kReadAll | kEnterAll | QFile::WriteOwner);
    setPermissions(folder() + QStringLiteral("/Fam$.dbf"), kReadAll);
    QString text = runUnprivileged(openProject);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Error (-310) Index file or its collation is not usable opening ")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Fam$.dbf\r\n"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Fam$.dbf was left mid-write by a program that stopped: its "
                                             "indexes may not match its records. Open it for writing to "
                                             "rebuild them.")))
        << qPrintable(text);
    EXPECT_TRUE(QFile::exists(marker));
    setPermissions(folder() + QStringLiteral("/Fam$.dbf"), kReadAll | QFile::WriteOwner);

    // Opened for writing, an index the engine cannot rebuild because of its
    // collating sequence: the advice, then why.
    const QString cdxPath = folder() + QStringLiteral("/Fam$.cdx");
    const uint32_t tagHeader = CdxFile::open(cdxPath, true)->tag(0).headerOffset();
    {
        QFile cdx(cdxPath);
        ASSERT_TRUE(cdx.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cdx.seek(tagHeader + 486));
        cdx.write("GENERAL");
    }
    text = openProject();
    EXPECT_TRUE(text.startsWith(collationAdvice + QStringLiteral("Error (-310) "))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Fam$.dbf\r\n"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Fam$.cdx cannot be rebuilt: Index file ") + cdxPath +
                              QStringLiteral(" cannot be written: tag ") +
                              QString::fromLatin1(CdxFile::open(cdxPath, true)->tag(0).name()) +
                              QStringLiteral(" uses the collating sequence GENERAL")))
        << qPrintable(text);
    EXPECT_TRUE(QFile::exists(marker));
}

// A table in a folder the user may not write: the first write cannot put
// its marker beside the table, and the error says so and why.
TEST_F(CArboDBProjectTest, WriteInAFolderThatCannotTakeTheMarkerSaysWhy)
{
    const QString file = build(QString::fromLatin1(kVersion5));
    setPermissions(QFileInfo(folder()).path(), kReadAll | kEnterAll | QFile::WriteOwner);
    for (const QFileInfo& info : QDir(folder()).entryInfoList(QDir::Files))
        setPermissions(info.filePath(), kReadAll | kWriteAll);
    setPermissions(folder(), kReadAll | kEnterAll);
    const QString text = runUnprivileged([&file] {
        CArboDB db;
        db.SetProjectFile(file);
        if (!db.OpenProject())
            return QStringLiteral("not opened");
        try {
            db.OpenTable(QStringLiteral("$"), QStringLiteral("$"));
            DATA4* people = db.GetTable(QStringLiteral("$"));
            d4go(people, 1);
            CodeBase::AssignField(d4field(people, "SEX"), QStringLiteral("F"));
            db.CheckError(d4flush(people), QStringLiteral("writing the person"));
        } catch (const ArbouError& e) {
            return e.description();
        }
        return QStringLiteral("written");
    });
    setPermissions(folder(), kReadAll | kEnterAll | QFile::WriteOwner);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error (-120) Writing file writing the person\r\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("cannot create ") + folder() +
                              QStringLiteral("/Fam$.dbf-writing, which guards the indexes while the table is "
                                             "written: Permission denied")))
        << qPrintable(text);
}

// Whether a run could write the project here is the system's answer for
// this user: a folder or a project file the user may not write is named.
TEST_F(CArboDBProjectTest, ReadOnlyReasonNamesWhatTheUserCannotWrite)
{
    const QString file = build(QString::fromLatin1(kVersion5));
    const QString table = folder() + QStringLiteral("/Fam$.dbf");
    setPermissions(QFileInfo(folder()).path(), kReadAll | kEnterAll | QFile::WriteOwner);
    for (const QFileInfo& info : QDir(folder()).entryInfoList(QDir::Files))
        setPermissions(info.filePath(), kReadAll | kWriteAll);
    const auto reasonHere = [&file] {
        CArboDB db;
        db.SetProjectFile(file);
        return db.OpenProject() ? QStringLiteral("[") + ProjectFiles::ReadOnlyReason(db) + QStringLiteral("]")
                                : QStringLiteral("not opened");
    };
    setPermissions(folder(), kReadAll | kEnterAll | kWriteAll);
    EXPECT_EQ(runUnprivileged(reasonHere), QStringLiteral("[]"));
    setPermissions(table, kReadAll);
    EXPECT_EQ(runUnprivileged(reasonHere),
              QStringLiteral("[") + QDir::toNativeSeparators(table) + QStringLiteral(" is read-only]"));
    setPermissions(table, kReadAll | kWriteAll);
    setPermissions(folder(), kReadAll | kEnterAll);
    EXPECT_EQ(runUnprivileged(reasonHere), QStringLiteral("[the folder ") +
                                               QDir::toNativeSeparators(folder()) +
                                               QStringLiteral(" cannot be written]"));
    setPermissions(folder(), kReadAll | kEnterAll | QFile::WriteOwner);
}

// A writer killed after its first change leaves its marker: the next open
// names the table it repaired, once.
TEST_F(CArboDBProjectTest, OpenRepairsAndNamesTheTablesAKilledRunLeftMidWrite)
{
    const QString file = build(QString::fromLatin1(kVersion5));
    const QString marker = folder() + QStringLiteral("/Fam$.dbf-writing");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CArboDB db;
        db.SetProjectFile(file);
        if (db.OpenProject()) {
            db.OpenTable(QStringLiteral("$"), QStringLiteral("$"));
            DATA4* people = db.GetTable(QStringLiteral("$"));
            d4go(people, 1);
            CodeBase::AssignField(d4field(people, "SEX"), QStringLiteral("F"));
            d4flush(people);
            ::kill(getpid(), SIGKILL);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFile::exists(marker));

    auto db = makeDb();
    db->SetProjectFile(file);
    const QStringList marked = ProjectFiles::MarkedTables(*db);
    EXPECT_EQ(marked, QStringList{QStringLiteral("Fam$.dbf")});
    ASSERT_TRUE(db->OpenProject());
    EXPECT_EQ(ProjectFiles::RepairInterruptedTables(*db, marked), marked);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(ProjectFiles::MarkedTables(*db), QStringList());
}

// A write the disk refuses: the message names the table's file, never the
// alias it was opened under, and says what the system said.
TEST_F(CArboDBProjectTest, AFailedWriteNamesTheFileAndTheSystemsReason)
{
    auto db = open(QString::fromLatin1(kVersion5));
    db->OpenTable(QStringLiteral("$"), QStringLiteral("ta151."));
    DATA4* people = db->GetTable(QStringLiteral("ta151"));
    EXPECT_EQ(ProjectFiles::TableFileName(*db, QStringLiteral("ta151.")), QStringLiteral("Fam$.dbf"));
    XbFile::setWriteHook([](const QString&, qint64, qint64) { return false; });
    QString text;
    try {
        d4appendStart(people, 0);
        db->CheckError(d4append(people), QStringLiteral("appending a record to ") +
                                             ProjectFiles::TableFileName(*db, QStringLiteral("ta151")));
    } catch (const ArbouError& e) {
        text = e.description();
    }
    XbFile::setWriteHook({});
    // Appending is refused and the end of the table cannot be put back (the
    // disk refuses that too): either way the table's file and the reason.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error (")) &&
                text.contains(QStringLiteral(" appending a record to Fam$.dbf\r\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("No space left on device"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("ta151"))) << qPrintable(text);
    code4errorCode(db->cb, 0);
    db->CloseAllTables();
}

// The same on a real filesystem that fills up (a small tmpfs, where this
// user may mount one).
TEST_F(CArboDBProjectTest, AFullDiskIsNamedAsTheSystemNamesIt)
{
    const QString file = build(QString::fromLatin1(kVersion5));
    const QString mount = folder(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(mount));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=4m"), QStringLiteral("tmpfs"), mount}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        QString at;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {at}); }
    } unmount{mount};
    for (const QFileInfo& info : QDir(folder()).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(info.filePath(), mount + QLatin1Char('/') + info.fileName()));
    {
        // What is left of the disk, taken but for a few pages.
        QFile filler(mount + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush())
            ;
        filler.close();
        filler.resize(filler.size() - 8192);
    }
    auto db = makeDb();
    db->SetProjectFile(mount + QLatin1Char('/') + QFileInfo(file).fileName());
    ASSERT_TRUE(db->OpenProject());
    db->OpenTable(QStringLiteral("n"), QStringLiteral("ta23."));
    DATA4* names = db->GetTable(QStringLiteral("ta23"));
    QString text;
    try {
        for (int i = 0; i < 10000; ++i) {
            d4appendStart(names, 0);
            CodeBase::AssignField(d4field(names, "GIVEN"), QStringLiteral("Filling"));
            db->CheckError(d4append(names), QStringLiteral("appending a record to ") +
                                                ProjectFiles::TableFileName(*db, QStringLiteral("ta23")));
        }
        db->CloseAllTables();
    } catch (const ArbouError& e) {
        text = e.description();
    }
    code4errorCode(db->cb, 0);
    try {
        db->CloseAllTables();
    } catch (const ArbouError&) {
    }
    EXPECT_TRUE(text.contains(QStringLiteral("No space left on device"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("ta23"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Unknown"))) << qPrintable(text);
}

TEST_F(CArboDBProjectTest, TablesByAliasAndFieldReference)
{
    auto db = open(QString::fromLatin1(kVersion5));
    const qint16 slot = db->OpenTable(QStringLiteral("n"), QStringLiteral("ta4."));
    EXPECT_EQ(slot, 0);
    const TableSlot recorded = db->Slot(QStringLiteral("TA4"));
    EXPECT_EQ(recorded.suffix, QStringLiteral("N  "));
    EXPECT_EQ(recorded.alias, QStringLiteral("ta4"));
    EXPECT_TRUE(recorded.ownIndex);
    FIELD4* nper = db->GetField(QStringLiteral("ta4.NPer"));
    ASSERT_NE(nper, nullptr);
    EXPECT_EQ(db->GetField(QStringLiteral("TA4->NPER")), nper);
    EXPECT_TRUE(db->FieldExists(QStringLiteral("ta4.srnamesort")));
    EXPECT_EQ(db->GetFieldIfExists(QStringLiteral("ta4.Name")), nullptr);
    EXPECT_EQ(db->RecordCount(QStringLiteral("ta4")), 4);
    EXPECT_EQ(db->FindSuffix(QStringLiteral("n"), false), 0);

    db->OpenTable(QStringLiteral("$"), QStringLiteral("p1."));
    try {
        db->OpenTable(QStringLiteral("$"), QStringLiteral("P1"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("[CArboDB.OpenTable]"));
        EXPECT_EQ(e.description(), QStringLiteral("Duplicate Alias: P1"));
    }
    db->OpenTable(QStringLiteral("$"), QStringLiteral("p2"));
    EXPECT_EQ(db->SuffixUseCount(QStringLiteral("$  ")), 2);
    EXPECT_FALSE(db->HasOwnIndex(QStringLiteral("p2")));

    // The walk of the name index: person-number order, deleted names left out.
    db->SelectTag(QStringLiteral("ta4.BYNPER"));
    DATA4* names = db->GetTable(QStringLiteral("ta4"));
    QList<long> order;
    for (int rc = d4top(names); rc == 0; rc = d4skip(names, 1))
        order << f4long(nper);
    EXPECT_EQ(order, (QList<long>{1, 2, 3}));

    // A field the table lacks raises, naming the reference, rather than giving
    // a handle that reads nothing; the failed lookup leaves no engine code
    // behind for the next open or check.
    try {
        db->GetField(QStringLiteral("ta4.NoSuchField"));
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral(" getting field ta4.NoSuchField")))
            << qPrintable(e.description());
    }
    EXPECT_EQ(code4errorCode(db->cb, -5), 0);
    EXPECT_EQ(db->OpenTable(QStringLiteral("g"), QStringLiteral("g")), 3);
    EXPECT_EQ(db->CheckError(7, QStringLiteral("after")), 7);
    db->CloseAllTables();
    EXPECT_EQ(db->OpenTableCount(), 0);
}

TEST_F(CArboDBProjectTest, SlotsFillToFortyEightAndCloseByMovingTheLast)
{
    auto db = open(QString::fromLatin1(kVersion5));
    for (int i = 0; i < 5; ++i)
        db->OpenTable(QStringLiteral("$"), QStringLiteral("a") + QString::number(i));
    db->CloseTable(QStringLiteral("a2"));
    EXPECT_EQ(db->FindAlias(QStringLiteral("a4"), false), 2);
    EXPECT_EQ(db->OpenTableCount(), 4);
    db->CloseLastTable();
    EXPECT_EQ(db->FindAlias(QStringLiteral("a3"), false), -1);

    for (int i = 3; i < 47; ++i)
        db->OpenTable(QStringLiteral("$"), QStringLiteral("b") + QString::number(i));
    EXPECT_EQ(db->OpenTable(QStringLiteral("g"), QStringLiteral("last")), 47);
    try {
        db->OpenTable(QStringLiteral("g"), QStringLiteral("tooMany"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Table limit exceeded"));
    }
    db->CloseAllTables();
    EXPECT_EQ(db->OpenTableCount(), 0);
}

TEST_F(CArboDBProjectTest, MissingTableRaisesTheEngineErrorWithItsContext)
{
    auto db = open(QString::fromLatin1(kVersion5));
    try {
        db->OpenTable(QStringLiteral("zz"), QStringLiteral("q"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), QStringLiteral("CArboDB"));
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error (-60) ")))
            << qPrintable(e.description());
        EXPECT_TRUE(e.description().contains(QStringLiteral("opening ") + db->ProjectFolder() +
                                             QStringLiteral("FamZZ.dbf\r\n")))
            << qPrintable(e.description());
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("FamZZ.dbf not found")))
            << qPrintable(e.description());
    }
    EXPECT_EQ(db->OpenTableCount(), 0);
    // The code stays set until a close clears it.
    EXPECT_THROW(db->CheckError(0, QStringLiteral("later")), ArbouError);
    db->CloseAllTables();
    EXPECT_EQ(db->CheckError(7, QStringLiteral("later")), 7);
}

TEST_F(CArboDBProjectTest, RelationsWalkEventsWithTheirPrincipal)
{
    auto db = open(QString::fromLatin1(kVersion5));
    db->OpenTable(QStringLiteral("g"), QStringLiteral("g"));
    db->OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p1"), QStringLiteral("Per_No=g.Per1"), 108,
                         105);
    RELATE4* top = db->MakeRelations();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(db->GetRelation(QStringLiteral("g")), top);
    FIELD4* per1 = db->GetField(QStringLiteral("g.Per1"));
    FIELD4* perNo = db->GetField(QStringLiteral("p1.Per_No"));
    FIELD4* sex = db->GetField(QStringLiteral("p1.Sex"));
    QStringList seen;
    for (int rc = relate4top(top); rc == 0; rc = relate4skip(top, 1)) {
        EXPECT_EQ(f4long(perNo), f4long(per1));
        seen << QString::number(f4long(per1)) + CodeBase::FieldString(sex);
    }
    EXPECT_EQ(seen, (QStringList{"3M", "1M"}));
    db->CloseAllTables();
}

TEST_F(CArboDBProjectTest, RelationToAnAliasNotOpenRaises)
{
    auto db = open(QString::fromLatin1(kVersion5));
    db->OpenTable(QStringLiteral("g"), QStringLiteral("g"));
    db->OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p1"), QStringLiteral("Per_No=x.Per1"), 108,
                         105);
    try {
        db->MakeRelations();
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Alias not found: x"));
    }
    EXPECT_NE(db->GetRelation(QStringLiteral("g")), nullptr);
    db->CloseAllTables();
}

TEST_F(CArboDBProjectTest, OwnIndexFilesLiveWhileTheProjectIsUsed)
{
    auto db = open(QString::fromLatin1(kVersion5));
    const QString nameIndex = folder() + QStringLiteral("/name_idx.cdx");
    // A file left from an earlier run is replaced.
    {
        QFile stale(nameIndex);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("not an index");
    }
    db->IndexSurnames = true;
    db->OpenTable(QStringLiteral("n"), QStringLiteral("n1"));
    db->OpenTable(QStringLiteral("n"), QStringLiteral("n2")); // a clone: no second file
    EXPECT_EQ(tagNames(db->GetTable(QStringLiteral("n2"))), (QStringList{"BYNPER", "BYRECNO", "BYSURNAME"}));
    const CArboTableIndex* index = db->OwnIndex(QStringLiteral("N"));
    ASSERT_TRUE(index->IsCreated());
    ASSERT_NE(index->IndexHandle(), nullptr);
    const QDateTime created = QFileInfo(nameIndex).lastModified();

    // Closing the table the file was made on leaves it open on the clone.
    db->CloseTable(QStringLiteral("n1"));
    EXPECT_NE(index->IndexHandle(), nullptr);
    db->SelectTag(QStringLiteral("n2.BYSURNAME"));
    DATA4* names = db->GetTable(QStringLiteral("n2"));
    FIELD4* sort = db->GetField(QStringLiteral("n2.SrNameSort"));
    QStringList surnames;
    for (int rc = d4top(names); rc == 0; rc = d4skip(names, 1))
        surnames << CodeBase::FieldString(sort).section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(surnames, (QStringList{"XAVIER", "YOUNG", "ZELLER"}));
    db->CloseTable(QStringLiteral("n2"));
    EXPECT_EQ(index->IndexHandle(), nullptr);
    EXPECT_TRUE(QFile::exists(nameIndex));

    // Reopened, not rebuilt: the options of the run no longer matter.
    db->IndexSurnames = false;
    db->IndexNameStyle = true;
    db->OpenTable(QStringLiteral("n"), QStringLiteral("n3"));
    EXPECT_EQ(tagNames(db->GetTable(QStringLiteral("n3"))), (QStringList{"BYNPER", "BYRECNO", "BYSURNAME"}));
    EXPECT_EQ(QFileInfo(nameIndex).lastModified(), created);

    // The exhibit table gets its own file; the person table none.
    db->OpenTable(QStringLiteral("i"), QStringLiteral("x"));
    EXPECT_EQ(tagNames(db->GetTable(QStringLiteral("x"))), (QStringList{"BYSUBJ", "XNAME", "RLPER1"}));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/exh_idx.cdx")));

    db->CloseAllTables();
    EXPECT_FALSE(QFile::exists(nameIndex));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/exh_idx.cdx")));
    EXPECT_FALSE(index->IsCreated());

    // The next run builds the file anew with its own options.
    db->OpenTable(QStringLiteral("n"), QStringLiteral("n4"));
    EXPECT_EQ(tagNames(db->GetTable(QStringLiteral("n4"))), (QStringList{"BYNPER", "BYRECNO", "BYSTYLEID"}));
    db->CloseProject();
    EXPECT_FALSE(QFile::exists(nameIndex));
}

// The file is opened again after it is built, to read its pages on demand:
// changes made through the table afterwards must reach it, in memory and on
// disk.
TEST_F(CArboDBProjectTest, OwnIndexKeepsUpWithWritesAfterItIsBuilt)
{
    auto db = open(QString::fromLatin1(kVersion5));
    db->IndexSurnames = true;
    db->OpenTable(QStringLiteral("n"), QStringLiteral("n1"));
    DATA4* names = db->GetTable(QStringLiteral("n1"));
    FIELD4* sort = db->GetField(QStringLiteral("n1.SrNameSort"));
    FIELD4* person = db->GetField(QStringLiteral("n1.NPer"));
    const auto surnames = [&] {
        db->SelectTag(QStringLiteral("n1.BYSURNAME"));
        QStringList found;
        for (int rc = d4top(names); rc == 0; rc = d4skip(names, 1))
            found << CodeBase::FieldString(sort).section(QLatin1Char(','), 0, 0).trimmed();
        return found;
    };
    ASSERT_EQ(surnames(), (QStringList{"XAVIER", "YOUNG", "ZELLER"}));

    db->SelectTag(QStringLiteral("n1.BYNPER"));
    ASSERT_EQ(d4seekDouble(names, 1), 0);
    ASSERT_EQ(CodeBase::AssignField(sort, QStringLiteral("AARON, ADAM")), 0);
    ASSERT_EQ(d4skip(names, 1), 0); // writes the record
    ASSERT_EQ(d4appendStart(names, 0), 0);
    ASSERT_EQ(d4blank(names), 0);
    ASSERT_EQ(f4assignLong(person, 4), 0);
    ASSERT_EQ(CodeBase::AssignField(sort, QStringLiteral("WALTER, WILMA")), 0);
    ASSERT_EQ(d4append(names), 0);
    EXPECT_EQ(surnames(), (QStringList{"AARON", "WALTER", "XAVIER", "ZELLER"}));
    db->SelectTag(QStringLiteral("n1.BYNPER"));
    EXPECT_EQ(d4seekDouble(names, 4), 0);

    // Closed and opened again from the file.
    db->CloseTable(QStringLiteral("n1"));
    db->OpenTable(QStringLiteral("n"), QStringLiteral("n1"));
    names = db->GetTable(QStringLiteral("n1"));
    sort = db->GetField(QStringLiteral("n1.SrNameSort"));
    EXPECT_EQ(surnames(), (QStringList{"AARON", "WALTER", "XAVIER", "ZELLER"}));
    db->CloseAllTables();
}

TEST_F(CArboDBProjectTest, Version4ExhibitsUseTheProductionIndexAndPlacesAnOwnOne)
{
    auto db = open(QString::fromLatin1(kVersion4));
    db->OpenTable(QStringLiteral("i"), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/exh_idx.cdx")));
    EXPECT_FALSE(db->HasOwnIndex(QStringLiteral("x")));
    db->IndexSurnames = true;
    db->IndexNameStyle = true;
    db->OpenTable(QStringLiteral("n"), QStringLiteral("n"));
    EXPECT_EQ(tagNames(db->GetTable(QStringLiteral("n"))),
              (QStringList{"BYNPER", "BYRECNO", "BYSTYLEID", "BYSURNAME"}));
    db->OpenTable(QStringLiteral("p"), QStringLiteral("p"));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/place_idx.cdx")));
    db->CloseAllTables();
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/place_idx.cdx")));
}

// An own index that cannot be made must not leave its table open without
// its tags, to be walked in the wrong order.
TEST_F(CArboDBProjectTest, OwnIndexThatCannotBeCreatedRaisesAndClosesTheTable)
{
    auto db = open(QString::fromLatin1(kVersion5));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("source_idx.cdx")));
    EXPECT_THROW(db->OpenTable(QStringLiteral("m"), QStringLiteral("m")), ArbouError);
    EXPECT_EQ(db->OpenTableCount(), 0);
    EXPECT_FALSE(db->OwnIndex(QStringLiteral("M"))->IsCreated());
    db->CloseAllTables();
}
