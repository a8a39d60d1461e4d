#pragma once

#include "platform/xbase/XbApi.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CArboDB;
class CLogFile;
class IMainWindowServices;

// The shape every tool's top procedure follows, in one place: the
// confirmation, the hourglass, the log with its options and column header,
// the progress bar, the record filter of the walk, and the end that is
// reached also when an error escapes the walk (the error shown and logged,
// the tables closed, the counts written and the log shown).
//
// A tool reads and checks its options before it makes a ToolRun (errors
// there reach the dispatcher, and no log is written), then:
//
//     ToolRun run(window, "Add Marriages");
//     if (!run.Confirm(text)) return;
//     run.AddOption("Marriage Tag", tagText);
//     run.SetColumnHeader("Child, Father, Mother");
//     run.AddCount("People", people);
//     run.SetChangeCount(added);
//     run.Execute([&] { ... the walk ... });
class ToolRun
{
  public:
    ToolRun(IMainWindowServices& window, const QString& title);
    ~ToolRun();
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    // The "Confirm" box with OK and Cancel (Cancel the default): True for OK.
    bool Confirm(const QString& message);
    // The same box with OK as the default, for the tools whose confirmation
    // is meant to be answered with Enter.
    bool ConfirmDefaultOK(const QString& message);

    // One "  label: value" line under "Options:", in the order given.
    void AddOption(const QString& label, const QString& value);
    void SetColumnHeader(const QString& header);
    // The counts written at the end, in the order given; read when written.
    void AddCount(const QString& name, const qint32& counter);
    // The count that says whether changes were made (above 0).
    void SetChangeCount(const qint32& counter);
    // After the tables are closed, before the log ends (releasing engines).
    void AtEnd(std::function<void()> release);

    // Begins the log and runs the walk; an ArbouError that escapes it is
    // shown and logged, and the run still ends with its counts and its log.
    // An error in beginning the log escapes to the caller.
    void Execute(const std::function<void()>& walk);

    // While Execute runs.
    CLogFile& Log();
    bool LogOnly() const;
    CArboDB& Project();
    qint32 DataSetID() const;
    IMainWindowServices& Window() { return m_window; }

    // The progress bar: shown with the walked table's record count as
    // maximum, moved every interval-th record counted, set to the maximum
    // after the walk.
    void StartProgress(qint32 maximum);
    void CountProgress(qint32 counted, qint32 interval);
    void FinishProgress();

    // Whether the walk takes the current record: not deleted and of the
    // current data set.
    bool IsWalked(DATA4* data, FIELD4* dsid) const;

  private:
    struct Count {
        QString name;
        const qint32* value;
    };

    IMainWindowServices& m_window;
    QString m_title;
    QList<std::pair<QString, QString>> m_options;
    QString m_header;
    QList<Count> m_counts;
    const qint32* m_changes = nullptr;
    std::function<void()> m_release;
    std::unique_ptr<CLogFile> m_log;
    qint32 m_progressMaximum = 0;
    bool m_progressShown = false;
};
