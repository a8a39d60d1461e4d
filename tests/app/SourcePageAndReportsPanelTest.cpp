#include "tests/app/SamplePanelFixture.h"

#include "tools/common/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace
{

// Make Source Page, the Person and Source Report and Show Database from
// their panels on the sample project, as a user drives them.
class SourcePageAndReportsPanelTest : public SamplePanelFixture
{
  protected:
    QStringList opened;
    // The opener reads this field at the moment it is called, so a test can change the outcome
    // after SetUp() has run.
    qint32 openerResult = 42; // 2: no program could show the file
    QMap<QString, QByteArray> before;

    SourcePageAndReportsPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    // Show Database has its node only with the command-line word.
    QStringList arguments() const override { return {QStringLiteral("arbou"), QStringLiteral("quietmix")}; }

    void SetUp() override
    {
        // Installed ahead of the base SetUp(), so that a page opened during start-up would be
        // recorded instead of launched; the tests compare the complete list.
        Desktop::SetOpener([this](const QString& target, const QString&) {
            opened << target;
            return openerResult;
        });
        SamplePanelFixture::SetUp();
        // Taken after the base SetUp(), so whatever start-up itself writes to the project does not
        // count as a change.
        before = files();
    }

    void TearDown() override
    {
        // Nothing any of them does changes the project.
        EXPECT_EQ(files(), before);
        // The opener holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        Desktop::SetOpener({});
        SamplePanelFixture::TearDown();
    }

    static QString read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty text, which lets the content checks fail
        // normally.
        return file.open(QIODevice::ReadOnly) ? Windows1252::decode(file.readAll()) : QString();
    }
};

TEST_F(SourcePageAndReportsPanelTest, MakeSourcePageWritesThePageInTheChosenOrderAndOpensIt)
{
    window->ShowToolFrame(4);
    auto* order = control<QComboBox>("cmbSourceOrder");
    EXPECT_EQ(order->currentText(), QStringLiteral("Abbreviation"));
    order->setCurrentIndex(order->findText(QStringLiteral("Title")));
    control<QRadioButton>("optMSPSources(1)")->click();
    const QString page = path(QStringLiteral("sources.htm"));
    // The name must be queued before the click, because the run asks for it while click() is still
    // executing.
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
    // indexOf() gives -1 for a missing title. Requiring census > 0 and then rising positions rules
    // that out for all three.
    EXPECT_TRUE(census > 0 && census < bible && bible < deaths) << text.toStdString();
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SourcePageAndReportsPanelTest, MakeSourcePageSaysWhereThePageIsWhenNothingCanShowIt)
{
    // Set before the run; the opener then reports that no program could show the page.
    openerResult = 2;
    window->ShowToolFrame(4);
    const QString page = path(QStringLiteral("sources.htm"));
    questions->saveNames = {page};
    window->Frames->RunButton(4)->click();
    ASSERT_EQ(opened, QStringList{page});
    // The failure to show the page must not cost the user the file, which the message says is
    // written.
    EXPECT_TRUE(QFileInfo::exists(page));
    EXPECT_TRUE(questions->asked.contains(QStringLiteral("No program is set up to show ") +
                                          QDir::toNativeSeparators(page) +
                                          QStringLiteral(".\r\n\r\nThe file is written: open it with a "
                                                         "program of your choice.")))
        << qPrintable(questions->asked.join(QLatin1Char('|')));
}

TEST_F(SourcePageAndReportsPanelTest, ReportRunsOnlyWithValidNumbersAndShowsItsFileInTheLogWindow)
{
    window->ShowToolFrame(30);
    // isHidden() tells whether the widget itself was hidden, so the check holds even while its
    // window is not on screen.
    EXPECT_FALSE(window->Frames->frmReportOptions->isHidden());
    QPushButton* run = window->Frames->RunButton(30);
    auto* person = control<QLineEdit>("txtReportPerson");
    person->setText(QStringLiteral("abc"));
    EXPECT_FALSE(run->isEnabled());
    // An empty person number is valid; text that is not a number, such as "abc", disables the
    // button.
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
    // The first data row must be source 3, the number entered above; its column has a space on
    // either side of the number.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("SourceNumber\tSourceAbbrev\tCount\tArbo#\tName\r\n 3 \tHartley Bible\t")))
        << text.toStdString();
    EXPECT_TRUE(Log::Instance().isVisible());
    // "SourceNumber" has 12 characters, so the window must show the report from its very
    // beginning.
    EXPECT_EQ(Log::Instance().Text1->toPlainText().left(12), QStringLiteral("SourceNumber"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SourcePageAndReportsPanelTest, ShowDatabaseListsTheTablesInTheUserFolder)
{
    window->ShowToolFrame(16);
    auto* html = control<QCheckBox>("chkSDBHTML");
    EXPECT_TRUE(html->isChecked());
    window->Frames->RunButton(16)->click();
    // No save name is queued here: the tool picks its own file names in the user folder.
    const QString userFolder = documents() + QStringLiteral("/Arbo Utility");
    ASSERT_EQ(opened, QStringList{userFolder + QStringLiteral("/Format.htm")});
    EXPECT_TRUE(read(opened.first())
                    .contains(QStringLiteral("<th colspan=\"5\" class=\"table-name\" id=\"dna\">DNA - DNA "
                                             "(not in this project)</th>")));
    EXPECT_TRUE(QFileInfo::exists(userFolder + QStringLiteral("/CSharpFields.txt")));

    html->click();
    EXPECT_FALSE(html->isChecked());
    window->Frames->RunButton(16)->click();
    // The count still stands at the one page from the first run, so with the box off the listing
    // went to the log window instead.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(Log::Instance().isVisible());
    EXPECT_TRUE(Log::Instance().Text1->toPlainText().startsWith(QStringLiteral("Arbo Format ")));
}

} // namespace
