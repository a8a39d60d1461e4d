/*
 * Copies exhibit images from the project's "I" table into one output folder and logs the outcome.
 * RunFromPanel gathers the panel's settings into Options and hands them to Run, which first
 * settles and checks them, then sets up the log, and then walks the records inside
 * ToolRun::Execute. For an exhibit with a usable image, the walk finds the record it belongs to,
 * builds an output name, asks before overwriting and then copies, resizes or converts. The
 * counters are members that Run resets at its start, so they describe the latest call. Small
 * caches of folder names and finished copies live for one run.
 */
#include "tools/sources/CExportImages.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboRepositoryLoader.h"
#include "platform/image/CImageUtility.h"
#include "platform/image/ImageBox.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/CYesNo.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/sources/ProjectExhibitFolder.h"
#include "tools/sources/SourcePanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace
{
const QString kCrLf = QStringLiteral("\r\n");

// Pads with zeros on the left to six digits, so 34 gives "000034". A longer number is kept whole,
// not cut.
QString sixDigits(qint32 number)
{
    return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Finds a panel control by its typed name, so the callers get a QLineEdit, QComboBox or QCheckBox
// without a cast. The two texts passed to PanelReader are the error source and the message for a
// control that is missing.
template <typename T> T* control(IMainWindowServices& window, const ControlName<T>& name)
{
    return PanelReader(window, QStringLiteral("[frmMain.RunExportImages]"),
                       QStringLiteral("The Export Images panel is missing {name}."))(name);
}

// A size box: "0" put in front and converted, a fraction rounded; text that
// is no number raises the type-mismatch error.
qint32 sizeFrom(const QString& text)
{
    // An empty box becomes "0" and so converts to 0, which Run refuses with its own message about
    // Width and Height, where converting empty text could not give a number.
    return VbFormat::CLng(QStringLiteral("0") + text);
}

// Writes the bytes as the file, replacing one that is there. They go into a
// new file beside it that is renamed over the target once whole, so a failed
// write or a killed run leaves an existing file as it was and never puts a
// half-written copy under the target's name. The copies are not forced onto
// the disk one by one, as a save of the user's own data would be: that wait
// per image buys nothing for a folder of copies made from files that stay.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // Throws, so nothing after a call to it is carried out; the retry loop below relies on that to
    // end.
    const auto fail = [&](const QString& why) {
        throw ArbouError(RunTimeError::PermissionDenied, QStringLiteral("[CExportImages.writeFile]"),
                         QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why);
    };
    const QFileInfo target(path);
    // Checked up front because a rename needs rights on the folder, not on the file it replaces:
    // on some platforms it would otherwise replace a read-only file.
    if (target.exists() && !target.isWritable())
        fail(QStringLiteral("Existing file %1 is not writable").arg(path));
    QFile part;
    // Makes up to ten tries, attempts 0 to 9, each with a fresh random suffix. NewOnly makes open
    // fail when the name is taken, so a file that belongs to something else is not overwritten. A
    // lasting cause, such as a folder that cannot be written, ends in the error after the tenth
    // try.
    for (int attempt = 0; !part.isOpen(); ++attempt) {
        part.setFileName(path + QStringLiteral(".part") +
                         QString::number(QRandomGenerator::global()->generate(), 36));
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly) && attempt == 9)
            fail(part.errorString());
    }
    // The flush belongs to the test because write may only fill a buffer: a full disk can show up
    // first when the buffer is handed to the system.
    const bool written = part.write(bytes) == bytes.size() && part.flush();
    // Taken before close, which can reset the error text.
    QString why = part.errorString();
    part.close();
    std::error_code code;
    if (written) {
        // The new file starts with default permissions, so those of the file it replaces are
        // carried over before the rename.
        if (target.exists())
            QFile::setPermissions(part.fileName(), target.permissions());
        // The overload with an error code does not throw, so a failed rename still reaches the
        // clean-up below. The UTF-16 conversion keeps names with characters outside the system's
        // narrow code page intact.
        std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), code);
        why = QString::fromStdString(code.message());
    }
    // Either failure removes the part file before the error is raised, so no stray ".part" file
    // stays in the output folder.
    if (!written || code) {
        QFile::remove(part.fileName());
        fail(why);
    }
}

// Returns the whole file in memory. The path is resolved first, so the stored spelling need not be
// the one on the disk; the error text shows the path as the caller gave it.
QByteArray readFile(const QString& path)
{
    QFile file(Module1::FileSystem().ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ArbouError(RunTimeError::FileNotFound, QStringLiteral("[CExportImages.readFile]"),
                         QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}
} // namespace

CExportImages::CExportImages(IMainWindowServices& window) : m_window(window) {}

// The temporary exporter lives for this one call, so its counters are gone afterwards; code that
// needs them has to call Run on an object of its own.
void CExportImages::RunFromPanel(IMainWindowServices& window)
{
    Options options;
    options.OutputFolder = control(window, ExportImagesPanel::txtFolders(0))->text();
    auto* types = control(window, ExportImagesPanel::cmbExpImg(0));
    options.ExhibitTypes = types->currentIndex();
    options.ExhibitTypesText = types->currentText();
    options.ConvertChecked = control(window, ExportImagesPanel::chkExpImg(0))->isChecked();
    options.ResizeChecked = control(window, ExportImagesPanel::chkExpImg(1))->isChecked();
    options.ReduceOnlyChecked = control(window, ExportImagesPanel::chkExpImg(2))->isChecked();
    options.WidthText = control(window, ExportImagesPanel::txtImgExpRes(0))->text();
    options.HeightText = control(window, ExportImagesPanel::txtImgExpRes(1))->text();
    CExportImages(window).Run(options);
}

void CExportImages::ChooseFolder(IMainWindowServices& window)
{
    auto* box = control(window, ExportImagesPanel::txtFolders(0));
    // The browser opens at the folder already typed, or at the program's folder when the box is
    // empty.
    const QString start = box->text().isEmpty() ? QCoreApplication::applicationDirPath() : box->text();
    const QString chosen =
        window.Questions().BrowseForFolder(window.Owner(), QStringLiteral("Please choose a folder:"), start);
    // An empty answer means no folder was chosen, and the box then keeps its text.
    if (!chosen.isEmpty())
        box->setText(chosen);
}

// Returns false when one of the Require checks refuses the options, all of which come before
// ShowStarted. After that the result is true, also for a table without records; trouble during the
// walk is raised as an error instead.
bool CExportImages::Run(const Options& options)
{
    Exhibits = ExternalImages = MissingFiles = AlreadyInOutput = InternalImages = 0;
    MissingEvents = MissingSources = UnknownRepositories = OtherReferrers = Skipped = Exported = 0;
    InternalBytes = 0;

    // The settings depend on each other, so they are settled in this order. Converting needs type
    // 0, internal images only, and switches resizing off; reducing counts only while resizing.
    // With all three boxes checked and type 0, convert is true and the other two are false; with
    // type 1, convert is false and the other two are true.
    const bool convert = options.ConvertChecked && options.ExhibitTypes == 0;
    const bool resize = options.ResizeChecked && !convert;
    const bool reduceOnly = options.ReduceOnlyChecked && resize;
    // The size boxes are read only when they are used: a leftover text in a
    // disabled box does not stop an export that does not resize.
    const qint32 width = resize ? sizeFrom(options.WidthText) : 0;
    const qint32 height = resize ? sizeFrom(options.HeightText) : 0;
    // Type 1 makes both flags true, type 0 just the first and type 2 just the second.
    const bool doInternal = options.ExhibitTypes == 0 || options.ExhibitTypes == 1;
    const bool doExternal = options.ExhibitTypes == 1 || options.ExhibitTypes == 2;

    ToolRun run(m_window, QStringLiteral("Export Images"));
    // The width and height are 0 when nothing is resized, so the test has to let that case pass
    // before it looks at them.
    if (!run.Require(!resize || (width > 0 && height > 0),
                     QStringLiteral("Please specify a number greater than 0 for the Width and Height parameters.")))
        return false;
    const FileSystem& fs = Module1::FileSystem();
    if (!run.Require(fs.FolderExists(options.OutputFolder.trimmed()),
                     options.OutputFolder + QStringLiteral(" does not exist. Please choose an existing folder.")))
        return false;

    // A converted exhibit names its new file in the project's code page:
    // a folder it cannot hold is refused before any image is written.
    QString unstorable;
    if (convert) {
        // The check reports by throwing; its text is caught here and passed to Require, so an
        // unsuitable folder is refused like the other bad options instead of ending the call with
        // an error.
        try {
            Windows1252::requireStorable(options.OutputFolder, QStringLiteral("[frmMain.RunExportImages]"),
                                         QStringLiteral("the exhibits' image file names"));
        } catch (const ArbouError& error) {
            unstorable = error.description();
        }
    }
    if (!run.Require(unstorable.isEmpty(), unstorable))
        return false;

    CArboDB& db = m_window.Project();
    CStrings& strings = Module1::Strings();
    const QString outputFolder = FileFunctions::AddTrailingBackslash(options.OutputFolder);
    // The project's exhibit folder is a second place to look for external files not found at their
    // stored path. It is dropped when it does not exist or is the output folder itself, compared
    // both as spelt and as resolved; otherwise copies made by an export could be taken for the
    // missing originals.
    QString imageFolder = ProjectExhibitFolder(db);
    if (!imageFolder.isEmpty() &&
        (!fs.FolderExists(imageFolder) || imageFolder.compare(outputFolder, Qt::CaseInsensitive) == 0 ||
         fs.ResolvePath(imageFolder) == fs.ResolvePath(outputFolder)))
        imageFolder.clear();
    // Reading every source takes a while in a large project.
    run.ShowStarted();
    // Sources are shown and named by their reference number, while exhibits hold the internal one;
    // this index translates between them during the walk.
    CArboCrossIndex sourceIDs;
    sourceIDs.LoadMajNumToRefID(db);
    CYesNo yesNo(m_window.Questions());

    run.AddOption(QStringLiteral("Output Folder"), outputFolder);
    // Exhibits share a few folders: each is resolved on the disk once a run.
    QHash<QString, QString> resolvedFolders;
    // Keyed by the folder text as given, so two spellings of one folder take two entries that hold
    // the same resolved path.
    auto resolvedFolder = [&](const QString& folder) {
        auto it = resolvedFolders.constFind(folder);
        if (it == resolvedFolders.cend())
            it = resolvedFolders.insert(folder, fs.ResolvePath(folder));
        return it.value();
    };
    // Every exhibit asks whether its file is there and whether its copy is.
    // A name spelt as on the disk is one look; a name that is not there as
    // spelt is searched for in any case only when its folder (listed once a
    // run, with the names the run writes added) holds it in some case.
    QHash<QString, QSet<QString>> folderNames;
    // Returns a reference into the hash so that the walk can add names to the set. Another
    // insertion into the hash may move its entries, so use the reference at once and do not keep
    // it.
    auto namesIn = [&](const QString& resolved) -> QSet<QString>& {
        auto it = folderNames.find(resolved);
        if (it == folderNames.end()) {
            QSet<QString> names;
            // An empty folder means the current directory, which is spelt "." for the listing.
            const QDir dir(resolved.isEmpty() ? QStringLiteral(".") : resolved);
            // Hidden and system entries are listed too, because a file of either kind also
            // occupies its name.
            for (const QString& name :
                 dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                names.insert(name.toCaseFolded());
            it = folderNames.insert(resolved, names);
        }
        return it.value();
    };
    // A name spelt as on the disk is settled by the first look, and a directory of that name
    // counts as no file. For "Photo.JPG" stored where the disk has "photo.jpg", the first look
    // fails on a case-sensitive disk, the folded name is found in the listing, and
    // FileFunctions::FileExists then makes the slower search. A name absent from the listing skips
    // that search.
    auto fileExists = [&](const QString& folder, const QString& name) {
        const QString resolved = resolvedFolder(folder);
        const QFileInfo info(resolved + name);
        if (info.exists())
            return !info.isDir();
        return namesIn(resolved).contains(name.toCaseFolded()) && FileFunctions::FileExists(folder + name);
    };
    // The file each output (by its case-folded name) was last copied from by
    // this run. Exhibits that show the same image copy it to the same output:
    // a later copy would write the bytes the file holds already, so the file
    // is written once a run.
    QHash<QString, QString> copiedFrom;
    run.AddOption(QStringLiteral("Exhibit Type"), options.ExhibitTypesText);
    // Converting applies to type 0 alone, so for the other types the log shows "(na)" instead of
    // False.
    run.AddOption(QStringLiteral("Convert Internal to External"),
                  options.ExhibitTypes == 0 ? trueFalse(convert) : QStringLiteral("(na)"));
    if (convert) {
        run.AddOption(QStringLiteral("Resize Image"), QStringLiteral("(na)"));
    } else {
        run.AddOption(QStringLiteral("Resize Image"), trueFalse(resize));
        if (resize) {
            run.AddOption(QStringLiteral("Reduce Dimensions Only"), trueFalse(reduceOnly));
            run.AddOption(QStringLiteral("Width"), QString::number(width));
            run.AddOption(QStringLiteral("Height"), QString::number(height));
        }
    }
    run.SetColumnHeader(QStringLiteral("Filename, Context, Exhibit Topic"));
    // The count lines in their order; the others are written only when
    // above 0.
    // When each is written: always, only for the kind of image exported,
    // or only when above 0.
    enum When { Always, External, Internal, AboveZero };
    struct Line {
        const char* name;
        const qint32* value;
        When when;
    };
    const Line lines[] = {
        {"Exhibits", &Exhibits, Always},
        {"External images", &ExternalImages, External},
        {"Missing image files (-)", &MissingFiles, AboveZero},
        {"Image files already in output folder (-)", &AlreadyInOutput, AboveZero},
        {"Internal images", &InternalImages, Internal},
        {"Images for missing events (-)", &MissingEvents, AboveZero},
        {"Images for missing sources (-)", &MissingSources, AboveZero},
        {"Images for unknown repositories (-)", &UnknownRepositories, AboveZero},
        {"Images for unknown referrers (-)", &OtherReferrers, AboveZero},
        {"Images skipped (-)", &Skipped, AboveZero},
        {"Images exported", &Exported, Always},
        {"Total Internal Image Bytes", &InternalBytes, AboveZero},
    };
    // For type 2, doExternal is true and doInternal false: the "External images" line is added and
    // the "Internal images" line is not.
    for (const Line& line : lines) {
        if (line.when == AboveZero)
            run.AddCountIfAny(QLatin1String(line.name), *line.value);
        else if (line.when == Always || (line.when == External ? doExternal : doInternal))
            run.AddCount(QLatin1String(line.name), *line.value);
    }
    // Every run asks for changes: under Log Only its log says none were made.
    const qint32 changesRequested = 1;
    run.SetChangeCount(changesRequested);

    // Declared outside the walk so that the AtEnd handler can release them. The handler captures
    // the pointers by reference, because they are still empty when it is registered and are filled
    // inside Execute.
    std::unique_ptr<CArboEventLoader> events;
    std::unique_ptr<CArboCitationLoader> sources;
    std::unique_ptr<CArboRepositoryLoader> repositories;
    run.AtEnd([&] {
        events.reset();
        sources.reset();
        repositories.reset();
    });

    ImageBox image;
    run.Execute([&] {
        CLogFile& log = run.Log();
        db.OpenTable(QStringLiteral("I"), QStringLiteral("i"));
        DATA4* table = db.GetTable(QStringLiteral("i"));
        // These two fields may be absent from the table. Without IDExhibit the record number
        // serves as the exhibit's number below.
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("i.DSID"));
        FIELD4* idExhibit = db.GetFieldIfExists(QStringLiteral("i.IDExhibit"));
        FIELD4* xName = db.GetField(QStringLiteral("i.XName"));
        FIELD4* iFilename = db.GetField(QStringLiteral("i.IFilename"));
        FIELD4* imageField = db.GetField(QStringLiteral("i.Image"));
        FIELD4* rlType = db.GetField(QStringLiteral("i.RLType"));
        FIELD4* rlNum = db.GetField(QStringLiteral("i.RLNum"));
        // Selecting no tag walks the table in record order. Converting changes fields of the
        // current record, and in an index order such a change could move the record and upset the
        // walk.
        d4tagSelect(table, nullptr);
        events = std::make_unique<CArboEventLoader>();
        events->OpenTable(db);
        sources = std::make_unique<CArboCitationLoader>();
        sources->OpenTable(db);
        repositories = std::make_unique<CArboRepositoryLoader>();
        repositories->OpenTable(db);

        const qint32 records = db.RecordCount(QStringLiteral("i"));
        // Leaves before StartProgress, so an empty table also skips the closing calls after the
        // loop.
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        int rc = d4top(table);
        // A continue in the body still runs d4skip, so skipped exhibits cannot stall the walk. The
        // loop ends at the end of the table or on a nonzero return code, which is kept in rc for
        // CheckWalkEnd.
        for (; rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
            // Records that IsWalked turns down are left out before anything is counted.
            if (!run.IsWalked(table, dsid))
                continue;
            ++Exhibits;
            run.SetProgress(Exhibits);

            // Declared outside the try block so that the catch below can tell how far the exhibit
            // got.
            QString context, fileName, sourceFolder, outName;
            try {
                fileName = CodeBase::MemoString(iFilename).trimmed();
                const qint32 storedLength = qint32(f4memoLen(imageField));
                bool external = false;
                // An exhibit with neither a file name nor stored bytes has no image; it stays in
                // the Exhibits count alone.
                if (fileName.isEmpty() && storedLength <= 0)
                    continue;
                bool process;
                // A file name decides the kind: an exhibit that has one is external even when the
                // record also holds bytes. The count is raised before the type filter, so it also
                // covers images the chosen type leaves out.
                if (!fileName.isEmpty()) {
                    external = true;
                    ++ExternalImages;
                    process = doExternal;
                    sourceFolder = FileFunctions::AddTrailingBackslash(strings.GetFolder(fileName));
                    fileName = strings.GetFileName(fileName);
                } else {
                    ++InternalImages;
                    process = doInternal;
                }
                if (!process)
                    continue;

                const qint32 id = idExhibit ? qint32(f4long(idExhibit)) : qint32(d4recNo(table));
                const QString type = CodeBase::FieldString(rlType);
                const qint32 number = qint32(f4long(rlNum));
                QString prefix;
                // The one-character type tells what the exhibit belongs to and selects the record
                // number's meaning. The prefix is used for naming internal images; context goes
                // into the log for both kinds.
                if (type == u'_') {
                    prefix = QStringLiteral("p") + sixDigits(m_window.PersonCrossIndex().Lookup(number));
                    context = QStringLiteral("Person ") + m_window.PersonID(number);
                } else if (type == u'G') {
                    // An exhibit whose event cannot be loaded is counted and passed over, and the
                    // walk goes on. Sources and repositories are treated alike.
                    if (!events->LoadEvent(number)) {
                        ++MissingEvents;
                        continue;
                    }
                    // The first principal stands for the event, and the second when there is no
                    // first: Per1 0 and Per2 12 name the file after person 12. With neither, the
                    // fixed prefix "v000000" is used, and the exhibit number keeps such names
                    // apart.
                    const qint32 principal = events->Per1 > 0 ? events->Per1 : events->Per2;
                    if (principal > 0) {
                        prefix = QStringLiteral("p") + sixDigits(m_window.PersonCrossIndex().Lookup(principal));
                        context = QStringLiteral("Event for Person ") + m_window.PersonID(principal);
                    } else {
                        prefix = QStringLiteral("v000000");
                        context = QStringLiteral("Event with no principals");
                    }
                } else if (type == u'P') {
                    context = QStringLiteral("Place exhibit, #") + QString::number(number);
                } else if (type == u'M') {
                    if (!sources->LoadSource(number)) {
                        ++MissingSources;
                        continue;
                    }
                    const qint32 refID = sourceIDs.Lookup(number);
                    prefix = QStringLiteral("s") + sixDigits(refID);
                    context = QStringLiteral("Source ") + QString::number(refID);
                } else if (type == u'S') {
                    context = QStringLiteral("Citation exhibit, #") + QString::number(number);
                } else if (type == u'R') {
                    if (!repositories->LoadRepository(number)) {
                        ++UnknownRepositories;
                        continue;
                    }
                    prefix = QStringLiteral("r") + sixDigits(repositories->RefID);
                    context = QStringLiteral("Repository ") + QString::number(repositories->RefID);
                } else if (type == u'@') {
                    prefix = QStringLiteral("g000000");
                    context = QStringLiteral("General Topic");
                } else {
                    ++OtherReferrers;
                    continue;
                }
                const QString topic = CodeBase::FieldString(xName).trimmed();
                if (!topic.isEmpty())
                    context += QStringLiteral(", ") + topic;

                QByteArray data;
                qint32 formatCode = 0;
                bool loaded = false;
                if (external) {
                    // A stored path that is no file (a folder, "..") is
                    // missing like any other.
                    if (!fileExists(sourceFolder, fileName)) {
                        // The exhibit folder is tried after the stored path has failed. A hit
                        // changes sourceFolder, so the later steps and messages use the place
                        // where the file was found.
                        if (!imageFolder.isEmpty() && fileExists(imageFolder, fileName)) {
                            sourceFolder = imageFolder;
                        } else {
                            log.Warning(sourceFolder + fileName + QStringLiteral(" for ") + context +
                                        QStringLiteral(": File not found"));
                            ++MissingFiles;
                            continue;
                        }
                    }
                    outName = fileName;
                    // Copying a file onto itself is pointless, so it is noted and left out. The
                    // plain comparison comes first, and the resolved one catches two spellings of
                    // the same folder.
                    if (outputFolder.compare(sourceFolder, Qt::CaseInsensitive) == 0 ||
                        resolvedFolder(outputFolder) == resolvedFolder(sourceFolder)) {
                        log.Note(sourceFolder + fileName + QStringLiteral(" for ") + context +
                                 QStringLiteral(": Ignored; already in output folder"));
                        ++AlreadyInOutput;
                        continue;
                    }
                    // An external image is decoded just for resizing. A plain copy moves the bytes
                    // unchanged, so files the decoder does not know can still be exported.
                    if (resize) {
                        if (!image.LoadFile(fs.ResolvePath(sourceFolder + fileName))) {
                            log.Warning(QStringLiteral("Could not load ") + fileName + QStringLiteral(" for ") +
                                        context + QStringLiteral(": ") + image.ErrorText());
                            continue;
                        }
                        loaded = true;
                        formatCode = image.FormatCode();
                    }
                } else {
                    // Makes its own copy of the memo, so the bytes stay valid when the field is
                    // emptied after a conversion.
                    data = QByteArray(f4memoPtr(imageField), storedLength);
                    if (image.LoadBytes(data)) {
                        loaded = true;
                        formatCode = image.FormatCode();
                    } else if (data.startsWith("GIF") && !resize) {
                        // Kept as it is: GIF bytes the decoder refuses are
                        // still a GIF file.
                        formatCode = 66;
                    } else {
                        continue;
                    }
                    // Built from prefix, exhibit number and format: prefix "p000012", exhibit 34
                    // and extension "jpg" give "p000012-000034.jpg".
                    outName = prefix + QStringLiteral("-") + sixDigits(id) + QStringLiteral(".") +
                              CImageUtility::GetFormatExtension(formatCode);
                }

                const QString outPath = outputFolder + outName;
                // Also finds files written earlier in this run, since their names were added to
                // the listing, so two exhibits with the same output name lead to the question too.
                if (fileExists(outputFolder, outName)) {
                    if (yesNo.AskYesNo(m_window.Owner(), outPath +
                                                             QStringLiteral(" already exists. Do you want to "
                                                                            "overwrite it?")) == IUserQuestions::Yes) {
                        context += QStringLiteral(" (Overwrote existing file)");
                    } else {
                        context += QStringLiteral(" (Skipped because of existing file)");
                        // A skipped exhibit goes no further, so under convert it keeps its bytes
                        // in the record and names no file.
                        ++Skipped;
                        log.LineOut(outPath + QStringLiteral(", ") + context);
                        continue;
                    }
                }

                // Counted once on disk: a write that fails stops the run
                // and leaves this image out of the counts.
                bool onDisk = true;
                if (!logOnly) {
                    // Keeps the cached listing in step with the disk, so that a later exhibit
                    // spelling this name in another case is recognised as a clash.
                    namesIn(resolvedFolder(outputFolder)).insert(outName.toCaseFolded());
                    bool resized = false;
                    if (resize && loaded) {
                        // With Reduce Dimensions Only and limits of 800 by 600, a 640 by 480 image
                        // is left alone, while one of 640 by 700 is resized because its height is
                        // not below the limit. An image left alone is written from its original
                        // bytes by the branches below, not encoded again.
                        resized = !(reduceOnly && image.Width() < width && image.Height() < height);
                        if (resized)
                            image.Resize(width, height);
                    }
                    // Output names in any case, as a volume that ignores
                    // case takes them.
                    const QString outKey = outName.toCaseFolded();
                    if (resized) {
                        // The output no longer holds a plain copy once Save has touched it, so the
                        // entry goes first; a later exhibit needing the plain file then writes it
                        // again.
                        copiedFrom.remove(outKey);
                        if (image.Save(outPath, image.FormatCode())) {
                            context += QStringLiteral(" (") + QString::number(image.Width()) +
                                       QStringLiteral("w x") + QString::number(image.Height()) +
                                       QStringLiteral("h)");
                        } else {
                            // A failed save is noted in the log line and the walk goes on, unlike
                            // a failure in writeFile, which throws and stops the run.
                            onDisk = false;
                            context += QStringLiteral("; ") + image.ErrorText();
                        }
                    } else if (external) {
                        const QString source = sourceFolder + fileName;
                        const auto copied = copiedFrom.constFind(outKey);
                        // The source has to match as well as the output name. When two folders
                        // each hold "a.jpg" and exhibits use the first, the second and the first
                        // again, the third copy must be written, because the output then holds the
                        // second folder's image.
                        if (copied == copiedFrom.cend() || copied.value() != source) {
                            copiedFrom.remove(outKey);
                            writeFile(outPath, readFile(source));
                            copiedFrom.insert(outKey, source);
                        }
                    } else {
                        copiedFrom.remove(outKey);
                        writeFile(outPath, data);
                    }
                }
                if (onDisk) {
                    // Under Log Only onDisk stays true, so Exported tells how many images a real
                    // run would attempt to write. InternalBytes adds the stored size, also when
                    // the image was resized.
                    ++Exported;
                    if (!external)
                        InternalBytes += qint32(data.size());
                }
                if (!logOnly) {
                    // The order protects the image: writeFile has thrown if the file could not be
                    // written, so the record is changed after its bytes are on file. Converting
                    // excludes resizing, so the branch with Save, which can fail without throwing,
                    // is not taken here.
                    if (!external && convert) {
                        int code = CodeBase::AssignField(iFilename, outPath);
                        // The bytes are emptied after the file name has been assigned without
                        // error, so a failed assignment leaves them in the record.
                        if (code == 0)
                            code = f4memoAssignN(imageField, "", 0);
                        if (code != 0)
                            throw ArbouError(code, QStringLiteral("[CExportImages.Run]"),
                                             QStringLiteral("Error (") + QString::number(code) +
                                                 QStringLiteral(") converting exhibit ") + QString::number(id));
                    }
                }
                log.LineOut(outPath + QStringLiteral(", ") + context);
            } catch (const ArbouError& error) {
                // Adds whatever is known about the exhibit and raises the error again under its
                // old number and source. Texts still empty are left out, so an early failure shows
                // fewer lines.
                QString text = error.description();
                if (!context.isEmpty())
                    text += kCrLf + QStringLiteral("Context: ") + context;
                if (!fileName.isEmpty())
                    text += kCrLf + QStringLiteral("FileIn: ") + sourceFolder + fileName;
                if (!outName.isEmpty())
                    text += kCrLf + QStringLiteral("FileOut: ") + outputFolder + outName;
                throw ArbouError(error.number(), error.source(), text);
            }
        }
        // Passes on the last return code, so a walk broken off by a table error can be told from
        // one that reached the end.
        db.CheckWalkEnd(rc, table);
        run.FinishProgress();
    });
    return true;
}
