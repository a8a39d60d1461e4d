/*
 * Checks what the program tells the user when a project cannot be written or was left half-written
 * by a killed run. Both fixtures prepare that state in beforeLoad(), so that the window meets it
 * when it opens the project: one moves a copy to a read-only folder, the other lets a child
 * process die in the middle of a change. The tests then compare the exact messages recorded by the
 * fake questions. The same texts are also shown in real message boxes by shootMessage(), which can
 * save pictures of them.
 */
#include "tests/app/SamplePanelFixture.h"

#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/ProjectFiles.h"
#include "settings/windows/QtUserQuestions.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Saves a shot of the box in ARBOU_SCREENSHOT_DIR when that is set, to be
// looked at: the box as the program shows it (QtUserQuestions), at the
// desktop's font and at a large one.
void shootMessage(const QString& text, const QString& name, bool yesNo = false)
{
    const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
    const QFont original = QApplication::font();
    // 0 stands for the font as it is, 20 for the large one in points.
    for (const int points : {0, 20}) {
        if (points) {
            QFont large = original;
            large.setPointSize(points);
            QApplication::setFont(large);
        }
        QString saved;
        // The timer is started before the box because showing it blocks in an event loop of its
        // own. The function runs inside that loop, while the locals it captures by reference still
        // exist.
        QTimer::singleShot(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            const QImage image = box->grab().toImage();
            // Checked even when no picture is saved, so each box is at least laid out to a
            // sensible width.
            EXPECT_GT(image.width(), 200);
            if (!keep.isEmpty()) {
                saved = keep + QLatin1Char('/') + name +
                        (points ? QStringLiteral("-large.png") : QStringLiteral(".png"));
                image.save(saved);
            }
            // Closing the box ends its loop and lets the blocked call below return; the answer to
            // a yes or no question is ignored.
            box->close();
        });
        if (yesNo)
            QtUserQuestions().AskYesNo(nullptr, text, QStringLiteral("Arbo Utility"));
        else
            QtUserQuestions().ShowMessage(nullptr, text, QStringLiteral("Arbo Utility"));
    }
    // The font belongs to the whole application, so it is put back for the tests that follow.
    QApplication::setFont(original);
}

bool mountTmpfs(const QString& at, const QString& options)
{
    // A mount program that cannot be started gives a negative result, so that counts as a failure
    // just like an error from the mount.
    return QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                              QStringLiteral("tmpfs"), at}) == 0;
}

// The sample opened from a folder this user cannot write: a read-only tmpfs
// (the check the program makes is the system's, so root too is refused
// there), or, for a user who may not mount, a folder without write
// permission.
class ReadOnlyProjectTest : public SamplePanelFixture
{
  protected:
    ReadOnlyProjectTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    // Set only once a tmpfs is in place; TearDown() uses it to choose between unmounting and
    // restoring permissions.
    QString mounted;
    // Stays false when no read-only folder could be made, and the test is then skipped.
    bool readOnly = false;

    void beforeLoad() override
    {
        const QString copy = path(QStringLiteral("readonly"));
        QDir().mkpath(copy);
        // Permission bits do not stop root from writing, so root needs a file system mounted
        // read-only.
        const bool root = geteuid() == 0;
        if (root) {
            if (!mountTmpfs(copy, QStringLiteral("size=8m")))
                return;
            // Noted straight after mounting, so that the mount is undone even if a later step here
            // fails.
            mounted = copy;
        }
        // The files are copied while the folder can still be written; only then is it made
        // read-only.
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(info.filePath(), copy + QLatin1Char('/') + info.fileName()));
        if (root)
            readOnly = QProcess::execute(QStringLiteral("mount"),
                                         {QStringLiteral("-o"), QStringLiteral("remount,ro"), copy}) == 0;
        else
            readOnly = QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        // The fixture is pointed at the copy, so that the window opens the project there and
        // files() looks at the same folder.
        projectFile = copy + QLatin1Char('/') + QFileInfo(projectFile).fileName();
        folder = copy;
    }

    void TearDown() override
    {
        // The base goes first, because unmounting fails while a file on the mount is still open.
        // In the other case the write permission is given back so that the folder can be emptied
        // and removed.
        SamplePanelFixture::TearDown();
        if (!mounted.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {mounted});
        else
            QFile::setPermissions(path(QStringLiteral("readonly")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString statusText() const { return window->sbPanel[0]->text(); }
};

TEST_F(ReadOnlyProjectTest, OpenSaysSoAndARealRunStopsBeforeAnyWork)
{
    if (!readOnly)
        GTEST_SKIP() << "no read-only folder can be made here";
    const QString reason = QStringLiteral("the folder ") + QDir::toNativeSeparators(folder) +
                           QStringLiteral(" cannot be written");
    EXPECT_TRUE(statusText().endsWith(QStringLiteral("_.pjc  (read-only: the folder cannot be written)")))
        << qPrintable(statusText());

    // Taken before the refused run and compared after the Log Only run, so one comparison covers
    // both.
    const auto before = files();
    const QString refused =
        QStringLiteral("Add Marriages cannot change this project here: ") + reason +
        QStringLiteral(".\r\n\r\nCopy the project to a folder you can write and open it from "
                       "there, or check Log Only to see what the tool would change without "
                       "writing anything.");
    // Drops what was recorded while opening, so that only messages of this run are searched.
    questions->asked.clear();
    const QString realLog =
        run(26, false, [this] { choose(QStringLiteral("cmbAddMarriageTag"), QStringLiteral("Marriage")); });
    EXPECT_TRUE(questions->asked.contains(refused)) << qPrintable(questions->asked.join(QLatin1Char('|')));
    EXPECT_EQ(realLog, QString()) << "a refused run writes no log";

    // Log Only runs as anywhere, and writes nothing.
    questions->asked.clear();
    // No options are set because the marriage tag chosen for the refused run is still selected in
    // the same window.
    const QString logOnly = run(26, true, [] {});
    EXPECT_TRUE(logOnly.contains(QStringLiteral("Marriage events added=4"))) << qPrintable(logOnly);
    EXPECT_FALSE(questions->asked.contains(refused));
    EXPECT_EQ(files(), before);

    shootMessage(refused, QStringLiteral("read-only-run"));
    const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
    if (!keep.isEmpty()) {
        window->resize(900, 600);
        window->show();
        QApplication::processEvents();
        window->grab().save(keep + QStringLiteral("/read-only-status.png"));
    }
}

// A run killed half-way leaves its marker; the next open repairs the table
// and says so, once.
class InterruptedRunTest : public SamplePanelFixture
{
  protected:
    void beforeLoad() override
    {
        const QString file = projectFile;
        // The child works on its own copy of the memory but on the same files, so its death leaves
        // the disk changed and this process untouched.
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
                // Pushes the changed record out to the file, so the run dies after it has begun to
                // write and not before. SIGKILL cannot be caught, so no destructor closes the
                // table or clears the marker.
                d4flush(people);
                ::kill(getpid(), SIGKILL);
            }
            // Reached only if the project did not open. It is a normal exit, so the signal check
            // below fails and reports it, and _exit() keeps the child from running the test
            // program's own exit handlers.
            _exit(1);
        }
        int status = 0;
        // The child must be gone before the files are looked at and before the window opens the
        // project.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The marker lies beside the table and has its file name with -writing added.
        marker = folder + QStringLiteral("/Sample$.dbf-writing");
        ASSERT_TRUE(QFile::exists(marker));
    }
    QString marker;
};

TEST_F(InterruptedRunTest, OpenNamesTheTablesItRepaired)
{
    const QString said =
        QStringLiteral("The last run on this project stopped half-way: it left Sample$.dbf "
                       "mid-write. Its indexes were rebuilt now; check what that run changed.");
    // Comparing the whole filtered list proves that the message came exactly once.
    EXPECT_EQ(questions->asked.filter(QStringLiteral("half-way")), QStringList{said});
    EXPECT_FALSE(QFile::exists(marker));

    // The next open has nothing to say.
    questions->asked.clear();
    // The repair removed the marker, so opening the same project again must stay silent.
    ASSERT_TRUE(window->LoadProject(projectFile));
    EXPECT_TRUE(questions->asked.filter(QStringLiteral("half-way")).isEmpty());

    // Several tables are joined with commas and a final "and", and the sentence turns from "Its
    // indexes" to "Their indexes"; the single table above covers the other form.
    EXPECT_EQ(
        ProjectFiles::RepairedTablesText(
            {QStringLiteral("A$.dbf"), QStringLiteral("AG.dbf"), QStringLiteral("AN.dbf")}),
        QStringLiteral("The last run on this project stopped half-way: it left A$.dbf, AG.dbf and AN.dbf "
                       "mid-write. Their indexes were rebuilt now; check what that run changed."));
    shootMessage(said, QStringLiteral("repaired-at-open"));
}

} // namespace

namespace
{

// The other new boxes as the program shows them, for a look at both fonts.
TEST(NewMessageBoxes, DamagedPictureAndNoProgramToShowAPage)
{
    // Passing true shows the text as a yes or no question, while the second box has the default
    // and is a plain message.
    shootMessage(
        QStringLiteral("The picture /home/ann/Exhibits/farm.jpg is damaged: Premature end of JPEG file"
                       "\r\n\r\nOnly the part before the damage can be shown; the rest would be grey or "
                       "wrong. Open it anyway?"),
        QStringLiteral("damaged-picture"), true);
    shootMessage(QStringLiteral("No program is set up to show /home/ann/Arbo Sources.htm.\r\n\r\nThe file is "
                                "written: open it with a program of your choice."),
                 QStringLiteral("no-program-for-page"));
}

} // namespace
