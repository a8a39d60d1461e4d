#pragma once

#include "tools/common/IMainWindowServices.h"
#include "app/IOptionRuleData.h"
#include "tools/common/CFindReplaceCatalogue.h"
#include "tools/common/CPersonFieldList.h"
#include "tools/common/UserVariableStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CArboCrossIndex;
class CArboDB;
class CArboFlagFilter;
class CArboTagTypes;
class CDateParser;
class CEventList;
class CLogFile;
class CRecentFiles;
class OptionRules;
class QAction;
class QCheckBox;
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
    // Shared with the factory of shared loaders, which holds it for a run.
    std::shared_ptr<CArboDB> ProjectDB;
    std::unique_ptr<CArboFlagFilter> FlagFilter;
    std::unique_ptr<CDateParser> DateParser;
    std::unique_ptr<CRecentFiles> RFiles;
    // Set while a project is open (by the project load); its person numbers
    // are read on first use (loadedCrossIndex), not at open.
    std::unique_ptr<CArboCrossIndex> CrossIndex;
    std::shared_ptr<CArboTagTypes> TagTypes;
    // One tag-type set per language of LanguagesInUse, keyed by the language.
    QHash<QString, std::shared_ptr<CArboTagTypes>> TagTypesByLanguage;
    // The "ENGLISH" set; the data set's tag types (no language) when no
    // sentence carries ENGLISH.
    std::shared_ptr<CArboTagTypes> DefaultTagTypes;
    std::unique_ptr<CEventList> EventList;
    // The person table's one-character custom flag fields, in parallel.
    QStringList FlagFieldLabels;
    QStringList FlagFieldNames;
    QStringList FlagFieldValues;
    qint16 FlagFieldCount = 0;
    // The start of the last run that began a log.
    QDateTime RunStartTime;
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
    QAction* itmShowDNATests = nullptr;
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

    // --- Project ---------------------------------------------------------------
    // Opens the project file; True when it is open and loaded. A failure of
    // the last steps (the lists of the frames) raises to the caller, the
    // project staying open.
    virtual bool LoadProject(const QString& path);
    // Saves the project's settings (only those loaded for it) and closes it.
    virtual void UnloadProject();
    void itmOpenDatabase_Click();
    // 0 older than the supported range, 1 inside, 2 newer.
    qint16 CheckProjectVersion() const;
    void GetSupportedVersionRange(QString& low, QString& high) const;
    // A new process-wide factory bound to ProjectDB.
    void RenewFactory();
    // The advice of the unsupported-version message.
    static QString UnsupportedVersionText(const QString& versionInput, qint16 check);

    // The file dialogs of the window (project, data files): the chosen path,
    // "" when cancelled. Tests replace it.
    std::function<QString(QWidget* owner, const QString& title, const QString& folder, const QString& filter)>
        OpenFileDialog;

    // --- Running tools ---------------------------------------------------------
    // The dispatcher behind every run button.
    void cmds_Click(int index);
    std::unique_ptr<CLogFile> BeginLog(const QString& functionName) override;
    void EndLog(CLogFile& log) override;
    void ShowLog(CLogFile& log, bool changesRequested) override;
    void DeleteNameIndex() override;

    // --- Standard options and option helpers --------------------------------
    void chkLogOnly_Click();
    void EditFlagFilter();
    // kind 0 text files, 1 comma-separated files, 2 both. "" when cancelled.
    QString ChooseDataFile(qint16 kind) override;
    static QString CaptionText(const QWidget* control);
    static QString CheckBoxText(const QCheckBox* box);

    // --- Tree and layout ---------------------------------------------------
    void BuildToolTree();
    void AddCategoryNode(const QString& parentKey, const QString& key, const QString& caption);
    void AddToolNode(int frame, const QString& parentKey, const QString& key, const QString& caption);
    void tv_NodeClick(QTreeWidgetItem* node);
    // Enter and Space on the tree: a tool node shows its frame, a category
    // opens or closes. True when the key was taken.
    bool tv_KeyPress(int key, Qt::KeyboardModifiers modifiers);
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
    void FillLanguageCombos() override;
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
    // Opens the help page (Module1::HelpTarget) and says so when the page is
    // missing or no program can show it.
    void ShowHelpPage(const QString& page);

    // --- IOptionRuleData ---------------------------------------------------
    bool ProjectIsOpen() const override;
    int CurrentFrame() const override { return CurrentTool; }
    bool StylesNeedLoading() const override { return m_stylesNeedLoading; }
    bool ProjectIsLoading() const override { return ProjectLoading; }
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
    void ShowBusy(bool busy) override;
    void RefreshOptions() override { EnableControls(); }
    QWidget* OptionControl(const QString& name) override;
    void ShowError(const ArbouError& error) override;
    IUserQuestions& Questions() override;
    QWidget* Owner() override { return this; }
    // Replaces the questions the window asks (tests answer them).
    void setQuestions(std::unique_ptr<IUserQuestions> questions);

    // --- The open project's lists and the services behind them ---------------
    // (frmMainServices.cpp)
    // Set Person Field's field list, parallel to cmbSPFFields.
    CPersonFieldList PersonFieldData;
    // The Find and Replace field catalogue behind cmbFindReplaceField.
    CFindReplaceCatalogue FindReplaceFields;
    // The user-variable answers of the part-editing rules, kept from one run
    // to the next.
    UserVariableStore RuleUserVariables;
    // Builds PersonFieldData on the open project and fills cmbSPFFields.
    void LoadPersonFieldList();
    // Builds FindReplaceFields on the open project and fills
    // cmbFindReplaceField.
    void LoadFindReplaceFieldList();
    QString DataSetName() const override { return DatasetName; }
    CArboCrossIndex& PersonCrossIndex() override;
    CArboFlagFilter& PersonFlagFilter() override { return *FlagFilter; }
    qint16 FlagCount() const override { return FlagFieldCount; }
    const QStringList& FlagLabels() const override { return FlagFieldLabels; }
    const QStringList& FlagNames() const override { return FlagFieldNames; }
    QStringList SentenceLanguagesInUse() const override { return LanguagesInUse; }
    QStringList KnownLanguageNames() const override;
    std::shared_ptr<CArboTagTypes> LanguageTagTypes(const QString& language) override;
    CArboTagTypes& DefaultLanguageTagTypes() override;
    void SetDefaultLanguageTagTypes(std::shared_ptr<CArboTagTypes> types) override;
    CEventList* SortDateList() override;
    const CPersonFieldList& PersonFields() const override { return PersonFieldData; }
    const CFindReplaceCatalogue& FindReplaceCatalogue() const override { return FindReplaceFields; }
    CDateParser& FreeTextDateParser() override { return *DateParser; }
    QString BirthLabel() const override { return BirthAbbrev; }
    QString DeathLabel() const override { return DeathAbbrev; }
    UserVariableStore& UserVariables() override { return RuleUserVariables; }
    void ShowHelp(const QString& page) override;
    void ShowFileInLog(const QString& path) override;
    void OpenWithDesktop(const QString& target, const QString& folder) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Shows the About box (it comes with the Help menu's own windows).
    virtual void ShowAboutBox();

  private:
    // The person cross index of the open project, its person numbers read by
    // the first call after the project load; null without a project.
    CArboCrossIndex* loadedCrossIndex() const;
    mutable bool m_crossIndexLoaded = false;
    void buildMenus();
    void buildBody();
    void fillFixedLists();
    void layoutBars();
    void Form_Resize();
    void splitterMouse(QEvent* event);
    bool handleKey(QObject* watched, QEvent* event);
    void tbToolBar_ButtonClick(const QString& key);
    // Every option control and every button other than a run button of the
    // tool panels reaches PanelEvent (frmMainPanels.cpp).
    void ConnectPanelControls();
    void PanelEvent(QWidget* control, bool runHandler);
    bool loadProjectSteps(const QString& path);
    // Raises, naming what is wrong, when the path is no project file with
    // its tables beside it.
    void checkProjectFile(const QString& path) const;
    void loadProjectOptions();
    void loadProjectLists();
    void reportOpenFailure(const QString& description);

    QStringList m_arguments;
    QWidget* m_body = nullptr;
    std::unique_ptr<OptionRules> m_rules;
    std::unique_ptr<IUserQuestions> m_questions;
    // A style-list fill is under way (the lists' own handlers call back).
    bool m_loadingStyles = false;
    bool m_unloaded = false;
    // The prefix whose options the controls hold; "" when they hold no
    // project's options (only these are saved when the project closes).
    QString m_optionsLoadedFor;
    bool m_tagOrderLoaded = false;
    QString m_lastDataFile;
};
