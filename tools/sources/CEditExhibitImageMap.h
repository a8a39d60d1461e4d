#pragma once

#include "tools/sources/SourcePanels.h"

#include <QString>

#include <functional>
#include <memory>

class IAreaDialogFactory;
class IExhibitChooser;
class IMainWindowServices;
class QWidget;

// Edit Exhibit Image Map and Edit Image Map: the image-map editor over an
// external image exhibit of the project, its map kept in the exhibit's
// description, or over any image file, its map kept in the "<base>.map"
// side file beside it. Neither writes a log; under Log Only the user is
// asked before the map is saved.
class CEditExhibitImageMap
{
  public:
    static constexpr int kFrame = EditExhibitImageMapPanel::Frame;

    using ChooserMaker = std::function<std::unique_ptr<IExhibitChooser>(QWidget* owner)>;
    using EditorsMaker = std::function<std::unique_ptr<IAreaDialogFactory>(IMainWindowServices& window)>;
    // The windows the tool opens; tests put their own in place. Empty
    // functions bring the real windows back.
    static void SetWindows(ChooserMaker chooser, EditorsMaker editors);

    // The run button: choose an exhibit, edit its map, save it into the
    // description.
    static void RunFromPanel(IMainWindowServices& window);
    // cmdEditImageMap: choose an image file, edit its map, save the side
    // file.
    static void EditImageFileMap(IMainWindowServices& window);

    // The description to store: the stored one without its map element and
    // the hidden-text wrapper that leaves empty, then the new map in a
    // hidden-text wrapper (nothing for an empty map).
    static QString NewDescription(const QString& stored, const QString& map);
};
