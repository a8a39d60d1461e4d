// Opening and closing a project: the Open dialog, the supported version
// range, the data set, the per-project options and the project's lists.
#include "app/frmMain.h"

#include "app/ProgramVersion.h"
#include "app/ProjectVersionRange.h"
#include "app/ToolFrames.h"
#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "core/Utility.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboDataSetLoader.h"
#include "projectdb/CArboTagTypes.h"
#include "projectdb/ChooseDataSet.h"
#include "projectdb/ProjectFiles.h"
#include "settings/CRecentFiles.h"
#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"
#include "settings/SettingsRegistryLayout.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/OptionBinding.h"
#include "settings/windows/UtilityWidgets.h"
#include "tools/common/CEventList.h"
#include "tools/common/Module1Help.h"
#include "tools/events/EventPanels.h"
#include "tools/people/PeoplePanels.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include <functional>
#include <utility>

namespace
{

// Takes a project from a chosen path to a filled main window and back again. LoadProject runs
// three stages in order: loadProjectSteps closes the old project, opens the new one and settles
// its data set, loadProjectOptions restores the saved settings, and loadProjectLists fills the
// combos. The later stages read from the ProjectDB that the first one opened. UnloadProject is the
// way back, both when another project replaces the open one and when an open is given up partway.
// It writes settings back only if they were loaded for that same project.
const QString kSurnameFieldPath = SettingsRegistryLayout::AddMarriedNamesFolder + QLatin1Char('\\') +
                                  SettingsRegistryLayout::SurnameFieldValue;

QString projectOptionsPrefix(const CArboDB& db)
{
    return SettingsRegistryLayout::ProjectPrefix(db.ProjectPrefix());
}

// The tables the open in progress repaired, said once it ends (one window
// opens one project at a time, on the user-interface thread).
QStringList& repairedAtOpen()
{
    // Filled in loadProjectSteps and emptied by LoadProject when the message is shown, so the list
    // has to outlive both calls.
    static QStringList tables;
    return tables;
}

QString tagOrderKey(const CArboDB& db)
{
    return SettingsRegistryLayout::ProgramKey + QLatin1Char('\\') + projectOptionsPrefix(db);
}

// The program's home page, named in the unsupported-version message.
QString webAddress()
{
    QString host = Preferences::GetIniString(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                             Module1::HelpHostKey, QString())
                       .trimmed();
    // A missing or blank setting falls back to the built-in host.
    if (host.isEmpty())
        host = QStringLiteral("pellmoor.example");
    return QStringLiteral("https://") + host + QStringLiteral("/arboutil");
}

// The hourglass for as long as it lives, unless taken down earlier.
class WaitPointer
{
  public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { Normal(); }
    void Normal()
    {
        // Qt keeps override cursors on a stack, so each one set must be restored once. The flag
        // lets Normal run early and again from the destructor without taking off a cursor that
        // belongs to someone else.
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

  private:
    bool m_on = true;
};

} // namespace

void frmMain::itmOpenDatabase_Click()
{
    const QString path = OpenFileDialog(this, QStringLiteral("Choose Arbo Project:"),
                                        RFiles ? RFiles->LastFolder() : QString(),
                                        QStringLiteral("Arbo Project (*.PJC *.pjc)"));
    if (path.isEmpty())
        return;
    try {
        // The path joins the recent files only after a complete open. An ArbouError from filling
        // the lists also lands in the catch below, where reportOpenFailure adds that the project
        // is still open.
        if (LoadProject(path) && RFiles)
            RFiles->SelectFile(path);
    } catch (const ArbouError& error) {
        reportOpenFailure(error.description());
    }
}

void frmMain::reportOpenFailure(const QString& description)
{
    Questions().ShowMessage(this, QStringLiteral("Database not opened: \r\n") + description,
                            Module1::ProgramTitle());
    if (ProjectIsOpen())
        Questions().ShowMessage(this, ProjectDB->ProjectPrefix() + QStringLiteral(" is still open."),
                                Module1::ProgramTitle());
}

// Returns true only when all three stages finish. False means the open was refused or given up and
// the user needs no further message; an error while the lists are filled is thrown to the caller
// instead.
bool frmMain::LoadProject(const QString& path)
{
    ProjectLoading = true;
    bool loaded = false;
    {
        WaitPointer pointer;
        try {
            loaded = loadProjectSteps(path);
        } catch (const ArbouError& error) {
            // A failure before the project's options are read: the user is
            // told, and nothing of the project is left open.
            pointer.Normal();
            // The failure may have come before or after the database was opened, so the close
            // depends on ProjectIsOpen.
            if (ProjectIsOpen())
                UnloadProject();
            ProjectLoading = false;
            Questions().ShowMessage(this, QStringLiteral("Database not opened: \r\n") + error.description(),
                                    Module1::ProgramTitle());
            EnableControls();
            SetStatusText(QString());
            return false;
        }
        if (!loaded) {
            // No message here: loadProjectSteps has returned false after an error already shown,
            // or after the user backed out of a choice.
            ProjectLoading = false;
            return false;
        }
        loadProjectOptions();
    }
    // From here a failure reaches the caller, the project staying open with
    // the lists filled so far.
    struct LoadingFlag {
        // Holds a reference to ProjectLoading, so the flag drops on a normal return and also when
        // loadProjectLists throws.
        bool& flag;
        ~LoadingFlag() { flag = false; }
    } loadingFlag{ProjectLoading};
    loadProjectLists();
    EnableControls();
    SetStatusText(QString());
    if (!repairedAtOpen().isEmpty())
        Questions().ShowMessage(this, ProjectFiles::RepairedTablesText(std::exchange(repairedAtOpen(), {})),
                                Module1::ProgramTitle());
    return true;
}

bool frmMain::loadProjectSteps(const QString& path)
{
    // The old project must be closed before SetProjectFile, because UnloadProject takes the
    // settings key from the prefix ProjectDB holds at that moment.
    if (ProjectIsOpen())
        UnloadProject();
    ProjectDB->SetProjectFile(path);
    checkProjectFile(path);
    QString name = ProjectDB->ProjectPrefix().trimmed();
    // Trailing underscores are dropped for the title only: a prefix of DEMO_ is shown as DEMO.
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    setWindowTitle(Module1::ProgramTitle() + QStringLiteral(" - ") + name);

    // The marks are read before the project is opened, but the repair waits until the version
    // check has passed, so a project of an unsupported version is closed without being repaired.
    const QStringList marked = ProjectFiles::MarkedTables(*ProjectDB);
    if (!ProjectDB->OpenProject()) {
        // The database has shown its own error.
        EnableControls();
        SetStatusText(QString());
        return false;
    }
    // Swaps the hourglass for an arrow while dialogs may appear. One cursor comes off and one goes
    // on, so the stack keeps its depth and the WaitPointer in LoadProject still has exactly one to
    // restore.
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_stylesNeedLoading = true;

    const qint16 check = CheckProjectVersion();
    // Only 1 means supported. Any other result closes the project and also selects the advice in
    // the message.
    if (check != 1) {
        UnloadProject();
        Questions().ShowMessage(this, UnsupportedVersionText(ProjectDB->VersionInput, check),
                                Module1::ProgramTitle());
        return false;
    }
    repairedAtOpen() = ProjectFiles::RepairInterruptedTables(*ProjectDB, marked);

    CurrentDSID = Arbo_Utilities::ChooseDataSet(*ProjectDB);
    // -1 means no data set was settled on. The path is still put among the recent files here,
    // since itmOpenDatabase_Click does so only when LoadProject returns true.
    if (CurrentDSID == -1) {
        UnloadProject();
        if (RFiles)
            RFiles->SelectFile(path);
        return false;
    }
    ProjectDB->DSID = CurrentDSID;
    {
        CArboDataSetLoader dataSet;
        dataSet.OpenTable(*ProjectDB);
        if (dataSet.LoadDataSet(CurrentDSID)) {
            // Anything but OK closes the project again. This is asked before DatasetName is set,
            // so a declined data set does not leave its name behind.
            if (dataSet.DSLocked &&
                Questions().Confirm(this,
                                    QStringLiteral("The dataset is locked. Click [OK] to continue, ") +
                                        QStringLiteral("or [Cancel] to close the project and dataset."),
                                    QStringLiteral("Dataset Locked")) != IUserQuestions::OK) {
                UnloadProject();
                return false;
            }
            DatasetName = dataSet.DSName;
        } else {
            // A data set that cannot be loaded does not stop the open; only its name stays blank.
            DatasetName.clear();
        }
    }
    setWindowTitle(Module1::ProgramTitle() + QStringLiteral(" - ") + name + QLatin1Char(':') +
                   QString::number(CurrentDSID) + QStringLiteral(" (") + ProjectDB->VersionInput +
                   QLatin1Char(')'));
    QApplication::processEvents();

    RenewFactory();
    // Walking every person costs as much as the rest of the open on a large
    // project: the person numbers are read when first looked up.
    CrossIndex = std::make_unique<CArboCrossIndex>();
    m_crossIndexLoaded = false;
    LoadFindReplaceFieldList();
    return true;
}

// Reports by throwing, which LoadProject turns into a message. ProjectDB must already have been
// given the path, because the prefix and folder used for the table check come from it.
void frmMain::checkProjectFile(const QString& path) const
{
    // A file that is no project is named as such, before the project's
    // indexes are looked for.
    const auto refuse = [](const QString& description) {
        throw ArbouError(-1, Utility::ErrorSource(QStringLiteral("frmMain"), QStringLiteral("LoadProject")),
                         description);
    };
    const FileSystem& files = Module1::FileSystem();
    const QString resolved = files.ResolvePath(path);
    const QString name = QFileInfo(resolved).fileName();
    if (!files.FileExists(resolved))
        refuse(QStringLiteral("The project file was not found: ") + QDir::toNativeSeparators(path));
    // Upper and lower case are alike: demo_.PJC passes, demo.pjc is refused for want of the
    // underscore.
    if (!name.endsWith(QStringLiteral("_.pjc"), Qt::CaseInsensitive))
        refuse(name + QStringLiteral(" is not an Arbo project file: a project file is named ") +
               QStringLiteral("<project>_.pjc."));
    const QString table = ProjectDB->ProjectPrefix() + QStringLiteral("$.dbf");
    if (!files.FileExists(files.ResolvePath(ProjectDB->ProjectFolder() + table)))
        refuse(name + QStringLiteral(" has no project tables beside it: ") + table +
               QStringLiteral(" was not found in ") + QDir::toNativeSeparators(ProjectDB->ProjectFolder()) +
               QLatin1Char('.'));
}

void frmMain::loadProjectOptions()
{
    // Each step on its own: one that fails is passed over.
    const QString prefix = projectOptionsPrefix(*ProjectDB);
    try {
        Preferences::LoadFormOptions(this, SettingsRegistryLayout::ProgramKey, prefix);
        // Set only once the options have loaded. If loading throws, the name does not match and
        // UnloadProject will not save half-loaded controls over the stored settings.
        m_optionsLoadedFor = ProjectDB->ProjectPrefix();
    } catch (const ArbouError&) {
    }
    try {
        QComboBox* subField = Frames->Combo(AddMarriedNamesPanel::cmbAMNSubField);
        const qint32 position =
            Preferences::GetRegLong(SettingsRegistryLayout::ProgramKey, prefix, kSurnameFieldPath, 0);
        // A stored position can lie outside the present list; the combo then keeps its current
        // choice.
        if (position >= 0 && position < subField->count())
            subField->setCurrentIndex(position);
    } catch (const ArbouError&) {
    }
    try {
        TagTypes = std::make_shared<CArboTagTypes>();
        TagTypes->LoadTags(*ProjectDB, nullptr, QString());
    } catch (const ArbouError&) {
    }
    try {
        LanguagesInUse = GetLanguagesInUse();
        FillLanguageCombos();
        // The first language that fails ends the loop. Those already inserted stay usable, and the
        // rest have no entry.
        TagTypesByLanguage.clear();
        for (const QString& language : std::as_const(LanguagesInUse)) {
            auto types = std::make_shared<CArboTagTypes>();
            types->LoadTags(*ProjectDB, nullptr, language);
            TagTypesByLanguage.insert(language, types);
        }
    } catch (const ArbouError&) {
    }
    // Without an ENGLISH entry the tag types loaded with no language are used instead.
    DefaultTagTypes = TagTypesByLanguage.value(QStringLiteral("ENGLISH"), TagTypes);

    m_tagOrderLoaded = false;
    auto* tags = qobject_cast<QListWidget*>(Frames->Control(SetSortDatesPanel::lstTags));
    if (tags) {
        EventList = std::make_unique<CEventList>();
        tags->hide();
        // Each step on its own too: a saved order that cannot be read still
        // leaves the default tags listed and named.
        const std::function<void()> steps[] = {
            [&] { EventList->SetListBox(tags); },
            [&] {
                EventList->LoadTagOrder(tagOrderKey(*ProjectDB), SettingsRegistryLayout::TagsListName);
                // Reached only if LoadTagOrder did not throw. Otherwise the flag stays false and
                // UnloadProject leaves the saved order as it was, rather than replacing it with
                // the defaults.
                m_tagOrderLoaded = true;
            },
            [&] { EventList->AddDefaultTags(); },
            [&] { EventList->LoadTagTypes(*ProjectDB); },
        };
        for (const std::function<void()>& step : steps) {
            try {
                step();
            } catch (const ArbouError&) {
            }
        }
        tags->show();
    }
}

void frmMain::loadProjectLists()
{
    FillTagTypeLists();

    QComboBox* groupFlags = Frames->Combo(SetGroupNumberPanel::cmbFlagFields);
    groupFlags->clear();
    // The prompt takes position 0, so flag field i stands at position i + 1 in the combo.
    groupFlags->addItem(QStringLiteral("<Choose a flag field>"));
    FlagFieldCount = ProjectDB->GetFlagFields(FlagFieldLabels, FlagFieldNames, FlagFieldValues, 128, 1);
    // The second bound keeps the index inside the label list if the count is larger.
    for (qint16 i = 0; i < FlagFieldCount && i < FlagFieldLabels.size(); ++i) {
        FlagFieldLabels[i] = FlagFieldLabels.at(i).trimmed();
        groupFlags->addItem(FlagFieldLabels.at(i));
    }
    groupFlags->setCurrentIndex(0);
    // The smallest group size, "2".
    QComboBox* groupSize = Frames->Combo(SetGroupNumberPanel::cmbGroupSize);
    // findText gives -1 when the text is absent, which leaves the combo with nothing selected.
    groupSize->setCurrentIndex(groupSize->findText(QStringLiteral("2")));
    QComboBox* dnaFlags = Frames->Combo(SelectDNADescendantsPanel::cmbSDDFlagFields);
    Utility::CopyComboItems(groupFlags, dnaFlags);
    if (dnaFlags->count() > 0) {
        // Only the prompt is reworded, so a flag field has the same position in both combos.
        dnaFlags->setItemText(0, QStringLiteral("<Report Only>"));
        dnaFlags->setCurrentIndex(0);
    }
    QComboBox* dnaType = Frames->Combo(SelectDNADescendantsPanel::cmbSDDType);
    dnaType->setCurrentIndex(dnaType->findText(QStringLiteral("Y DNA")));
    // Has to follow GetFlagFields, as it builds its list from the flag labels, names and count
    // read above.
    LoadPersonFieldList();
}

void frmMain::GetSupportedVersionRange(QString& low, QString& high) const
{
    ProjectVersionRange::Read(ProgramFolders::DataFolder() + QLatin1Char('/') + ProjectVersionRange::FileName,
                              ProgramVersion::Major(), ProgramVersion::Minor(), ProgramVersion::Revision(),
                              low, high);
}

qint16 frmMain::CheckProjectVersion() const
{
    QString low;
    QString high;
    GetSupportedVersionRange(low, high);
    return ProjectVersionRange::Check(ProjectDB->VersionString, low, high);
}

QString frmMain::UnsupportedVersionText(const QString& versionInput, qint16 check)
{
    // Result 2 advises a newer utility or check file; every other value advises a newer Arbo.
    const QString advice =
        check == 2 ? QStringLiteral("You may need a  new version of Arbo Utility or a new version ") +
                         QStringLiteral("of the compatibility check file. If you are using a newly ") +
                         QStringLiteral("updated version of Arbo, then a new version of Arbo Utility ") +
                         QStringLiteral("may or may not be available.")
                   : QStringLiteral("You should upgrade to a newer version of Arbo, ") +
                         QStringLiteral("or attempt to find a back-level version of Arbo Utility.");
    return QStringLiteral("This program does not support Arbo project structure version ") + versionInput +
           QStringLiteral(" databases. ") + advice + QStringLiteral(" See: ") + webAddress();
}

void frmMain::RenewFactory()
{
    CFactory::Renew(ProjectDB);
}

// May be called with nothing open: the saving and closing are skipped, but the factory, the
// controls and the status text are still brought up to date.
void frmMain::UnloadProject()
{
    if (ProjectIsOpen()) {
        const QString prefix = projectOptionsPrefix(*ProjectDB);
        // Only what was loaded for this project is saved under its name:
        // after a refused open the controls still hold the previous
        // project's options.
        if (m_optionsLoadedFor == ProjectDB->ProjectPrefix() && !m_optionsLoadedFor.isEmpty()) {
            try {
                Preferences::SaveFormOptions(this, SettingsRegistryLayout::ProgramKey, prefix);
                Preferences::SaveRegLong(SettingsRegistryLayout::ProgramKey, prefix, kSurnameFieldPath,
                                         Frames->Combo(AddMarriedNamesPanel::cmbAMNSubField)->currentIndex());
            } catch (const ArbouError&) {
                // Settings that cannot be written do not keep the project open.
            }
        }
        // The list box is tested as well, because attaching it is one of the steps whose failure
        // loadProjectOptions passes over.
        if (m_tagOrderLoaded && EventList && EventList->ListBox()) {
            try {
                EventList->SaveTagOrder(tagOrderKey(*ProjectDB), SettingsRegistryLayout::TagsListName);
            } catch (const ArbouError&) {
            }
        }
        m_optionsLoadedFor.clear();
        m_tagOrderLoaded = false;
        // With the index gone, loadedCrossIndex returns null, so a later PersonCrossIndex call
        // raises "No project is open." instead of using the closed project's numbers.
        CrossIndex.reset();
        m_crossIndexLoaded = false;
        ProjectDB->CloseProject();
        setWindowTitle(Module1::ProgramTitle());
        LoadStyleCombos(false);
    }
    RenewFactory();
    EnableControls();
    // The status bar no longer names a closed project.
    SetStatusText(QString());
}
