#include "core/ArbouError.h"
#include "settings/cCommonDialog.h"
#include "settings/modBrowseForFolder.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QChar NUL(0);

class CommonDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"one.a", "two.b", "three.b"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Answers the next file dialog: picks the filter and the files and
    // presses OK, or cancels when no file is given.
    void answerFileDialog(const QString& nameFilter, const QStringList& names, QString* openedOn = nullptr)
    {
        WhenModal([=, this](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (openedOn)
                *openedOn = dialog->selectedNameFilter();
            if (names.isEmpty()) {
                dialog->reject();
                return;
            }
            if (!nameFilter.isEmpty())
                dialog->selectNameFilter(nameFilter);
            if (names.size() == 1) {
                dialog->selectFile(m_dir.filePath(names.first()));
            } else {
                QStringList quoted;
                for (const QString& name : names)
                    quoted << QLatin1Char('"') + name + QLatin1Char('"');
                dialog->setDirectory(m_dir.path());
                dialog->selectFile(quoted.join(QLatin1Char(' ')));
            }
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    QTemporaryDir m_dir;
};

TEST(FilterTest, PairsSplitAtBarAndColon)
{
    EXPECT_EQ(cCommonDialog::NulFilter(QStringLiteral("A|*.a|B|*.b")),
              QStringLiteral("A") + NUL + QStringLiteral("*.a") + NUL + QStringLiteral("B") + NUL +
                  QStringLiteral("*.b") + NUL + NUL);
    const QString nul = cCommonDialog::NulFilter(QStringLiteral("A|*.a|B|*.b"));
    EXPECT_EQ(cCommonDialog::GetFilterItem(nul, 2), QStringLiteral("B") + NUL + QStringLiteral("*.b"));
    EXPECT_EQ(cCommonDialog::GetFilterItem(nul, 1), QStringLiteral("A") + NUL + QStringLiteral("*.a"));
    EXPECT_EQ(cCommonDialog::GetFilterItem(nul, 3), QString());
    EXPECT_EQ(cCommonDialog::GetFilterItem(QString(), 1), QString());

    EXPECT_EQ(cCommonDialog::NameFilters(QStringLiteral("Log File (*.log;*.txt)|*.log;*.txt")),
              QStringList{QStringLiteral("Log File (*.log;*.txt) (*.log *.txt)")});
    // A colon in a description splits it like a bar.
    EXPECT_EQ(cCommonDialog::NameFilters(QStringLiteral("Rules: new|*.u5rn")),
              (QStringList{QStringLiteral("Rules ( new)"), QStringLiteral("*.u5rn (*)")}));
}

TEST_F(CommonDialogTest, OpenReturnsChosenFileFilterAndFlags)
{
    cCommonDialog dialog;
    dialog.Filter = QStringLiteral("A|*.a|B|*.b");
    dialog.FilterIndex = 0;
    dialog.Flags = 0x1004;
    dialog.InitDir = m_dir.path();
    dialog.DialogTitle = QStringLiteral("Choose Rule File");
    QString openedOn;
    answerFileDialog(QStringLiteral("B (*.b)"), {QStringLiteral("two.b")}, &openedOn);
    dialog.ShowOpen();
    EXPECT_EQ(openedOn, QStringLiteral("A (*.a)"));
    EXPECT_EQ(dialog.FileName, m_dir.filePath(QStringLiteral("two.b")));
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("two.b"));
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_EQ(dialog.Filter, QStringLiteral("B") + NUL + QStringLiteral("*.b"));
    EXPECT_EQ(dialog.Flags, 0x1004);
    EXPECT_EQ(dialog.APIReturn(), 1);
}

TEST_F(CommonDialogTest, CancelEmptiesTheFileFieldsAndRaisesOnlyWithCancelError)
{
    cCommonDialog open;
    open.Filter = QStringLiteral("A|*.a");
    open.FileName = QStringLiteral("x.a");
    open.FileTitle = QStringLiteral("x.a");
    open.Flags = 0x1004;
    answerFileDialog(QString(), {});
    open.ShowOpen();
    EXPECT_EQ(open.FileName, QString());
    EXPECT_EQ(open.FileTitle, QString());
    EXPECT_EQ(open.Flags, 0);
    EXPECT_EQ(open.FilterIndex, -1);
    EXPECT_EQ(open.Filter, QString());

    cCommonDialog save;
    answerFileDialog(QString(), {});
    save.ShowSave();
    EXPECT_EQ(save.FilterIndex, 0);

    cCommonDialog strict;
    strict.CancelError = true;
    answerFileDialog(QString(), {});
    try {
        strict.ShowOpen();
        FAIL() << "cancel raises with CancelError";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 20001);
        EXPECT_EQ(e.description(), QStringLiteral("User selected cancel."));
        EXPECT_TRUE(e.source().endsWith(QStringLiteral(".cCommonDialog")));
    }
}

TEST_F(CommonDialogTest, SaveUsesOnlyTheOverwriteBit)
{
    cCommonDialog dialog;
    dialog.Flags = qint32(0xFFFF8002u);
    dialog.DefaultExt = QStringLiteral("u5rn");
    dialog.Filter = QStringLiteral("Arbo Utility Rule Files (*.u5rn)|*.u5rn");
    answerFileDialog(QString(), {QStringLiteral("new")});
    dialog.ShowSave();
    EXPECT_EQ(dialog.Flags, 6);
    EXPECT_EQ(dialog.FileName, m_dir.filePath(QStringLiteral("new.u5rn")));
}

TEST_F(CommonDialogTest, HookedDialogReportsAndConfirmOkCanRefuse)
{
    cCommonDialog dialog;
    dialog.HookDialog = true;
    dialog.Flags = 0x1000;
    int refusals = 0;
    bool initialised = false;
    bool closed = false;
    QObject::connect(&dialog, &cCommonDialog::InitDialog, [&](QWidget*) { initialised = true; });
    QObject::connect(&dialog, &cCommonDialog::DialogClose, [&] { closed = true; });
    QObject::connect(&dialog, &cCommonDialog::ConfirmOK, [&](bool& cancel) {
        if (refusals == 0) {
            ++refusals;
            cancel = true;
        }
    });
    bool stillOpen = false;
    WhenModal([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        fileDialog->selectFile(m_dir.filePath(QStringLiteral("one.a")));
        static_cast<QDialog*>(fileDialog)->accept();
        stillOpen = fileDialog->isVisible();
        static_cast<QDialog*>(fileDialog)->accept();
    });
    dialog.ShowOpen();
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialog.FileName, m_dir.filePath(QStringLiteral("one.a")));
    EXPECT_EQ(dialog.Flags, 0x1000 | 0x80020);
}

TEST_F(CommonDialogTest, InitialNameLongerThanItsBufferIsRefusedBeforeTheDialog)
{
    cCommonDialog dialog;
    dialog.FileName = QString(261, QLatin1Char('x'));
    dialog.Flags = 0x40;
    try {
        dialog.ShowOpen();
        FAIL() << "too long";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(dialog.Flags, 0x40);
    EXPECT_EQ(dialog.FileName.size(), 261);
}

TEST_F(CommonDialogTest, MultipleSelectionGivesFolderAndNames)
{
    cCommonDialog dialog;
    dialog.Flags = 0x200;
    dialog.Filter = QStringLiteral("B|*.b");
    answerFileDialog(QString(), {QStringLiteral("two.b"), QStringLiteral("three.b")});
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName.size(), 8192);
    QString dir;
    QStringList files;
    qint32 count = 0;
    dialog.ParseMultiFileName(dir, files, count);
    EXPECT_EQ(QDir(dir), QDir(m_dir.path()));
    ASSERT_EQ(count, 2);
    QStringList names{files.at(1), files.at(2)};
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("three.b"), QStringLiteral("two.b")}));
}

TEST(ParseMultiFileNameTest, ExplorerResultAndSinglePaths)
{
    cCommonDialog dialog;
    dialog.FileName =
        (QStringLiteral("C:\\Rules") + NUL + QStringLiteral("a.u5rn") + NUL + QStringLiteral("b.u5rn"))
            .leftJustified(8192, NUL);
    QString dir;
    QStringList files;
    qint32 count = 0;
    dialog.ParseMultiFileName(dir, files, count);
    EXPECT_EQ(dir, QStringLiteral("C:\\Rules"));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(files.mid(1), (QStringList{QStringLiteral("a.u5rn"), QStringLiteral("b.u5rn")}));

    struct Case {
        QString fileName;
        QString dir;
        QString file;
    };
    const Case cases[] = {
        {QStringLiteral("C:\\Rules\\a.u5rn"), QStringLiteral("C:\\Rules"), QStringLiteral("a.u5rn")},
        {QStringLiteral("/home/u/a.u5rn"), QStringLiteral("/home/u"), QStringLiteral("a.u5rn")},
        {QStringLiteral("\\a.u5rn"), QString(), QStringLiteral("\\a.u5rn")},
    };
    for (const Case& c : cases) {
        dialog.FileName = c.fileName;
        QString d = QStringLiteral("before");
        QStringList f;
        qint32 n = 5;
        dialog.ParseMultiFileName(d, f, n);
        EXPECT_EQ(d, c.dir);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(f.at(1), c.file);
    }
}

TEST(ColourAndHelpTest, CustomColoursAndRefusedHelpCommands)
{
    cCommonDialog dialog;
    EXPECT_EQ(dialog.CustomColor(16), -1);
    EXPECT_EQ(dialog.CustomColor(-1), -1);
    dialog.setCustomColor(3, 0x123456);
    dialog.setCustomColor(16, 0x654321);
    EXPECT_EQ(dialog.CustomColor(3), 0x123456);

    dialog.HelpCommand = 0x201;
    try {
        dialog.ShowHelp();
        FAIL() << "refused";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 13705);
        EXPECT_EQ(e.description(), QStringLiteral("Invalid WinHelp Command Passed to ShowHelp function."));
    }
}

TEST(ColourAndHelpTest, CancelledColourKeepsTheColour)
{
    cCommonDialog dialog;
    dialog.Color = 0x00FF00;
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    dialog.ShowColor();
    EXPECT_EQ(dialog.Color, 0x00FF00);
}

TEST_F(CommonDialogTest, FolderBrowser)
{
    EXPECT_EQ(modBrowseForFolder::StripTrailingBackslash(QStringLiteral("C:\\")), QStringLiteral("C:"));
    EXPECT_EQ(modBrowseForFolder::StripTrailingBackslash(QStringLiteral("C:\\x\\\\")),
              QStringLiteral("C:\\x\\"));
    EXPECT_EQ(modBrowseForFolder::StripTrailingBackslash(QString()), QString());
    EXPECT_EQ(modBrowseForFolder::StripTrailingBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));

    QDir(m_dir.path()).mkdir(QStringLiteral("Out"));
    QString startedIn;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        startedIn = dialog->directory().path();
        dialog->reject();
    });
    EXPECT_EQ(modBrowseForFolder::BrowseForFolder(nullptr, QStringLiteral("Please choose a folder:"),
                                                  m_dir.path(), 64),
              QString());
    EXPECT_EQ(QDir(startedIn), QDir(m_dir.path()));

    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Inside the folder with nothing typed: the folder itself is chosen
        // (selecting it from its parent would race the dialog's file listing).
        dialog->setDirectory(m_dir.filePath(QStringLiteral("Out")));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(QDir(modBrowseForFolder::BrowseForFolder(nullptr, QStringLiteral("Please choose a folder:"),
                                                       m_dir.path(), 64)),
              QDir(m_dir.filePath(QStringLiteral("Out"))));
}

} // namespace
