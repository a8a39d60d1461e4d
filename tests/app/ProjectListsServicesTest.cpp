// What the main window builds for the tools when a project opens, as the
// real window answers it on the sample project.
#include "tests/app/SamplePanelFixture.h"

#include "projectdb/CArboDB.h"
#include "tools/common/CEventList.h"
#include "tools/common/Desktop.h"

#include <QPlainTextEdit>

namespace
{

// Checks the lists and answers that an opened project gives to the tools, asked through the
// IMainWindowServices interface where the tools would ask, and compared with what the window
// itself holds.
class ProjectListsServicesTest : public SamplePanelFixture
{
  protected:
    void TearDown() override
    {
        // The opener is static and would outlive the test. The one set below captures a local list
        // by reference, so it must be dropped before another test can call it.
        Desktop::SetOpener({});
        SamplePanelFixture::TearDown();
    }

    // The texts of a named combo box in row order, so that a list can be compared whole, order
    // included.
    QStringList items(const char* name) const
    {
        QStringList texts;
        QComboBox* combo = window->Frames->Combo(QString::fromLatin1(name));
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
};

} // namespace

TEST_F(ProjectListsServicesTest, TheFieldListsAreBuiltAtOpenAndAnswerTheRules)
{
    IMainWindowServices& services = *window;
    // The combo must hold the same names in the same order as the catalogue, because the position
    // of the chosen row is what leads back to the field.
    EXPECT_EQ(items("cmbSPFFields"), services.PersonFields().Names());
    EXPECT_EQ(items("cmbSPFFields").size(), 4);
    EXPECT_EQ(items("cmbFindReplaceField"), services.FindReplaceCatalogue().ListEntries());
    EXPECT_EQ(items("cmbFindReplaceField").size(), 44);
    EXPECT_EQ(window->Frames->Combo(QStringLiteral("cmbFindReplaceField"))->currentIndex(), 0);

    // The answers the enabling rules read.
    bool isDate = false;
    QString content, suffix;
    ASSERT_TRUE(window->FindReplaceField(QStringLiteral("Event Date (All)"), isDate, content, suffix));
    EXPECT_TRUE(isDate);
    EXPECT_EQ(content, QStringLiteral("EDate"));
    EXPECT_EQ(suffix, QStringLiteral("g"));
    // An unknown name is answered with false, which lets a caller tell it from a field that has
    // empty content.
    EXPECT_FALSE(window->FindReplaceField(QStringLiteral("<no such field>"), isDate, content, suffix));
    QString clear;
    // The result tells whether the field exists and the text is its clear value, so an empty text
    // can come with true. Field 4 clears to a question mark, field 3 has an empty clear value, and
    // 9 is past the four entries.
    ASSERT_TRUE(window->PersonFieldClearValue(4, clear));
    EXPECT_EQ(clear, QStringLiteral("?"));
    ASSERT_TRUE(window->PersonFieldClearValue(3, clear));
    EXPECT_EQ(clear, QString());
    EXPECT_FALSE(window->PersonFieldClearValue(9, clear));

    // Set Person Field's buttons follow the chosen entry's clear value.
    window->ShowToolFrame(17);
    QComboBox* fields = window->Frames->Combo(QStringLiteral("cmbSPFFields"));
    QPushButton* clearButton = window->Frames->Button(QStringLiteral("cmdClearPersonField"));
    // Rows count from 0 and fields from 1: row 3 is field 4, whose clear value is a question mark,
    // so the button is on. Row 2 is field 3, whose clear value is empty, so the button goes off
    // while the run button stays on.
    fields->setCurrentIndex(3);
    window->EnableControls();
    EXPECT_TRUE(clearButton->isEnabled());
    fields->setCurrentIndex(2);
    window->EnableControls();
    EXPECT_FALSE(clearButton->isEnabled());
    EXPECT_TRUE(window->Frames->RunButton(17)->isEnabled());
    // Building the lists reads project tables, and none of them may stay open afterwards.
    EXPECT_EQ(window->ProjectDB->OpenTableCount(), 0);
}

TEST_F(ProjectListsServicesTest, TheWindowAnswersTheToolsServices)
{
    IMainWindowServices& services = *window;
    EXPECT_EQ(services.DataSetName(), QStringLiteral("Hartley family"));
    EXPECT_EQ(services.FlagCount(), 1);
    EXPECT_EQ(services.FlagLabels().value(0), QStringLiteral("Proved"));
    // Addresses are compared here and for the two lists below, so the service must hand out the
    // window's own object and not an equal copy.
    EXPECT_EQ(&services.PersonFlagFilter(), window->FlagFilter.get());
    EXPECT_EQ(services.SortDateList(), window->EventList.get());
    EXPECT_EQ(services.SentenceLanguagesInUse(), window->LanguagesInUse);
    EXPECT_TRUE(services.KnownLanguageNames().contains(QStringLiteral("ENGLISH")));
    EXPECT_EQ(services.BirthLabel(), QStringLiteral("b."));
    EXPECT_EQ(&services.DefaultLanguageTagTypes(), window->DefaultTagTypes.get());
    // Passing null must leave the present tag types in place, since DefaultLanguageTagTypes()
    // returns a reference and needs an object behind it.
    services.SetDefaultLanguageTagTypes(nullptr);
    EXPECT_TRUE(window->DefaultTagTypes);
    // The service returns a reference, so a value written through it must show up in the window's
    // own variables.
    services.UserVariables().Values[3] = QStringLiteral("Ohio");
    EXPECT_EQ(window->RuleUserVariables.Values[3], QStringLiteral("Ohio"));

    // Help and written files go through the desktop's opener.
    QStringList opened;
    Desktop::SetOpener([&opened](const QString& target, const QString& folder) {
        opened << target + QLatin1Char('|') + folder;
        return 42;
    });
    services.ShowHelp(QStringLiteral("addmarriages.htm"));
    services.OpenWithDesktop(QStringLiteral("page.htm"), QStringLiteral("/tmp"));
    ASSERT_EQ(opened.size(), 2);
    // The bar divides target from folder, so a text that ends in the bar means help is opened with
    // an empty folder. Only the end is compared because the path before the file name depends on
    // the installation.
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("addmarriages.htm|")));
    EXPECT_EQ(opened[1], QStringLiteral("page.htm|/tmp"));

    // A report is shown in the log window.
    const QString report = path(QStringLiteral("report.txt"));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Person and Source Report\r\n");
    // Closing flushes the buffered text to disk, so it is there when the report is opened again by
    // its path.
    file.close();
    services.ShowFileInLog(report);
    EXPECT_TRUE(Log::Instance().isVisible());
    EXPECT_TRUE(Log::Instance().Text1->toPlainText().startsWith(QStringLiteral("Person and Source Report")));
}
