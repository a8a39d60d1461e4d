#pragma once

#include "tools/events/EventPanels.h"

#include <QHash>
#include <QString>
#include <QStringList>

class IMainWindowServices;

// Show Role Usage: how many participant rows of the current data set hold
// each role of each event tag type, as a report in the log: one line per
// key (the tag type's name, ".", the role's name) with its count, then
// totals. The keys the tag types' sentences define come first, in tag type
// name order; roles met only in participant rows follow in the order met.
// Changes nothing.
class CShowRoleUsage
{
  public:
    static constexpr int kFrame = ShowRoleUsagePanel::Frame;

    struct Options {
        bool IncludeUnused = false;
        // The Principal and Witness roles get key lines of their own.
        bool IncludePrincipalWitness = false;
        // The check boxes' option lines; empty for the ones made of the
        // options.
        QString UnusedLine;
        QString PrincipalWitnessLine;
    };

    // Keys in the order first added (compared case-sensitively), with their
    // positions from 0.
    struct Keys {
        QStringList Names;
        QHash<QString, qint32> Positions;
        // Adds the key when it is new; its position.
        qint32 Add(const QString& key);
    };

    explicit CShowRoleUsage(IMainWindowServices& window);

    static void Register();
    // Reads chkSRUOptions(0/1) and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // The keys of the tag types' sentence memos; the Principal ("00001")
    // and Witness ("00002") codes only with allRoles. An error is raised
    // again with its number and source and the description "Error
    // processing ", the tag type's name, ": " and its own description.
    static Keys BuildRoleUsageKeys(IMainWindowServices& window, bool allRoles);
    // The width in blanks, then each sentence memo's role code as "name.code"
    // at exactly that width, each followed by "|"; errors raised unchanged.
    static QString RoleKeyList(IMainWindowServices& window, qint32 width, bool allRoles);

    // Builds the known keys (an error there escapes before any log), then
    // walks, counts and writes the report.
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 RowsCounted = 0;
    qint32 RowsTaken = 0;
    qint32 PrincipalRows = 0;
    qint32 WitnessRows = 0;

  private:
    IMainWindowServices& m_window;
};
