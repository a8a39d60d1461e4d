#pragma once

#include "core/ArbouError.h"
#include "core/Module1.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tests/fixtures/OpenedProject.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tools/common/IMainWindowServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The main window as a tool sees it, over a project built from a
// description: Log Only, the log written into the test's folder and read
// back, the questions answered from a queue, the errors collected.
class FakeWindow : public IMainWindowServices
{
  public:
    QTemporaryDir dir;
    OpenedProject project;
    FakeQuestions questions;
    bool logOnly = false;
    std::vector<ArbouError> errors;
    QString logText;
    bool changesReported = false;
    std::vector<qint32> progress;

    // Builds and opens the project; false when either fails.
    bool open(const QString& description)
    {
        ProjectBuilder::build(ProjectDescription::parse(description), dir.path());
        QDir folder(dir.path());
        const QStringList pjc = folder.entryList({QStringLiteral("*_.pjc")});
        return !pjc.isEmpty() && openFile(folder.filePath(pjc.first()));
    }
    // Opens a project that exists (its log goes to this window's folder).
    bool openFile(const QString& projectFile) { return project.open(projectFile); }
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
    qint32 PositiveNumber(const QString&) const override { return -1; }
    void StatusText(const QString&) override {}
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
        QFile file(log.Path());
        if (file.open(QIODevice::ReadOnly))
            logText = QString::fromLatin1(file.readAll());
    }
    void DeleteNameIndex() override {}
    QWidget* OptionControl(const QString&) override { return nullptr; }
    void ShowError(const ArbouError& error) override
    {
        errors.push_back(error);
        Module1::LastErrorText = Module1::ErrorMessageText(error, 0);
    }
    IUserQuestions& Questions() override { return questions; }
    QWidget* Owner() override { return nullptr; }
};
