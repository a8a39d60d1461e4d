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
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

namespace
{

// Find and Replace's panel on the sample project, driven through its
// controls.
class FindAndReplaceSampleTest : public AppFixture
{
  protected:
    QString folder;
    std::unique_ptr<frmMain> window;

    void SetUp() override
    {
        AppFixture::SetUp();
        folder = path(QStringLiteral("sample"));
        const ProjectDescription description =
            ProjectDescription::parseFile(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ProjectBuilder::build(description, folder);
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        window->setQuestions(std::make_unique<FakeQuestions>());
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, folder)));
        window->ShowToolFrame(9);
    }

    void TearDown() override
    {
        Log::Instance().hide();
        window.reset();
        AppFixture::TearDown();
    }

    template <class T> T* get(const char* name) const
    {
        return qobject_cast<T*>(window->Frames->Control(QString::fromLatin1(name)));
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

    QString lastLog() const
    {
        QDir logs(window->LogsFolder);
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
        if (names.isEmpty())
            return QString();
        QFile log(logs.filePath(names.first()));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return Windows1252::decode(log.readAll());
    }
};

TEST_F(FindAndReplaceSampleTest, FindAllAndLogOnlyLeaveEveryFileAsItWas)
{
    const auto before = files();
    auto* fields = get<QComboBox>("cmbFindReplaceField");
    get<QLineEdit>("txtFind")->setText(QStringLiteral("a"));
    get<QLineEdit>("txtReplace")->setText(QStringLiteral("b"));
    for (const QString& field :
         {QStringLiteral("Event Date (All)"), QStringLiteral("Source - All Fields"), QStringLiteral("Name Memo"),
          QStringLiteral("Citation Detail"), QStringLiteral("Research Log Task Name")}) {
        fields->setCurrentIndex(fields->findText(field));
        ASSERT_GT(fields->currentIndex(), 0) << field.toStdString();
        for (bool logOnly : {false, true}) {
            window->Frames->chkLogOnly->setChecked(logOnly);
            // Find All even with Log Only cleared, Replace All with it set.
            get<QPushButton>(logOnly ? "cmdFindOrReplace(0)" : "cmdFindOrReplace(1)")->click();
            const QString log = lastLog();
            EXPECT_TRUE(log.contains(QStringLiteral("  Field: ") + field)) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("*ERROR*"))) << log.toStdString();
            EXPECT_EQ(files(), before) << field.toStdString() << (logOnly ? " Replace All, Log Only" : " Find All");
        }
    }
}

TEST_F(FindAndReplaceSampleTest, FieldChoiceShowsItsTagListAndEnablesTheDateBoxes)
{
    auto* fields = get<QComboBox>("cmbFindReplaceField");
    auto* names = get<QComboBox>("cmbFRNameTags");
    auto* events = get<QComboBox>("cmbFREventTags");
    auto* label = get<QLabel>("lblFR(3)");
    auto* replaceAll = get<QPushButton>("cmdFindOrReplace(0)");
    get<QLineEdit>("txtFind")->setText(QStringLiteral("x"));
    struct Case {
        const char* field;
        bool names, events, convert, copy;
    };
    for (const Case& c : {Case{"Name Memo", true, false, false, false}, Case{"Event Sentence", false, false, false, false},
                          Case{"Event Date (All)", false, true, true, true},
                          Case{"Event Sort Date (All)", false, true, true, false},
                          Case{"<Choose a field>", false, false, false, false}}) {
        fields->setCurrentIndex(fields->findText(QString::fromLatin1(c.field)));
        EXPECT_EQ(!names->isHidden(), c.names) << c.field;
        EXPECT_EQ(!events->isHidden(), c.events) << c.field;
        EXPECT_EQ(label->text(), c.names || c.events ? QStringLiteral("In:") : QString()) << c.field;
        EXPECT_EQ(get<QCheckBox>("chkFRConvertDate")->isEnabled(), c.convert) << c.field;
        EXPECT_EQ(get<QCheckBox>("chkFRCopytoSortDate")->isEnabled(), c.copy) << c.field;
        EXPECT_EQ(replaceAll->isEnabled(), fields->currentIndex() > 0) << c.field;
    }
    get<QLineEdit>("txtFind")->setText(QStringLiteral("  "));
    fields->setCurrentIndex(fields->findText(QStringLiteral("Name Memo")));
    EXPECT_FALSE(replaceAll->isEnabled()) << "a blank find text";
}

TEST_F(FindAndReplaceSampleTest, MatchingBoxesFollowWholeFieldAndPatternWithoutChangingValues)
{
    auto* whole = get<QCheckBox>("chkWholeFieldMatch");
    auto* pattern = get<QCheckBox>("chkUsePattern");
    auto* matchCase = get<QCheckBox>("chkMatchCase");
    auto* word = get<QCheckBox>("chkWholeWord");
    word->setChecked(true);
    pattern->setChecked(true);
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

TEST_F(FindAndReplaceSampleTest, InvalidPatternEndsTheRunWithItsErrorAndTheCounts)
{
    const auto before = files();
    auto* fields = get<QComboBox>("cmbFindReplaceField");
    fields->setCurrentIndex(fields->findText(QStringLiteral("Source Title")));
    get<QLineEdit>("txtFind")->setText(QStringLiteral("(unclosed"));
    get<QCheckBox>("chkUsePattern")->setChecked(true);
    window->Frames->chkLogOnly->setChecked(false);
    // The error box is answered as it opens.
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle();
            box->reject();
        }
    });
    closer.start(20);
    get<QPushButton>("cmdFindOrReplace(0)")->click();
    closer.stop();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Arbo Utility Error")});
    const QString log = lastLog();
    EXPECT_TRUE(log.contains(QStringLiteral("*ERROR* ")) && log.contains(QStringLiteral("Invalid Pattern: (unclosed")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  Find Whole Word Only: <na>\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Changed fields=0")));
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(FindAndReplaceSampleTest, SentenceHitsAreFollowedByTheirTagsContext)
{
    const auto before = files();
    auto* fields = get<QComboBox>("cmbFindReplaceField");
    fields->setCurrentIndex(fields->findText(QStringLiteral("Event Sentence")));
    get<QLineEdit>("txtFind")->setText(QStringLiteral("WITNESS"));
    get<QPushButton>("cmdFindOrReplace(1)")->click();
    const QString log = lastLog();
    // The witness's own sentence: the subject is the witness, named first
    // with its role, then both principals; an empty line follows.
    const qsizetype hit = log.indexOf(QStringLiteral("was a witness at the wedding"));
    ASSERT_GE(hit, 0) << log.toStdString();
    const qsizetype lineEnd = log.indexOf(QStringLiteral("\r\n"), hit);
    const QString context = log.mid(lineEnd + 2, log.indexOf(QStringLiteral("\r\n"), lineEnd + 2) - lineEnd - 2);
    EXPECT_TRUE(context.startsWith(QStringLiteral("Event: Marriage "))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral(", Subject(W) Name="))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral(", Subject Role=00003, P1="))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral(", P2="))) << context.toStdString();
    EXPECT_TRUE(log.mid(lineEnd + 2).contains(context + QStringLiteral("\r\n\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Records with target=1"))) << log.toStdString();
    EXPECT_EQ(files(), before);
}

} // namespace
