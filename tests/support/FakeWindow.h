#pragma once

#include "core/ArbouError.h"
#include "core/Module1.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tests/fixtures/OpenedProject.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tools/common/CEventList.h"
#include "tools/common/CFindReplaceCatalogue.h"
#include "tools/common/CPersonFieldList.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/UserVariableStore.h"
#include "values/CDateParser.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QTemporaryDir>

#include <memory>

// The main window as a tool sees it, for every tool's tests, over a project
// built from a description:
// - the project opened as the window opens one (data set, cross index, tag
//   types, languages in use with their tag types, flag fields, Set Sort
//   Dates' list, Set Person Field's list and the Find and Replace catalogue),
//   and the process-wide loader factory renewed on it, as the loaders expect;
// - Log Only, and the log written into the test's folder and read back;
// - the questions answered from a script (questions.answers, openNames,
//   saveNames, folders) and recorded;
// - everything the window was asked to show recorded in `shown`, in order:
//   "error:" and the error's text, "log:" and the log's path, "file:" and a
//   file shown in the log window, "help:" and a page, "open:" and a target
//   with "|" and its folder, "status:" and a status text, "styles:fill" or
//   "styles:empty", "languages" (the language lists refilled);
// - the option controls a test hands over by name in `controls`.
class FakeWindow : public IMainWindowServices
{
  public:
    QTemporaryDir dir;
    OpenedProject project;
    FakeQuestions questions;
    bool logOnly = false;
    std::vector<ArbouError> errors;
    // The text of the last log shown. Off, the log is left in its file
    // (the benchmarks: on a large project a log runs to hundreds of
    // megabytes, which the main window never holds either).
    bool keepLogText = true;
    QString logText;
    bool changesReported = false;
    std::vector<qint32> progress;
    QStringList shown;
    QHash<QString, QWidget*> controls;
    int nameIndexDeletions = 0;

    CArboFlagFilter flagFilter;
    QStringList flagLabels, flagNames, flagValues;
    qint16 flagCount = 0;
    QStringList knownLanguages;
    QHash<QString, std::shared_ptr<CArboTagTypes>> tagTypesByLanguage;
    std::shared_ptr<CArboTagTypes> defaultTagTypes;
    QListWidget sortDateBox;
    std::unique_ptr<CEventList> eventList;
    CPersonFieldList personFields;
    CFindReplaceCatalogue catalogue;
    CDateParser dateParser;
    UserVariableStore userVariables;
    bool stylesNeedLoading = true;
    bool projectLoading = false;

    ~FakeWindow() override
    {
        // The factory holds the project without owning it.
        CFactory::Release();
    }

    // Builds and opens the project; false when either fails.
    bool open(const QString& description)
    {
        ProjectBuilder::build(ProjectDescription::parse(description), dir.path());
        QDir folder(dir.path());
        const QStringList pjc = folder.entryList({QStringLiteral("*_.pjc")});
        return !pjc.isEmpty() && openFile(folder.filePath(pjc.first()));
    }
    // Opens a project that exists (its log goes to this window's folder).
    bool openFile(const QString& projectFile)
    {
        if (!project.open(projectFile))
            return false;
        renewFactory();
        loadLists();
        return true;
    }
    // What the dispatcher does after every run.
    void renewFactory() { CFactory::Renew(std::shared_ptr<CArboDB>(project.db.get(), [](CArboDB*) {})); }
    QString folder() const { return dir.path(); }

    // The log lines between the column header and the end of the walk.
    QStringList logLines() const { return logText.split(QStringLiteral("\r\n")); }

    CArboDB& Project() override { return *project.db; }
    CArboTagTypes& ProjectTagTypes() override { return project.tagTypes; }
    qint32 DataSetID() const override { return project.dataSet; }
    bool IsLogOnly() const override { return logOnly; }
    QString LogsFolderPath() const override { return dir.path(); }
    QString RulesFolderPath() const override { return dir.path(); }
    QString PersonID(qint32 personNumber) const override
    {
        return QStringLiteral("#") +
               QString::number(personNumber > 0 ? project.crossIndex.Lookup(personNumber) : 0);
    }
    qint32 PositiveNumber(const QString& text) const override
    {
        if (text.trimmed().isEmpty())
            return -1;
        bool ok = false;
        const qint32 number = text.trimmed().toInt(&ok);
        return ok && number > 0 ? number : -2;
    }
    void StatusText(const QString& text) override { shown << QStringLiteral("status:") + text; }
    void ShowProgress(qint32 maximum) override { progress.push_back(-maximum); }
    void SetProgress(qint32 value) override { progress.push_back(value); }
    void HideProgress() override { progress.push_back(-1); }
    void RefreshOptions() override {}
    std::unique_ptr<CLogFile> BeginLog(const QString& functionName) override
    {
        auto log = std::make_unique<CLogFile>();
        log->OpenOutput(dir.filePath(QStringLiteral("run.log")));
        log->LineOut(QStringLiteral("Function=") + functionName);
        return log;
    }
    void EndLog(CLogFile& log) override { log.LineOut(QStringLiteral("Finished")); }
    void ShowLog(CLogFile& log, bool changes) override
    {
        log.CloseFile();
        changesReported = changes;
        shown << QStringLiteral("log:") + log.Path();
        QFile file(log.Path());
        if (keepLogText && file.open(QIODevice::ReadOnly))
            logText = QString::fromLatin1(file.readAll());
    }
    void DeleteNameIndex() override { ++nameIndexDeletions; }
    QWidget* OptionControl(const QString& name) override { return controls.value(name); }
    void ShowError(const ArbouError& error) override
    {
        errors.push_back(error);
        Module1::LastErrorText = Module1::ErrorMessageText(error, 0);
        shown << QStringLiteral("error:") + Module1::LastErrorText;
    }
    IUserQuestions& Questions() override { return questions; }
    QWidget* Owner() override { return nullptr; }

    QString DataSetName() const override { return project.dataSetName; }
    CArboCrossIndex& PersonCrossIndex() override { return project.crossIndex; }
    CArboFlagFilter& PersonFlagFilter() override { return flagFilter; }
    qint16 FlagCount() const override { return flagCount; }
    const QStringList& FlagLabels() const override { return flagLabels; }
    const QStringList& FlagNames() const override { return flagNames; }
    QStringList SentenceLanguagesInUse() const override { return project.languagesInUse; }
    QStringList KnownLanguageNames() const override { return knownLanguages; }
    std::shared_ptr<CArboTagTypes> LanguageTagTypes(const QString& language) override
    {
        return tagTypesByLanguage.value(language);
    }
    CArboTagTypes& DefaultLanguageTagTypes() override { return *defaultTagTypes; }
    void SetDefaultLanguageTagTypes(std::shared_ptr<CArboTagTypes> types) override
    {
        defaultTagTypes = types ? std::move(types) : englishTagTypes();
    }
    CEventList* SortDateList() override { return eventList.get(); }
    const CPersonFieldList& PersonFields() const override { return personFields; }
    const CFindReplaceCatalogue& FindReplaceCatalogue() const override { return catalogue; }
    CDateParser& FreeTextDateParser() override { return dateParser; }
    QString BirthLabel() const override { return QStringLiteral("b."); }
    QString DeathLabel() const override { return QStringLiteral("d."); }
    UserVariableStore& UserVariables() override { return userVariables; }
    bool StylesNeedLoading() const override { return stylesNeedLoading; }
    bool ProjectIsLoading() const override { return projectLoading; }
    void LoadStyleCombos(bool fill) override
    {
        stylesNeedLoading = !fill;
        shown << (fill ? QStringLiteral("styles:fill") : QStringLiteral("styles:empty"));
    }
    void FillLanguageCombos() override { shown << QStringLiteral("languages"); }
    QString ChooseDataFile(qint16 kind) override
    {
        return questions.AskOpenFileName(nullptr, QStringLiteral("Data file?"), QString::number(kind), QString());
    }
    void ShowHelp(const QString& page) override { shown << QStringLiteral("help:") + page; }
    void ShowFileInLog(const QString& path) override { shown << QStringLiteral("file:") + path; }
    void OpenWithDesktop(const QString& target, const QString& folder) override
    {
        shown << QStringLiteral("open:") + target + QLatin1Char('|') + folder;
    }

  private:
    std::shared_ptr<CArboTagTypes> englishTagTypes()
    {
        return tagTypesByLanguage.value(QStringLiteral("ENGLISH"),
                                        std::shared_ptr<CArboTagTypes>(&project.tagTypes, [](CArboTagTypes*) {}));
    }

    // What the main window loads for an open project, each step on its own.
    void loadLists()
    {
        CArboDB& db = *project.db;
        tagTypesByLanguage.clear();
        for (const QString& language : std::as_const(project.languagesInUse)) {
            auto types = std::make_shared<CArboTagTypes>();
            types->LoadTags(db, nullptr, language);
            tagTypesByLanguage.insert(language, types);
        }
        defaultTagTypes = englishTagTypes();
        flagCount = db.GetFlagFields(flagLabels, flagNames, flagValues, 128, 1);
        for (qint16 i = 0; i < flagCount && i < flagLabels.size(); ++i)
            flagLabels[i] = flagLabels.at(i).trimmed();
        eventList = std::make_unique<CEventList>();
        eventList->SetListBox(&sortDateBox);
        eventList->AddDefaultTags();
        try {
            eventList->LoadTagTypes(db);
        } catch (const ArbouError&) {
        }
        personFields.LoadPersonFieldList(db, flagLabels, flagNames, flagCount);
        catalogue.LoadFindReplaceFieldList(db);
        db.CloseAllTables();
    }
};
