#pragma once

#include <QString>

#include <functional>

// The user's own folders, made at start-up: "Arbo Utility" in the Documents
// folder, with "Logs" (taking over the older "Arbo Utility Logs" folder) and
// "Rules" (first filled from the Rules folder the program ships). Paths end
// in "/".
//
// A failure is shown through ShowMessage and the next step runs; the folder
// members keep their paths.
class UserFolders
{
  public:
    QString DataFolder;
    QString LogsFolder;
    QString RulesFolder;

    // Shows a failure to the user; a message box in the program.
    std::function<void(const QString&)> ShowMessage;

    // documents: the Documents folder (created when missing); programFolder:
    // the program's data folder holding the shipped "Rules".
    void Create(const QString& documents, const QString& programFolder);

    void MoveOldLogFolder(const QString& documents);
    void CopyRulesFolder(const QString& programFolder);

    // False when the folder exists; otherwise creates it (with any missing
    // folder above it) and gives True. Raises 76 when it cannot.
    static bool EnsureFolder(const QString& folder);

  private:
    void show(const QString& text) const;
};
