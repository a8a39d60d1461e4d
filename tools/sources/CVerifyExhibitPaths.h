#pragma once

#include "tools/sources/SourcePanels.h"

#include <QString>

class IMainWindowServices;

// Verify Exhibit Paths: checks that the image, text, audio and video files
// the exhibits of the data set name exist (at their stored path, else by
// name in the project's exhibit folder) and logs the missing and the found
// files, and on request the folders holding exhibit files with those of
// their files that belong to no exhibit. It only reads.
class CVerifyExhibitPaths
{
  public:
    static constexpr int kFrame = VerifyExhibitPathsPanel::Frame;

    struct Options {
        bool MissingOnly = false;
        bool FolderReport = false;
        // Files sharing an exhibit file's folder and base name are not
        // listed (only with FolderReport).
        bool IgnoreAssociated = false;
    };

    explicit CVerifyExhibitPaths(IMainWindowServices& window);

    // Reads chkVEPMissingOnly, chkVEPFolderReport, chkVEPIgnoreAssocFiles.
    static void RunFromPanel(IMainWindowServices& window);
    void Run(const Options& options);

    qint32 Exhibits = 0;
    qint32 ExternalExhibits = 0;
    qint32 Found = 0;
    qint32 Missing = 0;

  private:
    IMainWindowServices& m_window;
};
