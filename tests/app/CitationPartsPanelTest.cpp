#include "tests/app/SamplePanelFixture.h"

#include "platform/xbase/XbFile.h"

#include "tests/settings/windows/ModalDriver.h"
#include "tools/rules/frmRulesEditor.h"
#include "tools/sources/frmSetCitDetail.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

namespace
{

// Change Citation Parts from its panel to its log, on the sample project:
// the rules written in the editor that "Set Rules..." opens, the prompt
// answered in the Set Citation Values window, the run started by the run
// button.
class CitationPartsPanelTest : public SamplePanelFixture
{
  protected:
    static constexpr int kFrame = 48;

    CitationPartsPanelTest() : SamplePanelFixture(Snapshot::ProjectFiles) {}

    void TearDown() override
    {
        frmRulesEditor::ModalHook() = nullptr;
        SamplePanelFixture::TearDown();
    }

    // "Set Rules..." of the citation frame: the terms (frame 0 filters, 1
    // actions) written in the editor, then OK.
    void setRules(const QList<std::array<QString, 4>>& terms)
    {
        frmRulesEditor::ModalHook() = [terms](frmRulesEditor& editor) {
            for (const auto& t : terms) {
                const size_t i = t[0].toUInt();
                editor.cmbField[i]->setCurrentIndex(editor.cmbField[i]->findText(t[1]));
                editor.cmbOperator[i]->setCurrentIndex(editor.cmbOperator[i]->findText(t[2]));
                if (!editor.txtValue[i]->isHidden())
                    editor.txtValue[i]->setText(t[3]);
                editor.cmdAdd[i]->click();
            }
            editor.cmds[1]->click();
        };
        window->Frames->Button(QStringLiteral("cmdCPSetRules(2)"))->click();
    }

    QString run(bool logOnly)
    {
        if (window->Frames->chkLogOnly->isChecked() != logOnly)
            window->Frames->chkLogOnly->click();
        window->Frames->RunButton(kFrame)->click();
        return lastLog();
    }

    // SubSource and the five sureties of each citation, read by Perl's XBase.
    QStringList citations() const
    {
        QProcess perl;
        perl.start(QStringLiteral("perl"),
                   {QStringLiteral("-e"),
                    QStringLiteral("use XBase; my $t = XBase->new(shift) or die XBase->errstr;"
                                   "for my $i (0 .. $t->last_record) { my ($d, @v) = $t->get_record($i, "
                                   "qw(SUBSOURCE SNSURE SSSURE SDSURE SPSURE SFSURE)); "
                                   "print join('|', map { defined $_ ? $_ : '' } @v), \"\\n\"; }"),
                    QDir(folder).filePath(QStringLiteral("Samples.dbf"))});
        perl.waitForFinished();
        EXPECT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().constData();
        return QString::fromLatin1(perl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(CitationPartsPanelTest, RunsFromItsPanelWithAndWithoutPrompt)
{
    window->ShowToolFrame(kFrame);
    EXPECT_FALSE(window->Frames->RunButton(kFrame)->isEnabled()) << "enabled without rules";
    EXPECT_FALSE(window->Frames->cmdSetFlagFilter->isEnabled());
    EXPECT_EQ(window->Frames->cmdSetFlagFilter->text(), "<Filter Unavailable>");
    setRules({{"0", "If Source Abbreviation", "equal to", "Hartley Bible"},
              {"1", "Change P1 Surety", "set to", "2"},
              {"1", "Change Detail", "append", " ([P1Output])"}});
    EXPECT_TRUE(window->Frames->RunButton(kFrame)->isEnabled());

    const auto before = files();
    const QString log = run(true);
    EXPECT_EQ(files(), before) << "a Log Only run wrote";
    EXPECT_TRUE(log.contains("Function=Change Citation Parts")) << log.toStdString();
    EXPECT_TRUE(log.contains("  Match case: Unchecked\r\n  Prompt before each change: Unchecked\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(
        "Number,Changes\r\n"
        "1:      Old CD: Marriage page\r\n"
        "        New CD: Marriage page (Rev. Thomas Hartley)\r\n"
        "        Old P1 Surety: \r\n"
        "        New P1 Surety: 2\r\n"
        "        for Event: Marriage 14 Jun 1877, Rev. Thomas Hartley (#9), Anna Kessler (#10)\r\n\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Citations=5\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("Citations changed=3\r\nErrors=0\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("No changes were made because the Log Only option is selected."));

    // Prompted: the first citation saved as edited, then stopped.
    window->Frames->Check(QStringLiteral("chkCCPPrompt"))->click();
    QStringList contexts;
    WhenModal([&](QWidget* first) {
        auto* dialog = qobject_cast<frmSetCitDetail*>(first);
        ASSERT_NE(dialog, nullptr);
        contexts << dialog->Context();
        qobject_cast<QPlainTextEdit*>(dialog->txtNew[0])
            ->setPlainText(QStringLiteral("Marriage page, edited"));
        WhenModal([&](QWidget* second) {
            auto* again = qobject_cast<frmSetCitDetail*>(second);
            ASSERT_NE(again, nullptr);
            contexts << again->Context();
            again->cmdStop->click();
        });
        dialog->cmdSave->click();
    });
    const QString prompted = run(false);
    ASSERT_EQ(contexts.size(), 2);
    EXPECT_TRUE(contexts[0].startsWith("Event: Marriage")) << contexts[0].toStdString();
    EXPECT_TRUE(prompted.contains("  Prompt before each change: Checked\r\n")) << prompted.toStdString();
    EXPECT_TRUE(prompted.contains("        New CD: Marriage page, edited\r\n")) << prompted.toStdString();
    EXPECT_TRUE(prompted.contains("Processing stopped by user.\r\n")) << prompted.toStdString();
    EXPECT_TRUE(prompted.contains("Citations changed=1\r\n")) << prompted.toStdString();
    const QStringList rows = citations();
    EXPECT_EQ(rows.value(1), "Marriage page, edited|2||2||") << rows.join('\n').toStdString();
    EXPECT_EQ(rows.value(3), "Births page|||||") << rows.join('\n').toStdString();
    EXPECT_TRUE(window->isEnabled());
}

// A citation the disk refuses to store ends the run (and its table cannot
// be closed either): the log's one "Errors" line counts the errors it
// logged (no "Errors=0" before an "Errors=2").
TEST_F(CitationPartsPanelTest, AnErrorThatEndsTheRunIsCountedOnce)
{
    window->ShowToolFrame(kFrame);
    setRules({{"0", "If Source Abbreviation", "equal to", "Hartley Bible"},
              {"1", "Change P1 Surety", "set to", "2"}});
    XbFile::setWriteHook([](const QString& path, qint64, qint64) {
        return !path.endsWith(QStringLiteral("s.dbf"), Qt::CaseInsensitive);
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->reject();
    });
    closer.start(20);
    const QString log = run(false);
    closer.stop();
    XbFile::setWriteHook({});
    EXPECT_TRUE(log.contains(QStringLiteral("No space left on device"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("\r\nErrors=")), 1) << log.toStdString();
    const qsizetype logged = log.count(QStringLiteral("\r\n*ERROR* "));
    EXPECT_GE(logged, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("\r\nErrors=%1\r\n").arg(logged))) << log.toStdString();
}

} // namespace
