#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "core/Windows1252.h"
#include "settings/windows/Log.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace
{

// Select DNA Descendants, Set Person Field and Set Reference by Name from
// their panels to their logs, on the sample project: the options set
// through the controls as a user sets them, the buttons pressed.
class PersonFieldPanelsTest : public AppFixture
{
  protected:
    QString folder;

    void SetUp() override
    {
        AppFixture::SetUp();
        folder = path(QStringLiteral("sample"));
        const ProjectDescription description =
            ProjectDescription::parseFile(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ProjectBuilder::build(description, folder);
        QDir().mkpath(path(QStringLiteral("data")));
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        auto fake = std::make_unique<FakeQuestions>();
        questions = fake.get();
        window->setQuestions(std::move(fake));
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, folder)));
    }

    void TearDown() override
    {
        Log::Instance().hide();
        window.reset();
        AppFixture::TearDown();
    }

    template <class T> T* control(const char* name) const
    {
        T* c = qobject_cast<T*>(window->Frames->Control(QString::fromLatin1(name)));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void choose(const char* combo, const char* text) const
    {
        QComboBox* c = control<QComboBox>(combo);
        const int at = c->findText(QString::fromLatin1(text));
        ASSERT_GE(at, 0) << text;
        c->setCurrentIndex(at);
    }

    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> all;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all[f.fileName()] = f.readAll();
        }
        return all;
    }

    // Shows the frame, sets its options, presses its run button; the log
    // text of the run.
    QString run(int frame, bool logOnly, const std::function<void()>& setOptions, const char* button = nullptr)
    {
        window->ShowToolFrame(frame);
        QPushButton* runButton = button ? control<QPushButton>(button) : window->Frames->RunButton(frame);
        setOptions();
        EXPECT_TRUE(runButton->isEnabled()) << frame;
        window->Frames->chkLogOnly->setChecked(logOnly);
        questions->answers = {IUserQuestions::OK};
        runButton->click();
        QDir logs(window->LogsFolder);
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
        if (names.isEmpty())
            return QString();
        QFile log(logs.filePath(names.first()));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = Windows1252::decode(log.readAll());
        log.close();
        // One log a run: the next run's is the only one.
        logs.remove(names.first());
        return text;
    }

    static QString write(const QString& file, const QByteArray& text)
    {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }

    struct Tool {
        int frame;
        std::function<void()> setOptions;
        // What the log holds, under either run.
        QString logged;
        // A button of the panel other than its run button.
        const char* button = nullptr;
    };

    std::vector<Tool> tools()
    {
        const QString data = write(path(QStringLiteral("data/values.txt")), "* values\r\n1\t\"R-1\"\r\n99\tx\r\n");
        const QString surnames = write(path(QStringLiteral("data/surnames.txt")), "HA\tHARTLEY\r\n");
        const QString givens = write(path(QStringLiteral("data/givens.txt")), "J\tJOHN\r\nT\tTHOMAS\r\n");
        return {
            {44,
             [this] {
                 EXPECT_EQ(control<QComboBox>("cmbSDDType")->currentText(), "Y DNA");
                 control<QLineEdit>("txtSDDProgenitor")->setText(QStringLiteral("1"));
                 choose("cmbSDDFlagFields", "Proved");
                 EXPECT_FALSE(window->Frames->RunButton(44)->isEnabled());
                 control<QLineEdit>("txtSDDFlagValue")->setText(QStringLiteral("y"));
                 EXPECT_EQ(control<QLineEdit>("txtSDDFlagValue")->text(), "Y");
             },
             QStringLiteral("ID, Name\r\n1, ")},
            {44,
             [this] {
                 control<QLineEdit>("txtSDDProgenitor")->setText(QStringLiteral("2"));
                 choose("cmbSDDType", "mtDNA");
                 choose("cmbSDDFlagFields", "<Report Only>");
             },
             QStringLiteral("People listed=")},
            {17,
             [this, data] {
                 EXPECT_FALSE(window->Frames->RunButton(17)->isEnabled());
                 choose("cmbSPFFields", "Reference");
                 EXPECT_TRUE(control<QCheckBox>("chkSPFStripQuotes")->isChecked());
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
                 EXPECT_FALSE(control<QPushButton>("cmdSetPersonFieldCase(1)")->isEnabled());
                 choose("cmbSPFFields", "Reference");
             },
             QStringLiteral("(The remainder were already set properly)"), "cmdSetPersonFieldCase(0)"},
            {10,
             [this, surnames, givens] {
                 EXPECT_FALSE(window->Frames->RunButton(10)->isEnabled());
                 questions->openNames = {surnames, givens};
                 control<QPushButton>("cmdGetFile(0)")->click();
                 control<QPushButton>("cmdGetFile(1)")->click();
                 EXPECT_EQ(control<QLineEdit>("txtFiles(0)")->text(), surnames);
                 control<QLineEdit>("txtFiller")->setText(QStringLiteral("-"));
             },
             QStringLiteral("  Filler: -\r\n")},
        };
    }

    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
};

TEST_F(PersonFieldPanelsTest, LogOnlyRunsChangeNoByte)
{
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
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key()) != it.value())
                changed << QFileInfo(it.key()).fileName();
        if (tool.button == nullptr && tool.frame == 44 && log.contains("People listed="))
            EXPECT_TRUE(changed.isEmpty()) << changed.join(",").toStdString();
        else
            EXPECT_EQ(changed, QStringList{"Sample$.dbf"}) << tool.frame << log.toStdString();
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("UtilRef*")}, QDir::Files).isEmpty());
    }
}

} // namespace
