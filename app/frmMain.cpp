/*
 * Drives the program's main window: its menus, the start-up and shut-down sequence, the
 * recent-files menu, keyboard handling and the progress and question services the tools call
 * through it. The constructor builds the widgets and connects them; Form_Load then creates the
 * project objects and fills the controls, and must run before a project is opened. An
 * application-wide event filter passes keys, splitter moves and body resizes to the window.
 * Form_Unload ends it all once, whether reached by closing the window or by its destructor.
 */
#include "app/frmMain.h"

#include "app/MainHelpers.h"
#include "app/Module1Main.h"
#include "app/OptionRules.h"
#include "app/ProjectVersionRange.h"
#include "app/ToolFrames.h"
#include "app/ToolTree.h"
#include "app/UserFolders.h"
#include "app/frmAbout.h"
#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CRecentFiles.h"
#include "settings/Module1Choices.h"
#include "settings/SettingsRegistryLayout.h"
#include "settings/windows/CSizeAndPosition.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/OptionBinding.h"
#include "settings/windows/QtUserQuestions.h"
#include "settings/windows/UtilityWidgets.h"
#include "tools/common/CEventList.h"
#include "tools/common/Desktop.h"
#include "tools/common/Module1Help.h"
#include "tools/events/EventTools.h"
#include "tools/people/PeoplePanels.h"
#include "tools/people/PeopleTools.h"
#include "tools/reports/CFindAndReplace.h"
#include "tools/reports/ReportPanels.h"
#include "tools/reports/ReportTools.h"
#include "tools/rules/RulesTools.h"
#include "tools/sources/SourcePanels.h"
#include "tools/sources/SourceTools.h"
#include "values/CArboDate.h"
#include "values/CDateParser.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace
{

QString mainWindowKey()
{
    return SettingsRegistryLayout::ProgramKey + QLatin1Char('\\') + SettingsRegistryLayout::MainWindowKey;
}

QString fileListKey()
{
    return SettingsRegistryLayout::ProgramKey + QLatin1Char('\\') + SettingsRegistryLayout::FileListKey;
}

} // namespace

frmMain::frmMain(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), m_arguments(arguments), m_questions(std::make_unique<QtUserQuestions>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Module1::ProgramTitle());
    // One page per frame and one to spare, as the pages have always been
    // dimensioned.
    for (int i = 0; i <= ToolTree::FrameCount; ++i)
        HelpPages << QString();
    // Menus and body come before m_rules, which is handed two of the debug actions, the option
    // frames and picNoDatabase; the connections below need the frames as well.
    buildMenus();
    buildBody();
    m_rules = std::make_unique<OptionRules>(*Frames, *this, picNoDatabase, itmTest, itmInspectSoundex);
    // The file dialog is kept as a function in a member, so another one can be put in its place
    // without changing the code that asks for a file.
    OpenFileDialog = [](QWidget* owner, const QString& title, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, title, folder, filter);
    };
    // Frames without a run button give null and are passed over. The index is captured by value,
    // so each button reports its own frame, 0 to 48.
    for (int i = 0; i < ToolTree::FrameCount; ++i) {
        if (QPushButton* run = Frames->RunButton(i))
            connect(run, &QPushButton::clicked, this, [this, i] { cmds_Click(i); });
    }
    EventTools::RegisterAll();
    PeopleTools::RegisterAll();
    SourceTools::RegisterAll();
    ReportTools::RegisterAll();
    RulesTools::RegisterAll();
    ConnectPanelControls();
    connect(Frames->chkLogOnly, &QCheckBox::stateChanged, this, [this] { chkLogOnly_Click(); });
    connect(Frames->cmdSetFlagFilter, &QPushButton::clicked, this, [this] { EditFlagFilter(); });
    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    // The filter goes before the unload: closing windows and releasing objects can still cause
    // events, which would otherwise reach a window that is being taken apart.
    qApp->removeEventFilter(this);
    if (!m_unloaded)
        Form_Unload();
}

void frmMain::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    itmOpenDatabase = mnuFile->addAction(QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                                         [this] { itmOpenDatabase_Click(); });
    itmCloseDatabase = mnuFile->addAction(QStringLiteral("&Close"), this, [this] {
        if (ProjectIsOpen())
            UnloadProject();
    });
    mnuFile->addSeparator();
    itmOpenLogFolder = mnuFile->addAction(QStringLiteral("Open &Log Folder"), this,
                                          [this] { Desktop::Open(LogsFolder, QString()); });
    // The separator takes index 0 of the list, so recent file 1 sits at index 1 and menu and file
    // list share their numbering.
    mnuFileList << mnuFile->addSeparator();
    // A fixed anchor: recent files are inserted before it, which keeps them in order and above
    // Exit. It is hidden until there is an entry to set apart.
    itmRecentFileEnd = mnuFile->addSeparator();
    itmRecentFileEnd->setVisible(false);
    itmExit = mnuFile->addAction(QStringLiteral("E&xit"), this, [this] { close(); });
    // The state of Close is worked out each time the menu opens, so opening or closing a project
    // need not update it.
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { mnuFile_Click(); });

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuViewToolbar = mnuView->addAction(QStringLiteral("&Toolbar"));
    mnuViewToolbar->setCheckable(true);
    mnuViewToolbar->setChecked(true);
    mnuViewStatusBar = mnuView->addAction(QStringLiteral("Status &Bar"));
    mnuViewStatusBar->setCheckable(true);
    mnuViewStatusBar->setChecked(true);
    // triggered comes from the user's click and not from setChecked, so the call above does not
    // run this. A bar shown or hidden changes the room for the body, hence the new layout around
    // the present splitter position.
    connect(mnuViewToolbar, &QAction::triggered, this, [this](bool on) {
        tbToolBar->setVisible(on);
        double x = SplitterLeft();
        SizeControls(x);
    });
    connect(mnuViewStatusBar, &QAction::triggered, this, [this](bool on) {
        sb->setVisible(on);
        double x = SplitterLeft();
        SizeControls(x);
    });

    mnuDebug = menuBar()->addMenu(QStringLiteral("&Debug Functions"));
    // The developers' menu: hidden in the delivered program, whose users
    // need none of its commands.
    itmTest = mnuDebug->addAction(QStringLiteral("Current Test Function"));
    itmInspectSoundex = mnuDebug->addAction(QStringLiteral("Inspect Soundex"));
    itmShowDNATests = mnuDebug->addAction(QStringLiteral("Show DNA Test Results"));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    itmContents = mnuHelp->addAction(QStringLiteral("&Contents"), this,
                                     [this] { ShowHelpPage(QStringLiteral("toc.htm")); });
    itmCurrentWindow = mnuHelp->addAction(QStringLiteral("Current &Window"), QKeySequence(Qt::Key_F1), this,
                                          [this] { ShowHelpPage(CurrentHelpPage()); });
    mnuHelp->addSeparator();
    itmAbout = mnuHelp->addAction(QStringLiteral("&About..."), this, [this] { ShowAboutBox(); });
}

void frmMain::Form_Load()
{
    // LogOnly mirrors the check box, whose stateChanged signal reports only later changes; the
    // starting state has to be read here.
    LogOnly = Frames->chkLogOnly->isChecked();
    InIDE = false;
    CArboDate::Instance().ParseFormat(QStringLiteral("Aaa d Mmm yyy"));
    CArboDate::Instance().SetLifespanStyle(1);
    BirthAbbrev = QStringLiteral("b.");
    DeathAbbrev = QStringLiteral("d.");

    try {
        CSizeAndPosition placement;
        placement.RegKey = mainWindowKey();
        placement.DefaultHeight = 7500;
        placement.DefaultWidth = 7500;
        placement.RestoreWindow(this, true);
    } catch (const ArbouError&) {
        // Unreadable settings leave the window at its first size.
    }
    picSplitter->raise();

    // Must exist before LoadKnownLanguages below, which asks it for the language list. No project
    // is open yet.
    ProjectDB = std::make_shared<CArboDB>();
    FlagFilter = std::make_unique<CArboFlagFilter>();
    DateParser = std::make_unique<CDateParser>();

    // A menu's entry in the menu bar is its action, so that is what has to be hidden; hiding the
    // menu itself would leave the title visible.
    mnuDebug->menuAction()->setVisible(false);
    setWindowTitle(Module1::ProgramTitle());
    // No tool is chosen yet, and until one is, CurrentHelpPage gives the table of contents.
    CurrentTool = -1;
    PruneRecentFiles();
    try {
        Preferences::LoadFormOptions(this, SettingsRegistryLayout::ProgramKey, QString());
    } catch (const ArbouError&) {
        // Every option of the window is per project; nothing is lost here.
    }

    Frames->Combo(MakeSourcePagePanel::cmbSourceOrder)->setCurrentIndex(0);
    Frames->Combo(ExportImagesPanel::cmbExpImg(0))->setCurrentIndex(0);
    // The last widget raised lies on top. The order therefore matters: picNoDatabase covers the
    // report and log frames, the splitter stays reachable above it, and the progress bar is over
    // them all.
    Frames->frmReportOptions->raise();
    Frames->frmLog->raise();
    Frames->Combo(ReportOptionsPanel::cmbReportFormat)->setCurrentIndex(0);
    picNoDatabase->raise();
    picSplitter->raise();
    pb->raise();

    // ES_NUMBER is the Windows edit style that takes only digits when typing.
    Utility::AddTextBoxStyle(Frames->Line(ExcludeCitationsBySourcePanel::txtECBSSourceNumber),
                             Utility::ES_NUMBER);
    EnableControls();
    EnableFindReplaceOptions();
    Frames->Combo(SetOneCitationSuretyPanel::cmbSureties)->setCurrentIndex(2);

    BuildToolTree();
    CreateUserFolders();
    LoadKnownLanguages();
    FillChoiceCombo(Frames->Combo(ChangeStylePanel::cmbCSSubField(0)), QStringLiteral("PlaceSubField"));
    FillChoiceCombo(Frames->Combo(ChangeStylePanel::cmbCSSubField(1)), QStringLiteral("NameSubField"));
    fillFixedLists();
    for (const auto& name :
         {SelectDNADescendantsPanel::txtSDDProgenitor, ReportOptionsPanel::txtReportPerson,
          ReportOptionsPanel::txtReportSource, SetLivingNPanel::txtSLFYear,
          ChangeCitationsPanel::txtSourceNumber(0), ChangeCitationsPanel::txtSourceNumber(1)})
        Utility::AddTextBoxStyle(Frames->Line(name), Utility::ES_NUMBER);

    // Pending layout and paint events are handled first, so a window already shown is drawn before
    // the About box comes up.
    QApplication::processEvents();
    ShowAboutBox();
}

void frmMain::fillFixedLists()
{
    int element = 0;
    for (const QString& word : {QStringLiteral("place"), QStringLiteral("name")}) {
        // The position in the word list picks the control: 0 is the place filter and 1 the name
        // filter, matching the two sub-field lists filled in Form_Load. Reordering the words would
        // swap the filters.
        QComboBox* filter = Frames->Combo(ChangeStylePanel::cmbCSFilter(element++));
        filter->clear();
        QString upper = word;
        // Only the first letter changes, so "place" gives "Places that contain target", while the
        // first entry uses the word in lower case: "No place filter".
        upper[0] = upper[0].toUpper();
        filter->addItems({QStringLiteral("No ") + word + QStringLiteral(" filter"),
                          upper + QStringLiteral("s that contain target"),
                          QStringLiteral("Target subfield(s) are empty"),
                          QStringLiteral("Target subfield(s) are not empty")});
        filter->setCurrentIndex(0);
    }
    Frames->Combo(AddMarriedNamesPanel::cmbAMNGivenNameOpts)->setCurrentIndex(0);
    Frames->Combo(ChangeMarriedNamesPanel::cmbCMNGivenNameOpts)->setCurrentIndex(0);

    QComboBox* subField = Frames->Combo(AddMarriedNamesPanel::cmbAMNSubField);
    subField->clear();
    // The number goes with the entry as item data and differs from its position: the entry at
    // index 0 carries 5, the one at index 1 carries 6. Code that needs the number must read the
    // data, not the index.
    subField->addItem(QStringLiteral("Suffix"), 5);
    subField->addItem(QStringLiteral("OtherName"), 6);
    subField->setCurrentIndex(0);

    QComboBox* styleOption = Frames->Combo(AddMarriedNamesPanel::cmbAMNStyleOption);
    styleOption->clear();
    styleOption->addItems({QStringLiteral("Use style from menu below"),
                           QStringLiteral("Use style from wife's name"),
                           QStringLiteral("use style from husband's name")});
    styleOption->setCurrentIndex(0);

    QComboBox* data = Frames->Combo(ExportDataPanel::cmbExportData);
    data->clear();
    data->addItems({QStringLiteral("DNA Log"), QStringLiteral("Exhibit Log"), QStringLiteral("Places"),
                    QStringLiteral("Sentences"), QStringLiteral("Sources"), QStringLiteral("Styles")});
    data->setCurrentIndex(0);

    QComboBox* format = Frames->Combo(ExportDataPanel::cmbExportFormat);
    format->clear();
    format->addItems({QStringLiteral("XML"), QStringLiteral("HTML")});
    format->setCurrentIndex(0);
}

void frmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    // Set before any work, because closing windows and the project can lead back here; a second
    // call then returns at once.
    m_unloaded = true;
    try {
        CSizeAndPosition placement;
        placement.RegKey = mainWindowKey();
        placement.SavePosition(this);
    } catch (const ArbouError&) {
        // The placement is a convenience; the unload goes on.
    }
    // Releasing the list saves it, so this has to happen while the program is still running
    // normally.
    RFiles.reset();

    const QWidgetList windows = QApplication::topLevelWidgets();
    // The window itself is left out, as closing it from here would start another closeEvent.
    // Hidden windows need no closing.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* window = windows.at(i);
        if (window != this && window->isVisible() && !isAncestorOf(window))
            window->close();
    }

    // UnloadProject comes first, while the database it belongs to is still open.
    if (ProjectIsOpen()) {
        UnloadProject();
        ProjectDB->CloseProject();
    }
    // The shared loaders go while the database and the program's other
    // objects still exist.
    CFactory::Release();
    // This gives up the window's own share; the database object lives on as long as another shared
    // pointer holds it. ProjectIsOpen is False from here on.
    ProjectDB.reset();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The unload cannot refuse, so the close is always accepted.
    Form_Unload();
    event->accept();
}

void frmMain::CreateUserFolders()
{
    UserFolders folders;
    folders.ShowMessage = [this](const QString& text) { Module1::ShowMessage(text, this); };
    // The Documents folder is made when missing rather than leaving the user
    // folders relative to wherever the program was started.
    folders.Create(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                   ProgramFolders::DataFolder());
    // The paths are copied out because the helper object ends with this method. They are filled
    // even when a folder could not be made, after the user has been told.
    DataFolder = folders.DataFolder;
    LogsFolder = folders.LogsFolder;
    RulesFolder = folders.RulesFolder;
}

void frmMain::LoadKnownLanguages()
{
    const QString known =
        ProjectDB->GetLanguageList(Module1::GetChoices(QStringLiteral("Language")).toUpper());
    // Splitting an empty text would give a list with one empty name, hence the separate case.
    // "A||B" gives two entries.
    Module1::KnownLanguages = known.isEmpty() ? QStringList() : known.split(QStringLiteral("||"));
}

void frmMain::FillChoiceCombo(QComboBox* combo, const QString& listName)
{
    const QString list = Module1::GetChoices(listName);
    combo->clear();
    // As with the languages, an empty list must not be split, or the combo would show one blank
    // entry. With no entries the selection stays at none.
    if (!list.isEmpty())
        combo->addItems(list.split(QStringLiteral("||")));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

// --- Recent files -------------------------------------------------------------

void frmMain::LoadRecentFiles()
{
    auto fresh = std::make_unique<CRecentFiles>();
    // The list replaced is released first, which saves it.
    RFiles = std::move(fresh);
    // Nine entries fit the single-digit access keys that RFiles_Change gives them, 1 to 9.
    RFiles->setMaxEntries(9);
    // Connected before the key is set, so that a Change raised while the entries are read already
    // reaches the menu.
    connect(RFiles.get(), &CRecentFiles::Change, this, [this] { RFiles_Change(); });
    RFiles->setRegKey(fileListKey());
}

void frmMain::PruneRecentFiles()
{
    try {
        if (!RFiles)
            LoadRecentFiles();
        // Runs from the end because removing an entry moves the later ones down: going upwards,
        // the entry after a removed one would be skipped. The positions count from 1.
        for (qint16 i = qint16(RFiles->Count()); i >= 1; --i) {
            if (!Module1::FileSystem().FileExists(RFiles->Item(i).Fullpath))
                RFiles->RemoveEntry(i);
        }
        // Loading again replaces the list, which saves the shortened one and then reads it back
        // under the same key.
        LoadRecentFiles();
    } catch (const ArbouError& error) {
        Module1::ShowMessage(error.description(), this);
    }
}

void frmMain::RFiles_Change()
{
    try {
        // The signal can come when the member is empty; the menu is then cleared of its entries.
        const int count = RFiles ? RFiles->Count() : 0;
        for (int i = 1; i <= count; ++i) {
            // Actions are made only when the list has grown. With three files the list holds four
            // items, the separator and entries 1 to 3, so a fourth file finds i equal to the size
            // and adds one.
            if (i >= mnuFileList.size()) {
                auto* entry = new QAction(this);
                mnuFile->insertAction(itmRecentFileEnd, entry);
                // The position is looked up at the moment of the click, so the action carries no
                // number that could become outdated.
                connect(entry, &QAction::triggered, this,
                        [this, entry] { mnuFileList_Click(int(mnuFileList.indexOf(entry))); });
                mnuFileList << entry;
            }
            // An "&" of the path is shown as itself, not as an access key.
            QString shortPath = RFiles->Item(qint16(i)).ShortPath;
            shortPath.replace(QLatin1Char('&'), QStringLiteral("&&"));
            mnuFileList.at(i)->setText(QLatin1Char('&') + QString::number(i) + QLatin1Char(' ') + shortPath);
        }
        // Surplus actions go from the end, and deleting an action also takes it out of the menu.
        // The separator at index 0 always stays, since count is at least 0.
        while (mnuFileList.size() > count + 1)
            delete mnuFileList.takeLast();
        itmRecentFileEnd->setVisible(count > 0);
    } catch (const ArbouError& error) {
        Module1::ShowMessage(error.description(), this);
    }
}

void frmMain::mnuFileList_Click(int index)
{
    // The menu may lag behind the list, and index 0 is the separator, so a number without an entry
    // does nothing.
    if (!RFiles || index < 1 || index > RFiles->Count())
        return;
    // The path is copied now, as loading a project can change the order of the list and the index
    // would then point to another entry.
    const QString path = RFiles->Item(qint16(index)).Fullpath;
    try {
        if (LoadProject(path)) {
            RFiles->SelectFile(index);
        } else {
            // Found by its path: a cancelled data-set choice has already
            // moved the path to the top.
            for (qint16 i = 1; i <= RFiles->Count(); ++i) {
                if (RFiles->Item(i).Fullpath == path) {
                    RFiles->RemoveEntry(i);
                    break;
                }
            }
            // The reload saves the list without the entry that did not open.
            LoadRecentFiles();
        }
    } catch (const ArbouError& error) {
        reportOpenFailure(error.description());
    }
}

void frmMain::mnuFile_Click()
{
    itmCloseDatabase->setEnabled(ProjectIsOpen());
}

// --- Project ------------------------------------------------------------------

// --- Keyboard and events ------------------------------------------------------

bool frmMain::handleKey(QObject* watched, QEvent* event)
{
    // The filter sits on the whole application, so it also sees objects that are no widgets and
    // the keys of other windows; these are left alone.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Shift, Ctrl and Alt are kept as the bits 1, 2 and 4, so Ctrl with Shift gives 3. The value
    // is stored before a key is handled, for code that asks during the handling.
    KeyShift = (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
               (modifiers & Qt::AltModifier ? 4 : 0);
    // The tree gets the first chance; a key it does not take goes on to the Ctrl+A test.
    if (widget == tv && tv_KeyPress(key->key(), modifiers))
        return true;
    if (key->key() != Qt::Key_A || !(modifiers & Qt::ControlModifier))
        return false;
    // True stops the key here, so the control does not act on it a second time. Other kinds of
    // control get their Ctrl+A unchanged.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->selectAll();
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        text->selectAll();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->selectAll();
        return true;
    }
    return false;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (handleKey(watched, event))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Mouse events of the splitter end here; those of other widgets go on as usual.
        if (watched == imgSplitter) {
            splitterMouse(event);
            return true;
        }
        break;
    case QEvent::Resize:
        // The event is not consumed, so the body still handles its own resize afterwards.
        if (watched == m_body)
            Form_Resize();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Services -----------------------------------------------------------------

bool frmMain::ProjectIsOpen() const
{
    // The pointer is empty before Form_Load and after Form_Unload, and both count as no project.
    return ProjectDB && ProjectDB->IsOpen;
}

CArboDB& frmMain::Project()
{
    // The pointer is not tested, so this may be called only between Form_Load and Form_Unload. The
    // database need not be open.
    return *ProjectDB;
}

IUserQuestions& frmMain::Questions()
{
    return *m_questions;
}

void frmMain::setQuestions(std::unique_ptr<IUserQuestions> questions)
{
    // The former object is destroyed here, so a reference obtained earlier from Questions must not
    // be used any more.
    m_questions = std::move(questions);
}

void frmMain::ShowProgress(qint32 maximum)
{
    // The range is set before the value, so 0 lies within it. A maximum of 0 turns the bar into a
    // moving busy display, as in ShowBusy.
    pb->setRange(0, maximum);
    pb->setValue(0);
    pb->raise();
    pb->show();
}

void frmMain::SetProgress(qint32 value)
{
    // A value past either end would be ignored by the bar.
    pb->setValue(qBound(pb->minimum(), value, pb->maximum()));
}

void frmMain::HideProgress()
{
    pb->hide();
}

void frmMain::ShowBusy(bool busy)
{
    if (!busy) {
        pb->hide();
        return;
    }
    // A bar already on show is left as it is, so a counted progress is not reset to the busy
    // display. The range 0 to 0 is what makes the bar move without a value.
    if (pb->isHidden()) {
        pb->setRange(0, 0);
        pb->raise();
        pb->show();
    }
    // The run may not return to the event loop for a while (building an
    // index, reading a large table): the pointer, the bar and what the
    // confirmation box covered are drawn now. The window takes no input
    // while a tool runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmMain::EnableControls()
{
    // The rules are made after the body, so a call that arrives while the window is being built
    // does nothing.
    if (m_rules)
        m_rules->EnableControls();
}

void frmMain::EnableFindReplaceOptions()
{
    CFindAndReplace::EnableOptions(*this);
}

int frmMain::TagGroup(int tagType) const
{
    // Without a loaded project's tag types, and for a type whose lookup raises an error, the
    // answer is -1, so callers need not catch anything.
    if (!TagTypes)
        return -1;
    try {
        return TagTypes->TagGroup(tagType);
    } catch (const ArbouError&) {
        return -1;
    }
}

void frmMain::ShowHelpPage(const QString& page)
{
    const QString target = Module1::HelpTarget(page);
    // Only a file on this computer can be tested for existence; a web address is handed straight
    // to the desktop. Any result of Desktop::Open other than 42 counts as a failure, and the user
    // sees one message for either problem.
    const bool local = !target.startsWith(QStringLiteral("https://"));
    QString problem;
    if (local && !Module1::FileSystem().FileExists(target))
        problem = QStringLiteral("The help page was not found: ") + QDir::toNativeSeparators(target);
    else if (Desktop::Open(target, QString()) != 42)
        problem = QStringLiteral("No program is set up to show the help page ") +
                  (local ? QDir::toNativeSeparators(target) : target) + QLatin1Char('.');
    if (!problem.isEmpty())
        Questions().ShowMessage(this, problem, Module1::ProgramTitle());
}

QString frmMain::CurrentHelpPage() const
{
    // value() gives an empty string for an index past the 50 entries, so an odd tool number also
    // ends at the table of contents, as does a tool without a page of its own.
    const QString page = CurrentTool >= 0 ? HelpPages.value(CurrentTool) : QString();
    return page.isEmpty() ? QStringLiteral("toc.htm") : page;
}
