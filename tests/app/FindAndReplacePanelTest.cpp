/*
 * Drives frame 9 on the sample project through its controls and judges each run by the log text,
 * the state of the controls and a before and after comparison of the project's files. The fixture
 * base supplies the window, the lookup of controls by name, the log and the file snapshot. A run
 * sets the field, the texts and the boxes first and then clicks a button: cmdFindOrReplace(0) is
 * Replace All, cmdFindOrReplace(1) is Find All. Where an error box is expected, a timer is started
 * before the click, because the click does not return while a modal box is open.
 */
#include "tests/app/SamplePanelFixture.h"

#include "platform/xbase/XbFile.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace
{

// Find and Replace's panel on the sample project, driven through its
// controls.
class FindAndReplaceSampleTest : public SamplePanelFixture
{
  protected:
    FindAndReplaceSampleTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    void SetUp() override
    {
        // The base set-up runs before window is used, and the test bodies then start with frame 9
        // already showing.
        SamplePanelFixture::SetUp();
        window->ShowToolFrame(9);
    }
};

// Five fields in two modes make ten runs, all compared with the one snapshot taken before the
// first, so a write by an early run also fails the runs after it. Replace All with Log Only
// cleared, the pair that may write, is left out.
TEST_F(FindAndReplaceSampleTest, FindAllAndLogOnlyLeaveEveryFileAsItWas)
{
    const auto before = files();
    auto* fields = control<QComboBox>("cmbFindReplaceField");
    control<QLineEdit>("txtFind")->setText(QStringLiteral("a"));
    control<QLineEdit>("txtReplace")->setText(QStringLiteral("b"));
    for (const QString& field : {QStringLiteral("Event Date (All)"), QStringLiteral("Source - All Fields"),
                                 QStringLiteral("Name Memo"), QStringLiteral("Citation Detail"),
                                 QStringLiteral("Research Log Task Name")}) {
        // findText gives -1 for a text that is not in the list, and entry 0 is no real field. The
        // check for an index above 0 therefore stops the test in both cases, before a run without
        // a field could pass for a harmless one.
        fields->setCurrentIndex(fields->findText(field));
        ASSERT_GT(fields->currentIndex(), 0) << field.toStdString();
        for (bool logOnly : {false, true}) {
            window->Frames->chkLogOnly->setChecked(logOnly);
            // Find All even with Log Only cleared, Replace All with it set.
            control<QPushButton>(logOnly ? "cmdFindOrReplace(0)" : "cmdFindOrReplace(1)")->click();
            const QString log = lastLog();
            EXPECT_TRUE(log.contains(QStringLiteral("  Field: ") + field)) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("*ERROR*"))) << log.toStdString();
            EXPECT_EQ(files(), before)
                << field.toStdString() << (logOnly ? " Replace All, Log Only" : " Find All");
        }
    }
}

TEST_F(FindAndReplaceSampleTest, FieldChoiceShowsItsTagListAndEnablesTheDateBoxes)
{
    auto* fields = control<QComboBox>("cmbFindReplaceField");
    auto* names = control<QComboBox>("cmbFRNameTags");
    auto* events = control<QComboBox>("cmbFREventTags");
    auto* label = control<QLabel>("lblFR(3)");
    auto* replaceAll = control<QPushButton>("cmdFindOrReplace(0)");
    control<QLineEdit>("txtFind")->setText(QStringLiteral("x"));
    // One field choice with the tag list it must show and the date boxes it must enable. The "In:"
    // caption is not stored, since it follows from either list being shown.
    struct Case {
        const char* field;
        bool names, events, convert, copy;
    };
    for (const Case& c :
         {Case{"Name Memo", true, false, false, false}, Case{"Event Sentence", false, false, false, false},
          Case{"Event Date (All)", false, true, true, true},
          Case{"Event Sort Date (All)", false, true, true, false},
          Case{"<Choose a field>", false, false, false, false}}) {
        fields->setCurrentIndex(fields->findText(QString::fromLatin1(c.field)));
        // isHidden tells whether the control itself was hidden, whatever the state of its parents,
        // which isVisible would mix in.
        EXPECT_EQ(!names->isHidden(), c.names) << c.field;
        EXPECT_EQ(!events->isHidden(), c.events) << c.field;
        EXPECT_EQ(label->text(), c.names || c.events ? QStringLiteral("In:") : QString()) << c.field;
        EXPECT_EQ(control<QCheckBox>("chkFRConvertDate")->isEnabled(), c.convert) << c.field;
        EXPECT_EQ(control<QCheckBox>("chkFRCopytoSortDate")->isEnabled(), c.copy) << c.field;
        // The find text stays "x" through the loop, so here the button depends on the chosen field
        // alone.
        EXPECT_EQ(replaceAll->isEnabled(), fields->currentIndex() > 0) << c.field;
    }
    // Spaces alone count as no find text. A real field is chosen afterwards, so only the text can
    // keep the button disabled.
    control<QLineEdit>("txtFind")->setText(QStringLiteral("  "));
    fields->setCurrentIndex(fields->findText(QStringLiteral("Name Memo")));
    EXPECT_FALSE(replaceAll->isEnabled()) << "a blank find text";
}

TEST_F(FindAndReplaceSampleTest, MatchingBoxesFollowWholeFieldAndPatternWithoutChangingValues)
{
    auto* whole = control<QCheckBox>("chkWholeFieldMatch");
    auto* pattern = control<QCheckBox>("chkUsePattern");
    auto* matchCase = control<QCheckBox>("chkMatchCase");
    auto* word = control<QCheckBox>("chkWholeWord");
    word->setChecked(true);
    pattern->setChecked(true);
    // A box that does not apply is disabled but keeps its check mark, so the user's choice is
    // still there once pattern matching is switched off.
    EXPECT_FALSE(word->isEnabled());
    EXPECT_TRUE(word->isChecked());
    EXPECT_TRUE(matchCase->isEnabled());
    whole->setChecked(true);
    EXPECT_FALSE(matchCase->isEnabled());
    EXPECT_FALSE(pattern->isEnabled());
    EXPECT_TRUE(pattern->isChecked());
    whole->setChecked(false);
    pattern->setChecked(false);
    EXPECT_TRUE(word->isEnabled());
    EXPECT_TRUE(matchCase->isEnabled());
}

// The pattern opens a group and does not close it, so it cannot compile. Log Only is cleared, so
// that unchanged files show that the run stopped before writing, not that writing was switched
// off.
TEST_F(FindAndReplaceSampleTest, InvalidPatternEndsTheRunWithItsErrorAndTheCounts)
{
    const auto before = files();
    auto* fields = control<QComboBox>("cmbFindReplaceField");
    fields->setCurrentIndex(fields->findText(QStringLiteral("Source Title")));
    control<QLineEdit>("txtFind")->setText(QStringLiteral("(unclosed"));
    control<QCheckBox>("chkUsePattern")->setChecked(true);
    window->Frames->chkLogOnly->setChecked(false);
    // The error box is answered as it opens.
    QStringList boxes;
    QTimer closer;
    // The tick arrives inside the event loop of the modal box, while click() is still waiting.
    // With no dialog open the cast gives null and the tick does nothing.
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle();
            box->reject();
        }
    });
    closer.start(20);
    control<QPushButton>("cmdFindOrReplace(0)")->click();
    closer.stop();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Arbo Utility Error")});
    const QString log = lastLog();
    EXPECT_TRUE(log.contains(QStringLiteral("*ERROR* ")) &&
                log.contains(QStringLiteral("Invalid Pattern: (unclosed")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  Find Whole Word Only: <na>\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Changed fields=0")));
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(window->isEnabled());
}

// A change the disk refuses ends the run; the records walked until then are
// still counted, and the error says what the system said.
TEST_F(FindAndReplaceSampleTest, AFullDiskEndsTheRunWithTheRecordsItWalkedCounted)
{
    auto* fields = control<QComboBox>("cmbFindReplaceField");
    fields->setCurrentIndex(fields->findText(QStringLiteral("Source Title")));
    control<QLineEdit>("txtFind")->setText(QStringLiteral("e"));
    control<QLineEdit>("txtReplace")->setText(QStringLiteral("E"));
    window->Frames->chkLogOnly->setChecked(false);
    // The hook refuses writes to paths ending in m.dbf, in either letter case, and lets the others
    // through. It is set on the class and not on one file object, so it has to be cleared again
    // after the run or it would reach later tests.
    XbFile::setWriteHook([](const QString& path, qint64, qint64) {
        return !path.endsWith(QStringLiteral("m.dbf"), Qt::CaseInsensitive);
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->reject();
    });
    closer.start(20);
    questions->answers = {IUserQuestions::OK};
    control<QPushButton>("cmdFindOrReplace(0)")->click(); // Replace All
    closer.stop();
    XbFile::setWriteHook({});
    const QString log = lastLog();
    EXPECT_TRUE(log.contains(QStringLiteral("*ERROR* ")) &&
                log.contains(QStringLiteral("No space left on device")))
        << log.toStdString();
    // Two checks are needed: the first alone would also pass on a log without a count, and the
    // second alone would accept a count of zero.
    EXPECT_FALSE(log.contains(QStringLiteral("Records=0"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\r\nRecords="))) << log.toStdString();
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(FindAndReplaceSampleTest, SentenceHitsAreFollowedByTheirTagsContext)
{
    const auto before = files();
    auto* fields = control<QComboBox>("cmbFindReplaceField");
    fields->setCurrentIndex(fields->findText(QStringLiteral("Event Sentence")));
    control<QLineEdit>("txtFind")->setText(QStringLiteral("WITNESS"));
    control<QPushButton>("cmdFindOrReplace(1)")->click();
    const QString log = lastLog();
    // The witness's own sentence: the subject is the witness, named first
    // with its role, then both principals; an empty line follows.
    const qsizetype hit = log.indexOf(QStringLiteral("was a witness at the wedding"));
    ASSERT_GE(hit, 0) << log.toStdString();
    // The context is the line after the hit, cut out without its line breaks. With the hit's line
    // ending at 100 and the next break at 160, mid(102, 58) takes characters 102 to 159.
    const qsizetype lineEnd = log.indexOf(QStringLiteral("\r\n"), hit);
    const QString context =
        log.mid(lineEnd + 2, log.indexOf(QStringLiteral("\r\n"), lineEnd + 2) - lineEnd - 2);
    EXPECT_TRUE(context.startsWith(QStringLiteral("Event: Marriage "))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral(", Subject(W) Name="))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral(", Subject Role=00003, P1="))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral(", P2="))) << context.toStdString();
    EXPECT_TRUE(log.mid(lineEnd + 2).contains(context + QStringLiteral("\r\n\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Records with target=1"))) << log.toStdString();
    EXPECT_EQ(files(), before);
}

} // namespace
