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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace
{

// The four name tools from their panels to their logs, on the sample
// project: the options set through the controls as a user sets them, the
// run button pressed.
class NameToolsPanelTest : public AppFixture
{
  protected:
    QString folder;
    QString nameIndex;

    void SetUp() override
    {
        AppFixture::SetUp();
        folder = path(QStringLiteral("sample"));
        const ProjectDescription description =
            ProjectDescription::parseFile(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ProjectBuilder::build(description, folder);
        nameIndex = QDir(folder).filePath(QStringLiteral("Samplen.cdx"));
        ASSERT_TRUE(QFile::exists(nameIndex));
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
    QString run(int frame, bool logOnly, const std::function<void()>& setOptions)
    {
        window->ShowToolFrame(frame);
        QPushButton* runButton = window->Frames->RunButton(frame);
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

    struct Tool {
        int frame;
        std::function<void()> setOptions;
        // What the log holds, under either run.
        QString logged;
    };

    std::vector<Tool> tools()
    {
        return {
            {0,
             [this] {
                 // "Name-Marr" is chosen when the project opens.
                 EXPECT_EQ(control<QComboBox>("cmbAMNNameTags")->currentText(), "Name-Marr");
                 EXPECT_FALSE(window->Frames->RunButton(0)->isEnabled());
                 choose("cmbAMNStyleOption", "Use style from wife's name");
                 control<QCheckBox>("chkSurToSuf(0)")->click();
                 choose("cmbAMNSubField", "OtherName");
                 EXPECT_EQ(control<QLabel>("lblAMN(4)")->text(),
                           "OtherName to assign if the woman has no &primary surname:");
             },
             QStringLiteral("ID, New Name\r\n#4, Catherine BRANDT\r\n#10, Anna Hartley\r\n\r\n")},
            {1,
             [this] {
                 control<QLineEdit>("txtStdName(0)")->setText(QStringLiteral("brandt"));
                 EXPECT_FALSE(window->Frames->RunButton(1)->isEnabled());
                 control<QLineEdit>("txtStdName(1)")->setText(QStringLiteral("Brant"));
             },
             QStringLiteral("ID, Target, Standard\r\n#2,'Mary Brandt','Mary Brant'\r\n"
                            "#3,'WILLIAM BRANDT','WILLIAM Brant'\r\n")},
            {8,
             [this] {
                 control<QCheckBox>("chkNameEdits(3)")->click();
                 control<QLineEdit>("txtBadCharacters")->setText(QStringLiteral("W"));
             },
             QStringLiteral("ID, Old Name, New Name\r\n#3, 'WILLIAM BRANDT', 'ILLIAM BRANDT'\r\n")},
            {15,
             [this] {
                 choose("cmbCNTags1", "Name-Std");
                 EXPECT_FALSE(window->Frames->RunButton(15)->isEnabled());
                 choose("cmbCNTags2", "Name-Var");
                 control<QRadioButton>("optNamePrimary(2)")->click();
             },
             QStringLiteral("Options:\r\n  From Name Tag: Name-Std\r\n  To Name Tag: Name-Var\r\n"
                            "  Names: Non-Primary Names Only\r\n")},
        };
    }

    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
};

TEST_F(NameToolsPanelTest, LogOnlyRunsChangeNoByteAndKeepTheNameIndex)
{
    for (const Tool& tool : tools()) {
        const auto before = files();
        const QString log = run(tool.frame, true, tool.setOptions);
        EXPECT_TRUE(log.contains(tool.logged)) << log.toStdString();
        EXPECT_EQ(files(), before) << tool.frame;
        EXPECT_TRUE(QFile::exists(nameIndex));
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(NameToolsPanelTest, RealRunsWriteTheLoggedNamesAndDeleteTheNameIndex)
{
    for (const Tool& tool : tools()) {
        QFile::copy(QDir(folder).filePath(QStringLiteral("Samplen.cdx")), path(QStringLiteral("n.cdx")));
        const QString log = run(tool.frame, false, tool.setOptions);
        EXPECT_TRUE(log.contains(tool.logged)) << log.toStdString();
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        EXPECT_FALSE(QFile::exists(nameIndex)) << tool.frame;
        // Put the index back for the next tool.
        QFile::copy(path(QStringLiteral("n.cdx")), nameIndex);
        QFile::remove(path(QStringLiteral("n.cdx")));
    }
}

} // namespace
