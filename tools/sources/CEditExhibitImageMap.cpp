/*
 * Edits an HTML image map over a picture and puts the result back where the map came from.
 * RunFromPanel takes an exhibit's picture and map from the project and rewrites its description
 * through NewDescription; EditImageFileMap does the same with an image file and its side file.
 * Both get their windows through replaceable makers and pass saveAllowed before anything is
 * written. The makers and the last image path are static and live as long as the program.
 */
#include "tools/sources/CEditExhibitImageMap.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Windows1252.h"
#include "loaders/CArboExhibitLoader.h"
#include "loaders/CArboExtExhibitLoader.h"
#include "platform/image/CImageUtility.h"
#include "projectdb/CArboDB.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/CaughtError.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/sources/AreaDialogFactory.h"
#include "tools/sources/IAreaEditor.h"
#include "tools/sources/ProjectExhibitFolder.h"
#include "tools/sources/frmChooseExtImageExhibit.h"

#include <QSaveFile>

namespace
{
CEditExhibitImageMap::ChooserMaker& chooserMaker()
{
    // Created on first use, so SetWindows can be called at any time, whatever the order in which
    // other statics are set up.
    static CEditExhibitImageMap::ChooserMaker maker;
    return maker;
}
CEditExhibitImageMap::EditorsMaker& editorsMaker()
{
    static CEditExhibitImageMap::EditorsMaker maker;
    return maker;
}

std::unique_ptr<IExhibitChooser> newChooser(QWidget* owner)
{
    // An empty std::function tests false, which is how clearing the maker brings back the real
    // window.
    if (chooserMaker())
        return chooserMaker()(owner);
    return std::make_unique<frmChooseExtImageExhibit>(owner);
}

std::unique_ptr<IAreaDialogFactory> newEditors(IMainWindowServices& window)
{
    if (editorsMaker())
        return editorsMaker()(window);
    // The help callback keeps a reference to window, so the window services must outlive the
    // factory.
    return std::make_unique<AreaDialogFactory>(window.Questions(),
                                               [&window](const QString& page) { window.ShowHelp(page); });
}

// Under Log Only the map is saved only when the user says so.
bool saveAllowed(IMainWindowServices& window)
{
    if (!window.IsLogOnly())
        return true;
    return window.Questions().AskYesNo(window.Owner(),
                                       QStringLiteral("Log Only is checked. Save changes to image map?"),
                                       QStringLiteral("Confirm")) == IUserQuestions::Yes;
}

// The image chosen last while the program runs.
QString& lastImagePath()
{
    static QString path;
    return path;
}
} // namespace

void CEditExhibitImageMap::SetWindows(ChooserMaker chooser, EditorsMaker editors)
{
    chooserMaker() = std::move(chooser);
    editorsMaker() = std::move(editors);
}

// Example: "Photo[HID:]<MAP>a</MAP>[:HID]" with the new map "<map>b</map>" first becomes
// "Photo[HID:][:HID]", then "Photo", and ends as "Photo[HID:]<map>b</map>[:HID]". With an empty
// map it stays "Photo".
QString CEditExhibitImageMap::NewDescription(const QString& stored, const QString& map)
{
    QString text = stored;
    const qsizetype start = text.indexOf(QStringLiteral("<map"), 0, Qt::CaseInsensitive);
    if (start >= 0) {
        const QString endTag = QStringLiteral("</map>");
        // The search begins at the opening tag, so a closing tag earlier in the text cannot be
        // paired with it. Without a closing tag nothing is removed.
        const qsizetype end = text.indexOf(endTag, start, Qt::CaseInsensitive);
        if (end >= 0) {
            // The length counts from start to just past the closing tag: with start 10 and end 50
            // it is 50 + 6 - 10 = 46 characters.
            text.remove(start, end + endTag.size() - start);
            text.replace(QStringLiteral("[HID:][:HID]"), QString(), Qt::CaseInsensitive);
            // Covers a map that was stored inside a [WL:] pair within the hidden text; the plain
            // pattern above does not match what that leaves behind.
            text.replace(QStringLiteral("[HID:][WL:][:WL][:HID]"), QString(), Qt::CaseInsensitive);
        }
    }
    if (!map.isEmpty())
        text += QStringLiteral("[HID:]") + map + QStringLiteral("[:HID]");
    return text;
}

void CEditExhibitImageMap::RunFromPanel(IMainWindowServices& window)
{
    // Stays 0 when the chooser is closed with another result than 1, and 0 ends the run below.
    qint32 recNo = 0;
    {
        // The inner block destroys the chooser before the project tables are opened here for the
        // edit.
        std::unique_ptr<IExhibitChooser> chooser = newChooser(window.Owner());
        chooser->LoadExhibits(window);
        chooser->ShowModal();
        if (chooser->resultCode() == 1)
            recNo = chooser->RecNo();
    }
    if (recNo == 0)
        return;

    CArboDB& db = window.Project();
    CArboExtExhibitLoader exhibits;
    exhibits.OpenTable(db);
    exhibits.setImageDirectory(ProjectExhibitFolder(db));
    // A failed load still goes on when the file is what is missing, because the second loader
    // below may yet supply a picture.
    if (!exhibits.LoadExhibit(recNo) && !exhibits.FileMissing())
        return;
    QString picture = exhibits.Where == 3 && !exhibits.FileMissing() ? exhibits.FilePath : QString();
    if (picture.isEmpty()) {
        // An exhibit whose type is not recorded: its image file as the
        // chooser found it.
        CArboExhibitLoader images;
        // The directory and the path check are set before LoadExhibit, which is the call that
        // fills IFilename.
        images.setImageDirectory(ProjectExhibitFolder(db));
        images.setCheckFilePaths(true);
        images.OpenTable(db);
        if (images.LoadExhibit(recNo))
            picture = images.IFilename;
    }
    if (picture.isEmpty())
        return;

    // Declared before the editor, so the factory is destroyed after the editor it made.
    std::unique_ptr<IAreaDialogFactory> editors = newEditors(window);
    std::unique_ptr<IAreaEditor> editor = editors->NewAreaEditor(window.Owner());
    if (!editor->SetPicture(picture))
        return;
    if (!exhibits.MapHTML.isEmpty())
        editor->LoadMapHTML(exhibits.MapHTML);
    editor->ShowModal();
    if (editor->resultCode() != IAreaEditor::ResultSave || !saveAllowed(window))
        return;
    // Built from the memo as stored: the loader's Descript is prepared for
    // output and has lost the web codes, braces and markers.
    const QString description = NewDescription(exhibits.StoredDescription(recNo), editor->MapHTML());
    // Stands before SetDescription, so if the check throws, the stored description has not been
    // touched.
    Windows1252::requireStorable(description, QStringLiteral("[frmMain.RunEditExhibitImageMap]"),
                                 QStringLiteral("the exhibit's description"));
    exhibits.SetDescription(recNo, description);
}

// Unlike RunFromPanel, which lets errors out to its caller, this catches what fails once an image
// is chosen and shows it in the main window.
void CEditExhibitImageMap::EditImageFileMap(IMainWindowServices& window)
{
    CStrings& strings = Module1::Strings();
    const QString path = window.Questions().AskOpenFileName(
        window.Owner(), QStringLiteral("Image file?"),
        QStringLiteral("Image files|*.bmp;*.gif;*.jpg;*.png;*.tif;*.tiff;|All Files|*.*;"),
        lastImagePath().isEmpty() ? QString() : strings.GetFolder(lastImagePath()));
    if (path.isEmpty())
        return;
    // Remembered as soon as a file is chosen, so the next file dialog starts in this folder even
    // if the edit is then cancelled.
    lastImagePath() = path;
    try {
        std::unique_ptr<IAreaDialogFactory> editors = newEditors(window);
        std::unique_ptr<IAreaEditor> editor = editors->NewAreaEditor(window.Owner());
        if (!editor->SetPicture(path))
            return;
        const QString mapFile = CImageUtility::SideFileBase(path) + QStringLiteral(".map");
        if (FileFunctions::FileExists(mapFile))
            editor->LoadMapHTML(Module1::FileSystem().ReadAll(mapFile));
        editor->ShowModal();
        if (editor->resultCode() != IAreaEditor::ResultSave || !saveAllowed(window))
            return;
        // Encoded before the side file is opened, so a failure here leaves an existing map as it
        // was.
        const QByteArray bytes = Windows1252::encodeStored(
            editor->MapHTML(), QStringLiteral("[frmMain.EditImageFileMap]"), mapFile);
        // The side file as it is on disk when one differs only in case.
        QSaveFile file(FileFunctions::FileExists(mapFile) ? Module1::FileSystem().ResolvePath(mapFile) : mapFile);
        // QSaveFile writes to a temporary file and replaces the target at commit. A short write or
        // a failed commit therefore leaves the old map in place and ends in the error below.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw ArbouError(RunTimeError::PermissionDenied, QStringLiteral("[frmMain.EditImageFileMap]"),
                             QStringLiteral("Cannot write ") + mapFile + QStringLiteral(": ") + file.errorString());
    } catch (...) {
        window.ShowError(CaughtError::Current(QStringLiteral("[frmMain.EditImageFileMap]")));
    }
}
