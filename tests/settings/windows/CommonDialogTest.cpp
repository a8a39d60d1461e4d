#include "core/ArbouError.h"
#include "settings/windows/cCommonDialog.h"
#include "settings/windows/modBrowseForFolder.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace
{

const QChar NUL(0);

// Types the text into the dialog's name box inside the folder, as a user
// would; selectFile() is ignored while that box has the focus and the
// folder's listing has not yet arrived.
void typeFileName(QFileDialog* dialog, const QString& folder, const QString& text)
{
    dialog->setDirectory(folder);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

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
                typeFileName(dialog, m_dir.path(), names.first());
            } else {
                QStringList quoted;
                for (const QString& name : names)
                    quoted << QLatin1Char('"') + name + QLatin1Char('"');
                typeFileName(dialog, m_dir.path(), quoted.join(QLatin1Char(' ')));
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

    // A pattern the description shows already is shown once.
    EXPECT_EQ(cCommonDialog::NameFilters(QStringLiteral("Log File (*.log;*.txt)|*.log;*.txt")),
              QStringList{QStringLiteral("Log File (*.log *.txt)")});
    EXPECT_EQ(cCommonDialog::NameFilters(QStringLiteral("Arbo Utility Rule Files (*.u5rc)|*.u5rc|Text|*.txt|"
                                                        "Pictures (*.jpg)|*.jpg;*.png")),
              (QStringList{QStringLiteral("Arbo Utility Rule Files (*.u5rc)"), QStringLiteral("Text (*.txt)"),
                           QStringLiteral("Pictures (*.jpg) (*.jpg *.png)")}));
    // A pattern list that ends in ";" (or has an empty entry) shows no blank
    // for the empty entry, in the dialog's copy or when matching the
    // description's own.
    EXPECT_EQ(cCommonDialog::NameFilters(QStringLiteral("HTML Files|*.htm;")),
              QStringList{QStringLiteral("HTML Files (*.htm)")});
    EXPECT_EQ(
        cCommonDialog::NameFilters(QStringLiteral("Image files|*.bmp;*.gif;;*.jpg;|All Files|*.*;")),
        (QStringList{QStringLiteral("Image files (*.bmp *.gif *.jpg)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(cCommonDialog::NameFilters(QStringLiteral("Log File (*.log;*.txt;)|*.log;*.txt;")),
              QStringList{QStringLiteral("Log File (*.log *.txt)")});
    // A colon in a description splits it like a bar.
    EXPECT_EQ(cCommonDialog::NameFilters(QStringLiteral("Rules: new|*.u5rn")),
              (QStringList{QStringLiteral("Rules (new)"), QStringLiteral("*.u5rn (*)")}));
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

TEST_F(CommonDialogTest, TheFilterListShowsEachPatternOnce)
{
    for (const bool hooked : {false, true}) {
        cCommonDialog dialog;
        dialog.HookDialog = hooked;
        dialog.Filter =
            QStringLiteral("Arbo Utility Rule Files (*.u5rc)|*.u5rc|Log File (*.log;*.txt)|*.log;*.txt");
        dialog.InitDir = m_dir.path();
        QStringList shown;
        WhenModal([&](QWidget* modal) {
            auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
            qobject_cast<QDialog*>(modal)->reject();
        });
        dialog.ShowOpen();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Arbo Utility Rule Files (*.u5rc)"),
                                      QStringLiteral("Log File (*.log *.txt)")}))
            << hooked;
    }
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
        typeFileName(fileDialog, m_dir.path(), QStringLiteral("one.a"));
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

TEST_F(CommonDialogTest, TemplateBitComesBackOnlyWithAModuleHandle)
{
    struct Case {
        bool save;
        qint32 flags;
        qint32 hInstance;
        qint32 returned;
    };
    const Case cases[] = {
        {false, 0x1040, 0, 0x1000},
        {false, 0x1040, 1, 0x1040},
        {true, 0x42, 0, 0x6},
        {true, 0x42, 1, 0x46},
    };
    for (const Case& c : cases) {
        cCommonDialog dialog;
        dialog.Flags = c.flags;
        dialog.hInstance = c.hInstance;
        answerFileDialog(QString(), {c.save ? QStringLiteral("new.a") : QStringLiteral("one.a")});
        c.save ? dialog.ShowSave() : dialog.ShowOpen();
        EXPECT_EQ(dialog.Flags, c.returned) << c.save << " " << c.hInstance;
    }
}

TEST_F(CommonDialogTest, HookedDialogAsksAboutAFolderNameNever)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("Sub"));
    cCommonDialog dialog;
    dialog.HookDialog = true;
    dialog.Flags = 0x1000;
    dialog.InitDir = m_dir.path();
    int asked = 0;
    QObject::connect(&dialog, &cCommonDialog::ConfirmOK, [&](bool&) { ++asked; });
    int askedAtFolder = -1;
    QString enteredFolder;
    WhenModal([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        typeFileName(fileDialog, m_dir.path(), QStringLiteral("Sub"));
        static_cast<QDialog*>(fileDialog)->accept();
        askedAtFolder = asked;
        enteredFolder = fileDialog->directory().path();
        typeFileName(fileDialog, m_dir.path(), QStringLiteral("one.a"));
        static_cast<QDialog*>(fileDialog)->accept();
    });
    dialog.ShowOpen();
    EXPECT_EQ(askedAtFolder, 0);
    EXPECT_EQ(QDir(enteredFolder), QDir(m_dir.filePath(QStringLiteral("Sub"))));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog.FileName, m_dir.filePath(QStringLiteral("one.a")));
}

TEST_F(CommonDialogTest, MultipleSelectionBeyondItsBufferFailsLikeACancel)
{
    // 40 names of 220 characters: more than 8192 with the folder and NULs.
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        names << QStringLiteral("%1.b").arg(i, 218, 10, QLatin1Char('0'));
        QFile file(m_dir.filePath(names.last()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    cCommonDialog dialog;
    dialog.Flags = 0x200;
    dialog.Filter = QStringLiteral("B|*.b");
    answerFileDialog(QString(), names);
    dialog.ShowOpen();
    EXPECT_EQ(dialog.APIReturn(), 0);
    EXPECT_EQ(dialog.FileName, QString());
    EXPECT_EQ(dialog.Flags, 0);
    EXPECT_EQ(dialog.FilterIndex, -1);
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

TEST(ParseMultiFileNameTest, NothingBeforeTheNulPairAndANegativeCount)
{
    cCommonDialog dialog;
    dialog.FileName = QString(8192, NUL);
    QString dir = QStringLiteral("kept");
    QStringList files{QString(), QStringLiteral("x")};
    qint32 count = 1;
    dialog.ParseMultiFileName(dir, files, count);
    EXPECT_EQ(dir, QStringLiteral("kept"));
    EXPECT_EQ(files, (QStringList{QString(), QStringLiteral("x")}));
    EXPECT_EQ(count, 1);

    dialog.FileName = QStringLiteral("a.u5rn") + NUL + NUL;
    count = -3;
    try {
        dialog.ParseMultiFileName(dir, files, count);
        FAIL() << "a negative count bounds no array";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST(CentreDialogTest, CentresOnTheGivenWidgetItself)
{
    QWidget form;
    form.setGeometry(100, 100, 600, 400);
    auto* frame = new QWidget(&form);
    frame->setGeometry(50, 50, 200, 100);
    QWidget dialogWindow;
    dialogWindow.resize(100, 50);
    cCommonDialog dialog;
    dialog.CentreDialog(&dialogWindow, frame);
    EXPECT_EQ(dialogWindow.frameGeometry().topLeft(), QPoint(200, 175));
    dialog.CentreDialog(&dialogWindow, &form);
    EXPECT_EQ(dialogWindow.frameGeometry().topLeft(), QPoint(350, 275));

    qint32 left = -1, top = -1, width = -1, height = -1;
    dialog.GetDialogSize(&dialogWindow, left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(350, 275, 100, 50));
    dialog.CentreDialog(nullptr, &form);
    dialog.GetDialogSize(nullptr, left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect());
}

TEST(CentreDialogTest, TargetEndingAtOrBeforeZeroMovesNothing)
{
    struct Case {
        QRect target;
        QPoint expected;
    };
    const QPoint start(7, 9);
    // The target's right and bottom edges lie just past its last pixel.
    const Case cases[] = {
        {QRect(-100, 0, 101, 100), QPoint(-60, 39)},
        {QRect(-101, 0, 101, 100), start},
        {QRect(0, -101, 100, 101), start},
    };
    for (const Case& c : cases) {
        QWidget target;
        target.setGeometry(c.target);
        QWidget dialogWindow;
        dialogWindow.setGeometry(QRect(start, QSize(21, 21)));
        cCommonDialog dialog;
        dialog.CentreDialog(&dialogWindow, &target);
        EXPECT_EQ(dialogWindow.frameGeometry().topLeft(), c.expected) << c.target.x() << "," << c.target.y();
    }
}

TEST(PrintDialogTest, OpensOnTheRangeOfTheFlagsAndKeepsPagesOutsideARange)
{
    struct Case {
        qint32 flags;
        QAbstractPrintDialog::PrintRange openedOn;
        bool offersPrintToFile;
    };
    const Case cases[] = {
        {0x0, QAbstractPrintDialog::AllPages, true},       {0x2, QAbstractPrintDialog::PageRange, true},
        {0x1, QAbstractPrintDialog::Selection, true},      {0x80000, QAbstractPrintDialog::AllPages, false},
        {0x100000, QAbstractPrintDialog::AllPages, false},
    };
    for (const Case& c : cases) {
        QPrinter printer;
        cCommonDialog dialog;
        dialog.Object = &printer;
        dialog.Flags = c.flags;
        dialog.FromPage = 3;
        dialog.ToPage = 7;
        QAbstractPrintDialog::PrintRange openedOn = QAbstractPrintDialog::CurrentPage;
        bool offersPrintToFile = !c.offersPrintToFile;
        WhenModal([&](QWidget* modal) {
            auto* printDialog = qobject_cast<QPrintDialog*>(modal);
            ASSERT_NE(printDialog, nullptr);
            openedOn = printDialog->printRange();
            offersPrintToFile = printDialog->testOption(QAbstractPrintDialog::PrintToFile);
            printDialog->accept();
        });
        dialog.ShowPrinter();
        EXPECT_EQ(openedOn, c.openedOn) << c.flags;
        EXPECT_EQ(offersPrintToFile, c.offersPrintToFile) << c.flags;
        EXPECT_EQ(dialog.FromPage, 3) << c.flags;
        EXPECT_EQ(dialog.ToPage, 7) << c.flags;
        EXPECT_EQ(dialog.APIReturn(), 1);
    }
}

TEST(PrintDialogTest, PagesAndCopiesBeyond16BitsOverflowBeforeTheDialog)
{
    const std::function<void(cCommonDialog&)> setters[] = {
        [](cCommonDialog& d) { d.FromPage = 32768; },
        [](cCommonDialog& d) { d.ToPage = -32769; },
        [](cCommonDialog& d) { d.Copies = -40000; },
    };
    for (const auto& set : setters) {
        cCommonDialog dialog;
        set(dialog);
        try {
            dialog.ShowPrinter();
            FAIL() << "overflow";
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
}

TEST(HookedDialogTest, ColourFontAndPrintDialogsReportOpeningAndClosing)
{
    QPrinter printer;
    const std::function<void(cCommonDialog&)> shows[] = {
        [](cCommonDialog& d) { d.ShowColor(); },
        [](cCommonDialog& d) { d.ShowFont(); },
        [&](cCommonDialog& d) {
            d.Object = &printer;
            d.ShowPrinter();
        },
    };
    for (const auto& show : shows) {
        cCommonDialog dialog;
        dialog.HookDialog = true;
        QWidget* initialised = nullptr;
        int closed = 0;
        QObject::connect(&dialog, &cCommonDialog::InitDialog, [&](QWidget* w) { initialised = w; });
        QObject::connect(&dialog, &cCommonDialog::DialogClose, [&] { ++closed; });
        QWidget* shown = nullptr;
        WhenModal([&](QWidget* modal) {
            shown = modal;
            qobject_cast<QDialog*>(modal)->reject();
        });
        show(dialog);
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(initialised, shown);
        EXPECT_EQ(closed, 1);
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
