/*
 * Drives tool frames 12 and 31 through their own controls on the sample project, and checks what
 * each run logs and which project files it alters. A test takes a snapshot with files(), lets
 * run() show the frame, set the Log Only box and press the button, then passes the snapshot to
 * changedSince(). Log Only runs must leave that list empty; real runs may touch just the files the
 * test names, and a repeated real run must find nothing left to change. The tag list belongs to
 * the window, so the steps on it within one test build on one another.
 */
#include "tests/app/SamplePanelFixture.h"

#include "tools/common/CEventList.h"

#include <QListWidget>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace with QString and not move into the unnamed one below.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

// Set Sort Dates and Fix Sort Dates from their panels, on the sample project.
class SortDatesPanelTest : public SamplePanelFixture
{
  protected:
    SortDatesPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    // The sample with one undated residence of Thomas Hartley (#9), so that
    // Set Sort Dates has a person to estimate.
    ProjectDescription description() const override
    {
        // The two added rows belong together: RecNo 16 comes back as GNum, and person 9 stands in
        // both Per1 and EPer. The expected log line "16 Residence" relies on these numbers.
        return sampleWith(
            QStringLiteral("\n[g]\nRecNo=16 | EType=Residence | Per1=9 | Per1Show=T | PlaceNum=4\n"
                           "[e]\nEPer=9 | GNum=16 | Primary=T | Role=00001\n"));
    }

    QStringList changedSince(const QMap<QString, QByteArray>& before) const
    {
        // Sorting without regard to case gives the lists a fixed order, so a comparison does not
        // depend on how the names were collected.
        QStringList names = changed(before);
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    QListWidget* tags() const
    {
        // The cast gives null when the name does not lead to a list widget, and entries() uses the
        // result directly, so the name must match the form.
        return qobject_cast<QListWidget*>(window->Frames->Control(QStringLiteral("lstTags")));
    }
    void click(const char* control)
    {
        auto* button = qobject_cast<QPushButton*>(window->Frames->Control(QLatin1String(control)));
        // A failed ASSERT_TRUE leaves this helper but not the calling test; it also requires the
        // helper to return void.
        ASSERT_TRUE(button) << control;
        button->click();
    }
    QStringList entries() const
    {
        QStringList out;
        // Text, order and check state end up in one comparable list: a checked "Birth" becomes
        // "Birth", an unchecked one "-Birth".
        for (int i = 0; i < tags()->count(); ++i)
            out << (tags()->item(i)->checkState() == Qt::Checked ? QString() : QStringLiteral("-")) +
                       tags()->item(i)->text();
        return out;
    }

    // Presses the frame's run button; the run's log.
    QString run(int frame, bool logOnly)
    {
        window->ShowToolFrame(frame);
        window->Frames->chkLogOnly->setChecked(logOnly);
        auto* runButton = window->Frames->RunButton(frame);
        // click() does nothing on a disabled button, so without this check the log read below
        // might not come from this run.
        EXPECT_TRUE(runButton->isEnabled());
        runButton->click();
        return lastLog();
    }
};

TEST_F(SortDatesPanelTest, SetSortDatesLogOnlyWritesNoByteAndTheRealRunOnlyNamesAndEvents)
{
    // One snapshot serves both runs: the Log Only run is shown to leave it valid, so later
    // differences come from the real runs.
    const auto before = files();
    const QString logOnly = run(12, true);
    EXPECT_EQ(changedSince(before), QStringList());
    EXPECT_TRUE(logOnly.contains("Function=Set Sort Dates")) << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("Options:\r\n  Tag Order\r\n  Seq Type R/W Name\r\n"))
        << logOnly.toStdString();
    // Thomas's census has a date but no sort date: with his undated
    // residence it is estimated after his birth (1852) and marriage (1877).
    EXPECT_TRUE(logOnly.contains("*C:     12 Census     1880|15 Jun 1877 (E)\r\n"
                                 "*C:     16 Residence  |16 Jun 1877 (E)\r\n"))
        << logOnly.toStdString();
    // Two matches the two "*C:" lines above, events 12 and 16.
    EXPECT_TRUE(logOnly.contains("Tags changed=2")) << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("No changes were made because the Log Only option is selected."));
    EXPECT_TRUE(questions->asked.isEmpty()) << "no confirmation";
    EXPECT_TRUE(window->isEnabled());

    const QString real = run(12, false);
    // Both logs are cut from "Tags changed=" up to the next carriage return, so the real run must
    // report the same count as the trial. The position is asserted first because mid(-1) would
    // start at the top of the log.
    const qsizetype at = real.indexOf("Tags changed=");
    ASSERT_GE(at, 0) << real.toStdString();
    EXPECT_EQ(real.mid(at).section(QLatin1Char('\r'), 0, 0),
              logOnly.mid(logOnly.indexOf("Tags changed=")).section(QLatin1Char('\r'), 0, 0));
    for (const QString& name : changedSince(before))
        EXPECT_TRUE(name.startsWith("Sampleg.", Qt::CaseInsensitive) ||
                    name.startsWith("Samplen.", Qt::CaseInsensitive))
            << name.toStdString();
    // The loop above also passes on an empty list; this line proves that the run did write.
    EXPECT_TRUE(changedSince(before).contains("Sampleg.dbf", Qt::CaseInsensitive));

    // The dates written by the first real run must not count as changes in the second.
    const QString again = run(12, false);
    EXPECT_TRUE(again.contains("Tags changed=0")) << again.toStdString();
}

TEST_F(SortDatesPanelTest, CheckNoneLeavesEveryTagAReferenceAndTheOrderSurvivesReopening)
{
    window->ShowToolFrame(12);
    QListWidget* list = tags();
    // The moves below use rows 1 to 3; a longer list keeps them away from the bottom end.
    ASSERT_GT(list->count(), 5);
    const QStringList start = entries();

    // Move Down twice keeps moving the same entry; Move Up then leaves none current.
    list->setCurrentRow(1);
    // Index 1 moves down and index 0 up: two clicks take the entry from row 1 to row 3, one click
    // up brings it to row 2 and clears the current row.
    click("cmdUpDown(1)");
    click("cmdUpDown(1)");
    EXPECT_EQ(entries().at(3), start.at(1));
    EXPECT_EQ(list->currentRow(), 3);
    click("cmdUpDown(0)");
    EXPECT_EQ(entries().at(2), start.at(1));
    EXPECT_EQ(list->currentRow(), -1);
    // With current row -1 there is nothing to move, so the entry stays in row 2.
    click("cmdUpDown(0)");
    EXPECT_EQ(entries().at(2), start.at(1));

    click("cmdCheckAll(1)");
    // The pattern picks entries that do not begin with "-", which are those still checked.
    EXPECT_EQ(entries().filter(QRegularExpression(QStringLiteral("^[^-]"))), QStringList());
    const auto before = files();
    const QString log = run(12, false);
    EXPECT_TRUE(log.contains("Tags changed=0")) << log.toStdString();
    EXPECT_FALSE(log.contains("*C:"));
    EXPECT_EQ(changedSince(before), QStringList());

    window->ShowToolFrame(12);
    click("cmdCheckAll(0)");
    tags()->item(0)->setCheckState(Qt::Unchecked);
    // The saved list holds both the moved entry and one unchecked item, so equality after
    // reopening covers order and check states together.
    const QStringList saved = entries();
    window->UnloadProject();
    ASSERT_TRUE(window->LoadProject(projectFile));
    EXPECT_EQ(entries(), saved);
}

TEST_F(SortDatesPanelTest, FixSortDatesLogOnlyWritesNoByteAndTheRealRunOnlyEvents)
{
    const auto before = files();
    const QString logOnly = run(31, true);
    EXPECT_EQ(changedSince(before), QStringList());
    EXPECT_TRUE(logOnly.contains("\r\nEvent, P1, P2, Date\r\nBurial, #1, #0, ")) << logOnly.toStdString();
    EXPECT_FALSE(logOnly.contains("Options:"));
    EXPECT_TRUE(logOnly.contains("Events read=15\r\nEvent Sort Dates fixed=3")) << logOnly.toStdString();
    EXPECT_TRUE(questions->asked.isEmpty());

    const QString real = run(31, false);
    EXPECT_TRUE(real.contains("Event Sort Dates fixed=3")) << real.toStdString();
    for (const QString& name : changedSince(before))
        EXPECT_TRUE(name.startsWith("Sampleg.", Qt::CaseInsensitive)) << name.toStdString();
    // The three dates repaired by the real run are no longer found wanting.
    EXPECT_TRUE(run(31, false).contains("Event Sort Dates fixed=0"));
}

} // namespace
