#pragma once

#include "tools/sources/SourcePanels.h"

#include <QString>

class IMainWindowServices;

// Export Images: copies the image of every exhibit of the data set into one
// output folder, external images under their own file names and internal
// ones (bytes kept in the exhibit record) under a name built from the record
// they belong to ("p000012-000034.jpg"). On request images are shrunk (or
// fitted) to a maximum width and height, and internal images are turned into
// external ones: written out and their exhibit made to name the file.
class CExportImages
{
  public:
    static constexpr int kFrame = ExportImagesPanel::Frame;

    struct Options {
        QString OutputFolder;
        // 0 internal images only, 1 internal and external, 2 external only.
        int ExhibitTypes = 0;
        QString ExhibitTypesText;
        bool ConvertChecked = false;
        bool ResizeChecked = false;
        bool ReduceOnlyChecked = true;
        // As typed; read only when resizing.
        QString WidthText;
        QString HeightText;
    };

    explicit CExportImages(IMainWindowServices& window);

    // Reads txtFolders(0), cmbExpImg(0), chkExpImg(0..2), txtImgExpRes(0..1).
    static void RunFromPanel(IMainWindowServices& window);
    // The Click of cmdGetFolder(0): the folder browser for txtFolders(0).
    static void ChooseFolder(IMainWindowServices& window);

    // False when the options were refused (nothing logged or written).
    bool Run(const Options& options);

    qint32 Exhibits = 0;
    qint32 ExternalImages = 0;
    qint32 MissingFiles = 0;
    qint32 AlreadyInOutput = 0;
    qint32 InternalImages = 0;
    qint32 MissingEvents = 0;
    qint32 MissingSources = 0;
    qint32 UnknownRepositories = 0;
    qint32 OtherReferrers = 0;
    qint32 Skipped = 0;
    qint32 Exported = 0;
    qint32 InternalBytes = 0;

  private:
    IMainWindowServices& m_window;
};
