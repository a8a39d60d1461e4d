#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "core/Windows1252.h"
#include "settings/windows/Log.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tools/common/Desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// Make Source Page, the Person and Source Report and Show Database from
// their panels on the sample project, as a user drives them.
class SourcePageAndReportsPanelTest : public AppFixture
{
  protected:
    QString folder;
    QStringList opened;

    void SetUp() override
    {
        AppFixture::SetUp();
        folder = path(QStringLiteral("sample"));
        const ProjectDescription description =
            ProjectDescription::parseFile(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ProjectBuilder::build(description, folder);
        Desktop::SetOpener([this](const QString& target, const QString&) {
            opened << target;
            return 42;
        });
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou"), QStringLiteral("quietmix")});
        auto fake = std::make_unique<FakeQuestions>();
        questions = fake.get();
        window->setQuestions(std::move(fake));
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, folder)));
        before = files();
    }

    void TearDown() override
    {
        // Nothing any of them does changes the project.
        EXPECT_EQ(files(), before);
        Desktop::SetOpener({});
        Log::Instance().hide();
        window.reset();
        AppFixture::TearDown();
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
    template <typename T> T* control(const char* name) const
    {
        return qobject_cast<T*>(window->Frames->Control(QLatin1String(name)));
    }
    static QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? Windows1252::decode(file.readAll()) : QString();
    }

    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
    QMap<QString, QByteArray> before;
};

TEST_F(SourcePageAndReportsPanelTest, MakeSourcePageWritesThePageInTheChosenOrderAndOpensIt)
{
    window->ShowToolFrame(4);
    auto* order = control<QComboBox>("cmbSourceOrder");
    EXPECT_EQ(order->currentText(), QStringLiteral("Abbreviation"));
    order->setCurrentIndex(order->findText(QStringLiteral("Title")));
    control<QRadioButton>("optMSPSources(1)")->click();
    const QString page = path(QStringLiteral("sources.htm"));
    questions->saveNames = {page};
    QPushButton* run = window->Frames->RunButton(4);
    ASSERT_TRUE(run->isEnabled());
    run->click();
    ASSERT_EQ(opened, QStringList{page});
    const QString text = read(page);
    EXPECT_TRUE(text.contains(QStringLiteral("<!-- Arbo sources sorted by Title -->")));
    // Every source, by title: the census, the death records, the Bible.
    const qsizetype census = text.indexOf(QStringLiteral("1880 United States Federal Census"));
    const qsizetype bible = text.indexOf(QStringLiteral("Hartley Family Bible"));
    const qsizetype deaths = text.indexOf(QStringLiteral("Muskingum County, Ohio"));
    EXPECT_TRUE(census > 0 && census < bible && bible < deaths) << text.toStdString();
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SourcePageAndReportsPanelTest, ReportRunsOnlyWithValidNumbersAndShowsItsFileInTheLogWindow)
{
    window->ShowToolFrame(30);
    EXPECT_FALSE(window->Frames->frmReportOptions->isHidden());
    QPushButton* run = window->Frames->RunButton(30);
    auto* person = control<QLineEdit>("txtReportPerson");
    person->setText(QStringLiteral("abc"));
    EXPECT_FALSE(run->isEnabled());
    person->setText(QString());
    EXPECT_TRUE(run->isEnabled());
    control<QLineEdit>("txtReportSource")->setText(QStringLiteral("3"));
    auto* format = control<QComboBox>("cmbReportFormat");
    format->setCurrentIndex(format->findText(QStringLiteral("Tab-Delimited")));
    control<QRadioButton>("optPSReportType(1)")->click();
    const QString report = path(QStringLiteral("report.txt"));
    questions->saveNames = {report};
    run->click();
    const QString text = read(report);
    EXPECT_TRUE(text.startsWith(QStringLiteral("SourceNumber\tSourceAbbrev\tCount\tArbo#\tName\r\n 3 \tHartley Bible\t")))
        << text.toStdString();
    EXPECT_TRUE(Log::Instance().isVisible());
    EXPECT_EQ(Log::Instance().Text1->toPlainText().left(12), QStringLiteral("SourceNumber"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SourcePageAndReportsPanelTest, ShowDatabaseListsTheTablesInTheUserFolder)
{
    window->ShowToolFrame(16);
    auto* html = control<QCheckBox>("chkSDBHTML");
    EXPECT_TRUE(html->isChecked());
    window->Frames->RunButton(16)->click();
    const QString userFolder = documents() + QStringLiteral("/Arbo Utility");
    ASSERT_EQ(opened, QStringList{userFolder + QStringLiteral("/Format.htm")});
    EXPECT_TRUE(read(opened.first()).contains(QStringLiteral("<th colspan=\"5\" class=\"table-name\" id=\"dna\">DNA - DNA "
                                                              "(not in this project)</th>")));
    EXPECT_TRUE(QFileInfo::exists(userFolder + QStringLiteral("/CSharpFields.txt")));

    html->click();
    EXPECT_FALSE(html->isChecked());
    window->Frames->RunButton(16)->click();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(Log::Instance().isVisible());
    EXPECT_TRUE(Log::Instance().Text1->toPlainText().startsWith(QStringLiteral("Arbo Format ")));
}

} // namespace
