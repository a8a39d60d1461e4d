/*
 * Runs three event tools from their panels and checks both what they log and which project files
 * they touch. Each test starts with a Log Only run that must change no file, then runs for real
 * against the same snapshot and accepts only files of the expected tables. Answers for the dialogs
 * are loaded before the button is pressed, since the tool asks for them during the run. Where a
 * tool should find nothing left to do after a real run, the test presses once more and expects a
 * count of zero.
 */
#include "tests/app/SamplePanelFixture.h"

namespace
{

// Add Events, Adjust Birth and Death and Set Year Only Dates from their
// panels to their logs, on the sample project, each option set through its
// control as a user sets it.
class EventToolPanelsTest : public SamplePanelFixture
{
};

TEST_F(EventToolPanelsTest, AddEventsFromItsPanel)
{
    const QString input = path(QStringLiteral("residences.txt"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The place is a single tab-separated field whose parts are divided by $!&, with empty parts
    // kept so that each name stays in its position.
    const QByteArray newPlace = "$!&$!&Newtown$!&$!&Ohio$!&USA$!&$!&$!&$!&$!&";
    // Three records: two for people in the sample, which share the same new place, and one for
    // person 77, who does not exist. Only the first fills the last three fields, which is why the
    // real run adds two events, one place and one citation.
    file.write("12\t1900\t\t" + newPlace +
               "\t\t2\t1\tsheet 9\r\n"
               "14\tabt 1901\t\t" +
               newPlace +
               "\t\t\t\t\r\n"
               "77\t1902\t\t\t\t\t\t\r\n");
    // Closing flushes the buffered text to disk before the tool opens the file by name.
    file.close();

    window->ShowToolFrame(32);
    auto* tags = control<QComboBox>(QStringLiteral("cmbAEEvent"));
    auto* styles = control<QComboBox>(QStringLiteral("cmbAEPlaceStyle"));
    auto* runButton = window->Frames->RunButton(32);
    EXPECT_FALSE(runButton->isEnabled());
    tags->setCurrentIndex(tags->findText(QStringLiteral("Residence")));
    EXPECT_FALSE(runButton->isEnabled()) << "enabled without a place style";
    // An ASSERT, because without a place style the button stays disabled and nothing after this
    // point could work. A missing name gives -1 and fails as well.
    ASSERT_GT(styles->findText(QStringLiteral("City and country")), 0);
    styles->setCurrentIndex(styles->findText(QStringLiteral("City and country")));

    const auto before = files();
    // The file name and the answer must be in place before press(), as the input file is chosen
    // during the run and not on the panel.
    questions->openNames = {input};
    questions->answers = {IUserQuestions::OK};
    const QString logOnly = press(32, true);
    EXPECT_EQ(changed(before), QStringList()) << "Log Only wrote";
    EXPECT_TRUE(logOnly.contains("Options:\r\n  Event: Residence\r\n  Place Style: City and country (4)\r\n"
                                 "  Input File: " +
                                 input + "\r\n\r\nInput Record\r\n"))
        << logOnly.toStdString();
    // The faulty record is echoed and followed by its messages, and the run goes on. It still
    // counts as read, so the totals below are three records but two events.
    EXPECT_TRUE(logOnly.contains(
        "77\t1902\t\t\t\t\t\t\r\n*Warning* Person 77 not found\r\n*ERROR* ID for P1 is missing\r\n"));
    EXPECT_TRUE(
        logOnly.contains("Records in data file=3\r\nResidence events added=2\r\nPlace records added=1\r\n"))
        << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("No changes were made because the Log Only option is selected."));
    EXPECT_TRUE(window->isEnabled());

    questions->openNames = {input};
    questions->answers = {IUserQuestions::OK};
    const QString real = press(32, false);
    EXPECT_TRUE(real.contains("Residence events added=2\r\nResidence principals and witnesses added=2\r\n"
                              "Citations added=1\r\nPlace records added=1\r\n"))
        << real.toStdString();
    QStringList written = changed(before);
    written.sort(Qt::CaseInsensitive);
    // The name is cut just after its first dot, so Samplepd.dbf becomes "Samplepd." and cannot
    // pass as "Samplep.". The extension is left open, which also admits companion files of the
    // same table.
    for (const QString& name : written)
        EXPECT_TRUE(QStringList({"Sampleg.", "Samplee.", "Samples.", "Samplep.", "Sampleppv.", "Samplepd."})
                        .contains(name.left(name.indexOf('.') + 1), Qt::CaseInsensitive))
            << name.toStdString();
    // The loop above would accept an empty list, so this makes sure that the new place was really
    // written.
    EXPECT_TRUE(written.contains("Samplep.dbf", Qt::CaseInsensitive)) << written.join(',').toStdString();
}

TEST_F(EventToolPanelsTest, AdjustBirthAndDeathFromItsPanel)
{
    window->ShowToolFrame(42);
    // Set explicitly because the expected option line and changes depend on it.
    control<QCheckBox>(QStringLiteral("chkAuditChoosePrimary"))->setChecked(true);
    const auto before = files();
    const QString logOnly = press(42, true);
    EXPECT_EQ(changed(before), QStringList()) << "Log Only wrote";
    EXPECT_TRUE(logOnly.contains("Function=Adjust Bith and Death")) << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("  Choose primary if no existing primary: True\r\n\r\nID, Change\r\n"
                                 "#2, B=\r\n#2, D=\r\n#3, B=\r\n#3, D=\r\n#4, B=\r\n#6, D=\r\n"))
        << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("Primary births on input=6\r\n")) << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("Total changes=12\r\n")) << logOnly.toStdString();

    // The real run must report the same total as the Log Only run did.
    const QString real = press(42, false);
    EXPECT_TRUE(real.contains("Total changes=12\r\n"));
    for (const QString& name : changed(before))
        EXPECT_TRUE(name.startsWith("Sample$.", Qt::CaseInsensitive)) << name.toStdString();
    // Running again on the adjusted data finds nothing more to change, which shows that the 12
    // changes were stored and that the tool settles after one run.
    EXPECT_TRUE(press(42, false).contains("Total changes=0\r\n"));
}

TEST_F(EventToolPanelsTest, SetYearOnlyDatesFromItsPanel)
{
    window->ShowToolFrame(43);
    // Birth Group is checked by default; Other Group adds nothing here.
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkYearOnlyGroup(4)"))->isChecked());
    control<QCheckBox>(QStringLiteral("chkYearOnlyGroup(13)"))->setChecked(true);
    const auto before = files();
    questions->answers = {IUserQuestions::OK};
    const QString logOnly = press(43, true);
    EXPECT_EQ(changed(before), QStringList()) << "Log Only wrote";
    // The question is asked in the Log Only run too. last() requires a list that is not empty, so
    // this line relies on the question having been asked.
    EXPECT_EQ(questions->asked.last(), "[OK default] Remove day and month from tag dates for living people?");
    // Only the year is kept: 08 Mar 1878 becomes 1878.
    EXPECT_TRUE(
        logOnly.contains("Options:\r\n  Birth Group\r\n  Other Group\r\n\r\n"
                         "Event, P1, P2, Old Date, New Date\r\n"
                         "Birth, #12, #0, 08 Mar 1878, 1878\r\nBirth, #14, #0, 22 Oct 1883, 1883\r\n"))
        << logOnly.toStdString();
    // The counts narrow step by step: 14 events read, 6 of them in the ticked groups, and 2 of
    // those had their dates changed.
    EXPECT_TRUE(
        logOnly.contains("Events read=14\r\nEvents in selected groups=6\r\nEvent Dates modified=2\r\n"))
        << logOnly.toStdString();

    questions->answers = {IUserQuestions::OK};
    press(43, false);
    for (const QString& name : changed(before))
        EXPECT_TRUE(name.startsWith("Sampleg.", Qt::CaseInsensitive)) << name.toStdString();
    questions->answers = {IUserQuestions::OK};
    // The loop above would pass even if no file had changed. A count of 0 here, after 2 in the Log
    // Only run, shows that the real run stored both dates.
    EXPECT_TRUE(press(43, false).contains("Event Dates modified=0\r\n"));
}

} // namespace
