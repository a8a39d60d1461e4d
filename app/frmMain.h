#pragma once

#include "tools/common/IMainWindowServices.h"
#include "app/IOptionRuleData.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CArboCrossIndex;
class CArboDB;
class CArboFlagFilter;
class CArboTagTypes;
class CDateParser;
class CRecentFiles;
class OptionRules;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ToolFrames;

// The main window: the tool tree on the left, the chosen tool's option frame
// and the Standard Options on the right, a splitter between them, the
// toolbar, menus, status bar and progress bar, and the "No database is
// open." panel that covers everything below the toolbar while no project is
// open.
//
// The window's load and unload, menus, recent files and keyboard are in
// frmMain.cpp; the tree, the frames shown and the layout in frmMainTree.cpp;
// the helpers the tools call in frmMainHelpers.cpp. The option rules are
// OptionRules, the frames ToolFrames.
class frmMain : public QMainWindow, public IOptionRuleData, public IMainWindowServices
{
    Q_OBJECT
  public:
    // arguments: the command line (the word that adds Show Database).
    explicit frmMain(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // --- Load and unload ---------------------------------------------------
    void Form_Load();
    void Form_Unload();

    // --- Members -----------------------------------------------------------
    std::unique_ptr<CArboDB> ProjectDB;
    std::unique_ptr<CArboFlagFilter> FlagFilter;
    std::unique_ptr<CDateParser> DateParser;
    std::unique_ptr<CRecentFiles> RFiles;
    // Set while a project is open (by the project load).
    std::unique_ptr<CArboCrossIndex> CrossIndex;
    std::unique_ptr<CArboTagTypes> TagTypes;
    bool LogOnly = true;
    bool InIDE = false;
    QString BirthAbbrev;
    QString DeathAbbrev;
    int CurrentTool = -1;
    // Help page of each tool frame, 0 to 49; "" for a frame without a node.
    QStringList HelpPages;
    QString DataFolder;
    QString LogsFolder;
    QString RulesFolder;
    bool SplitterMoving = false;
    int KeyShift = 0;
    qint32 CurrentDSID = 0;
    QString DatasetName;
    bool ProjectLoading = false;
    // When the current tool run began its log (BeginLog), to the second.
    QDateTime RunStartTime;
    bool m_stylesNeedLoading = true;
    // Language to language, in the order first found.
    QStringList LanguagesInUse;

    // --- Controls ----------------------------------------------------------
    QTreeWidget* tv = nullptr;
    QWidget* imgSplitter = nullptr;
    QWidget* picSplitter = nullptr;
    ToolFrames* Frames = nullptr;
    QWidget* picNoDatabase = nullptr;
    QProgressBar* pb = nullptr;
    QToolBar* tbToolBar = nullptr;
    QStatusBar* sb = nullptr;
    QLabel* sbPanel[3] = {};

    QMenu* mnuFile = nullptr;
    QAction* itmOpenDatabase = nullptr;
    QAction* itmCloseDatabase = nullptr;
    QAction* itmOpenLogFolder = nullptr;
    // Element 0 is the separator that opens the recent-file entries.
    QList<QAction*> mnuFileList;
    QAction* itmRecentFileEnd = nullptr;
    QAction* itmExit = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuViewToolbar = nullptr;
    QAction* mnuViewStatusBar = nullptr;
    QMenu* mnuDebug = nullptr;
    QAction* itmTest = nullptr;
    QAction* itmInspectSoundex = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* itmContents = nullptr;
    QAction* itmCurrentWindow = nullptr;
    QAction* itmAbout = nullptr;

    // --- Start-up steps ----------------------------------------------------
    void CreateUserFolders();
    void LoadKnownLanguages();
    void FillChoiceCombo(QComboBox* combo, const QString& listName);

    // --- Recent files ------------------------------------------------------
    void LoadRecentFiles();
    void PruneRecentFiles();
    void RFiles_Change();
    void mnuFileList_Click(int index);
    void mnuFile_Click();

    // --- Project (opening and closing are completed by the project load) ---
    // Opens the project file; True when it is open and loaded.
    virtual bool LoadProject(const QString& path);
    // Saves the project's settings and closes it.
    virtual void UnloadProject();
    void itmOpenDatabase_Click();

    // --- Tree and layout ---------------------------------------------------
    void BuildToolTree();
    void AddCategoryNode(const QString& parentKey, const QString& key, const QString& caption);
    void AddToolNode(int frame, const QString& parentKey, const QString& key, const QString& caption);
    void tv_NodeClick(QTreeWidgetItem* node);
    void ShowToolFrame(int index);
    void ExpandNode(QTreeWidgetItem* node);
    // x: the splitter position in twips, clamped in place.
    void SizeControls(double& x);
    // The splitter grip's left, in twips.
    double SplitterLeft() const;
    QTreeWidgetItem* Node(const QString& key) const;
    int NodeCount() const;

    // --- Option rules ------------------------------------------------------
    void EnableControls();
    void EnableFindReplaceOptions();

    // --- Helpers -----------------------------------------------------------
    QString FormatPersonID(qint32 personNumber) const;
    qint32 ParsePositiveNumber(const QString& text) const;
    void SetStatusText(const QString& text);
    QStringList GetLanguagesInUse();
    void FillLanguageCombos();
    void FillTagCombo(QComboBox* combo, const QString& filter);
    // The tag-type lists of the option frames, filled in their order when a
    // project opens, with the configured name tags selected.
    void FillTagTypeLists();
    // Empties the list and fills it with the styles of the group ("N" name
    // styles, "P" place styles) of the current data set and data set 0, in
    // record order, behind the "<Choose ... Style>" entry. An error is shown
    // and ends the fill; the entries read so far stay.
    void FillStyleCombo(QComboBox* combo, const QString& group);
    // The current tool's help page, "toc.htm" when there is none.
    QString CurrentHelpPage() const;

    // --- IOptionRuleData ---------------------------------------------------
    bool ProjectIsOpen() const override;
    int CurrentFrame() const override { return CurrentTool; }
    bool StylesNeedLoading() const override { return m_stylesNeedLoading; }
    void LoadStyleCombos(bool load) override;
    bool FindReplaceField(const QString& key, bool& isDateField, QString& contentField,
                          QString& tableSuffix) const override;
    bool PersonFieldClearValue(int position, QString& clearValue) const override;
    int TagGroup(int tagType) const override;

    // --- IMainWindowServices -----------------------------------------------
    CArboDB& Project() override;
    CArboTagTypes& ProjectTagTypes() override { return *TagTypes; }
    qint32 DataSetID() const override { return CurrentDSID; }
    bool IsLogOnly() const override { return LogOnly; }
    QString LogsFolderPath() const override { return LogsFolder; }
    QString RulesFolderPath() const override { return RulesFolder; }
    QString PersonID(qint32 personNumber) const override { return FormatPersonID(personNumber); }
    qint32 PositiveNumber(const QString& text) const override { return ParsePositiveNumber(text); }
    void StatusText(const QString& text) override { SetStatusText(text); }
    void ShowProgress(qint32 maximum) override;
    void SetProgress(qint32 value) override;
    void HideProgress() override;
    void RefreshOptions() override { EnableControls(); }
    std::unique_ptr<CLogFile> BeginLog(const QString& functionName) override;
    void EndLog(CLogFile& log) override;
    void ShowLog(CLogFile& log, bool changesRequested) override;
    QWidget* OptionControl(const QString& name) override;
    void ShowError(const ArbouError& error) override;
    IUserQuestions& Questions() override;
    QWidget* Owner() override { return this; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Shows the About box (it comes with the Help menu's own windows).
    virtual void ShowAboutBox();

  private:
    void buildMenus();
    void buildBody();
    void fillFixedLists();
    void layoutBars();
    void Form_Resize();
    void splitterMouse(QEvent* event);
    bool handleKey(QObject* watched, QEvent* event);
    void tbToolBar_ButtonClick(const QString& key);

    QStringList m_arguments;
    QWidget* m_body = nullptr;
    std::unique_ptr<OptionRules> m_rules;
    std::unique_ptr<IUserQuestions> m_questions;
    // A style-list fill is under way (the lists' own handlers call back).
    bool m_loadingStyles = false;
    bool m_unloaded = false;
};
