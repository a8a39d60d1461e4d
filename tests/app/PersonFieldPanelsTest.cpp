/*
 * Drives frames 44, 17 and 10 of the main window on the sample project, from their controls to the
 * text of their logs. One table of runs, built by tools(), serves two tests: the first goes
 * through it with Log Only on and expects no file to change, the second goes through it for real
 * and looks at which files changed. Each row carries the step that sets the controls, and that
 * step also checks which buttons the panel enables along the way. The rows share one window and
 * one project, so they run in order, and a later row starts from the controls and, in the real
 * runs, the data an earlier one left.
 */
#include "tests/app/SamplePanelFixture.h"

#include <QLabel>
#include <QLineEdit>

namespace
{

// Select DNA Descendants, Set Person Field and Set Reference by Name from
// their panels to their logs, on the sample project: the options set
// through the controls as a user sets them, the buttons pressed.
class PersonFieldPanelsTest : public SamplePanelFixture
{
  protected:
    PersonFieldPanelsTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    void SetUp() override
    {
        SamplePanelFixture::SetUp();
        // QFile does not create folders, so this one must exist before tools() writes its input
        // files into it.
        QDir().mkpath(path(QStringLiteral("data")));
    }

    // Returns the path it was given, so a file can be written and named in one expression.
    // WriteOnly truncates, so an existing file is replaced and not added to.
    static QString write(const QString& file, const QByteArray& text)
    {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }

    struct Tool {
        // The number that picks the tool's frame, given both to run() and to RunButton().
        int frame;
        std::function<void()> setOptions;
        // What the log holds, under either run.
        QString logged;
        // A button of the panel other than its run button.
        const char* button = nullptr;
    };

    std::vector<Tool> tools()
    {
        const QString data =
            write(path(QStringLiteral("data/values.txt")), "* values\r\n1\t\"R-1\"\r\n99\tx\r\n");
        const QString surnames = write(path(QStringLiteral("data/surnames.txt")), "HA\tHARTLEY\r\n");
        const QString givens = write(path(QStringLiteral("data/givens.txt")), "J\tJOHN\r\nT\tTHOMAS\r\n");
        return {
            {44,
             [this] {
                 EXPECT_EQ(control<QComboBox>("cmbSDDType")->currentText(), "Y DNA");
                 control<QLineEdit>("txtSDDProgenitor")->setText(QStringLiteral("1"));
                 choose("cmbSDDFlagFields", "Proved");
                 // With a flag chosen but no value for it, the run button must stay off; the next
                 // step supplies the value.
                 EXPECT_FALSE(window->Frames->RunButton(44)->isEnabled());
                 control<QLineEdit>("txtSDDFlagValue")->setText(QStringLiteral("y"));
                 EXPECT_EQ(control<QLineEdit>("txtSDDFlagValue")->text(), "Y");
             },
             QStringLiteral("ID, Name\r\n1, ")},
            {44,
             [this] {
                 control<QLineEdit>("txtSDDProgenitor")->setText(QStringLiteral("2"));
                 choose("cmbSDDType", "mtDNA");
                 // This choice makes the run a listing, so even the real run of this row may not
                 // change a file.
                 choose("cmbSDDFlagFields", "<Report Only>");
             },
             QStringLiteral("People listed=")},
            {17,
             [this, data] {
                 EXPECT_FALSE(window->Frames->RunButton(17)->isEnabled());
                 choose("cmbSPFFields", "Reference");
                 EXPECT_TRUE(control<QCheckBox>("chkSPFStripQuotes")->isChecked());
                 // Nothing here presses a file button, so the name waits for the run itself to ask
                 // for it.
                 questions->openNames = {data};
             },
             QStringLiteral("1, \"\", \"R-1\"\r\n*** Error on line 3 (99\tx) - Person 99 not found\r\n")},
            {17,
             [this] {
                 choose("cmbSPFFields", "Proved");
                 EXPECT_TRUE(control<QPushButton>("cmdClearPersonField")->isEnabled());
             },
             QStringLiteral("\"Proved\" Fields Set="), "cmdClearPersonField"},
            {17,
             [this] {
                 choose("cmbSPFFields", "Last Edit Date");
                 // Passing through a date field shows that the case button goes off for it; the
                 // choice then returns to Reference, the field this row's button works on.
                 EXPECT_FALSE(control<QPushButton>("cmdSetPersonFieldCase(1)")->isEnabled());
                 choose("cmbSPFFields", "Reference");
             },
             QStringLiteral("(The remainder were already set properly)"), "cmdSetPersonFieldCase(0)"},
            {10,
             [this, surnames, givens] {
                 EXPECT_FALSE(window->Frames->RunButton(10)->isEnabled());
                 // The names are handed out in order: the first click takes the surnames file,
                 // which the text box check confirms, and the second takes the givens file.
                 questions->openNames = {surnames, givens};
                 control<QPushButton>("cmdGetFile(0)")->click();
                 control<QPushButton>("cmdGetFile(1)")->click();
                 EXPECT_EQ(control<QLineEdit>("txtFiles(0)")->text(), surnames);
                 control<QLineEdit>("txtFiller")->setText(QStringLiteral("-"));
             },
             QStringLiteral("  Filler: -\r\n")},
        };
    }
};

TEST_F(PersonFieldPanelsTest, LogOnlyRunsChangeNoByte)
{
    // tools() is evaluated once, before the first snapshot, so the input files it writes cannot
    // count as a change made by a tool.
    for (const Tool& tool : tools()) {
        const auto before = files();
        const QString log = run(tool.frame, true, tool.setOptions, tool.button);
        EXPECT_TRUE(log.contains(tool.logged)) << log.toStdString();
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        EXPECT_EQ(files(), before) << tool.frame;
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(PersonFieldPanelsTest, RealRunsWriteWhatTheyLog)
{
    for (const Tool& tool : tools()) {
        const auto before = files();
        const QString log = run(tool.frame, false, tool.setOptions, tool.button);
        EXPECT_TRUE(log.contains(tool.logged)) << log.toStdString();
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        const auto after = files();
        QStringList changed;
        // A file absent from the first snapshot yields a default value there, so a new file with
        // content counts as changed as well as an altered one.
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key()) != it.value())
                changed << QFileInfo(it.key()).fileName();
        // The listing row of frame 44 is recognised by its log text, since the other row of that
        // frame does write. The remaining rows must touch the person table and nothing else.
        if (tool.button == nullptr && tool.frame == 44 && log.contains("People listed="))
            EXPECT_TRUE(changed.isEmpty()) << changed.join(",").toStdString();
        else
            EXPECT_EQ(changed, QStringList{"Sample$.dbf"}) << tool.frame << log.toStdString();
        // Working files with this prefix may not be left behind in the project folder after a run.
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("UtilRef*")}, QDir::Files).isEmpty());
    }
}

} // namespace
