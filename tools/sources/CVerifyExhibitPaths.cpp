/*
 * Checks that the files named by the project's exhibits exist and logs the missing and the found
 * ones, each with what the exhibit belongs to. Run walks the exhibit table once; for each file
 * field in use it tries the stored path and then the same file name in the project's exhibit
 * folder. The walk only collects lines, which are sorted and logged afterwards. For the folder
 * report it also collects upper-case keys of the found files and their folders, and a second pass
 * lists those folders and reports the files in them that no exhibit names.
 */
#include "tools/sources/CVerifyExhibitPaths.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/FolderListingCache.h"
#include "core/Module1.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/sources/ProjectExhibitFolder.h"
#include "tools/sources/SourcePanels.h"

#include <QCheckBox>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace
{
constexpr qint32 kProgressInterval = 10;

const QString kCrLf = QStringLiteral("\r\n");

// The link-mode markers of exhibit descriptions, in the order reported.
const char* const kWebMarkers[] = {"[:WL-IGNORE:]",      "[:WL-LINK:]",         "[:WL-EMBED:]",
                                   "[:WL-EMBED-LEFT:]", "[:WL-EMBED-CENTER:]", "[:WL-EMBED-RIGHT:]"};

// The label goes into the report line; the field is looked up in the exhibit table. Run's array of
// fields runs parallel to kKinds, and its loops expect four entries.
struct FileKind {
    const char* label;
    const char* field;
};
const FileKind kKinds[] = {
    {"Image", "i.IFilename"}, {"Text", "i.TFilename"}, {"Audio", "i.AFilename"}, {"Video", "i.VFilename"}};

QString memoTrimmed(FIELD4* field)
{
    // A field the project does not have gives the same empty text as a field without a path, so
    // the walk needs no case of its own for it.
    return field ? CodeBase::MemoString(field).trimmed() : QString();
}

QString sectionHeading(const QString& title)
{
    // The underline is as long as the title, and no line end follows it. Callers add it, either by
    // LineOut or by a kCrLf of their own.
    return title + kCrLf + QString(title.size(), u'-');
}

// Sorted by their lower-case forms; equal ones keep their order.
QString sortedLines(QStringList lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return lines.join(kCrLf);
}

QCheckBox* checkBox(IMainWindowServices& window, const ControlName<QCheckBox>& name)
{
    // RunFromPanel uses the returned pointer at once, without a test for null.
    return PanelReader(window, QStringLiteral("[frmMain.RunVerifyExhibitPaths]"),
                       QStringLiteral("The Verify Exhibit Paths panel is missing {name}."))(name);
}
} // namespace

CVerifyExhibitPaths::CVerifyExhibitPaths(IMainWindowServices& window) : m_window(window) {}

void CVerifyExhibitPaths::RunFromPanel(IMainWindowServices& window)
{
    Options options;
    options.MissingOnly = checkBox(window, VerifyExhibitPathsPanel::chkVEPMissingOnly)->isChecked();
    options.FolderReport = checkBox(window, VerifyExhibitPathsPanel::chkVEPFolderReport)->isChecked();
    // The third box counts only with the folder report, and because of the short circuit it is not
    // even read when that report is off.
    options.IgnoreAssociated = options.FolderReport &&
                               checkBox(window, VerifyExhibitPathsPanel::chkVEPIgnoreAssocFiles)->isChecked();
    CVerifyExhibitPaths(window).Run(options);
}

void CVerifyExhibitPaths::Run(const Options& options)
{
    Exhibits = ExternalExhibits = Found = Missing = 0;
    // Applied again for callers that fill Options themselves and do not come through RunFromPanel.
    const bool ignoreAssociated = options.FolderReport && options.IgnoreAssociated;
    CArboDB& db = m_window.Project();
    CStrings& strings = Module1::Strings();
    const FileSystem& fs = Module1::FileSystem();

    CArboCrossIndex sources;
    // Exhibits of sources hold the MajNum, while users know a source by its reference number. The
    // map is loaded once here and serves each source exhibit in the walk.
    sources.LoadMajNumToRefID(db);
    const QString imageFolder = ProjectExhibitFolder(db);

    ToolRun run(m_window, QStringLiteral("Verify Exhibit Paths"));
    run.WriteOwnHeading();
    run.AddCount(QStringLiteral("Exhibits"), Exhibits);
    run.AddCount(QStringLiteral("External Exhibits"), ExternalExhibits);
    // Found and Missing count files, External Exhibits counts exhibits. One exhibit with an image
    // that exists and a sound file that does not adds 1 to each of the three.
    run.AddCount(QStringLiteral("External Exhibits Found"), Found);
    run.AddCount(QStringLiteral("External Exhibits Missing"), Missing);

    std::unique_ptr<CArboEventLoader> events;
    run.AtEnd([&events] { events.reset(); });

    run.Execute([&] {
        CLogFile& log = run.Log();
        if (!imageFolder.isEmpty()) {
            const auto checked = [](bool on) { return on ? QStringLiteral("Checked") : QStringLiteral("Unchecked"); };
            log.LineOut(QStringLiteral("Options:"));
            log.LineOut(QStringLiteral("  Missing Only: ") + checked(options.MissingOnly));
            log.LineOut(QStringLiteral("  Create Folders Report: ") + checked(options.FolderReport));
            log.LineOut(QStringLiteral("  Arbo Exhibit Folder: ") + imageFolder);
        }
        log.NewLine();

        events = std::make_unique<CArboEventLoader>();
        events->OpenTable(db);
        std::shared_ptr<CArboPlaceLoader> places = CFactory::Current()->PlaceLoader();
        places->OpenTable(db);

        db.OpenTable(QStringLiteral("I"), QStringLiteral("i"));
        DATA4* table = db.GetTable(QStringLiteral("i"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("i.DSID"));
        FIELD4* rlType = db.GetField(QStringLiteral("i.RLType"));
        FIELD4* rlNum = db.GetField(QStringLiteral("i.RLNum"));
        FIELD4* xName = db.GetField(QStringLiteral("i.XName"));
        FIELD4* descript = db.GetField(QStringLiteral("i.Descript"));
        // Projects from before video exhibits have no video file field.
        FIELD4* files[4];
        for (int k = 0; k < 4; ++k)
            files[k] = db.GetFieldIfExists(QLatin1String(kKinds[k].field));
        // Selects no index, so the table is walked in record order. The order of the walk does not
        // matter to the reader, as the lines are sorted before they are logged.
        d4tagSelect(table, nullptr);

        QStringList missingLines, foundLines;
        // Upper-case keys of the found files, of their folder and base names,
        // and of their folders (to the folder as the disk spells it).
        QSet<QString> foundFiles, associatedNames;
        // The upper-case key makes one entry of a folder met in different spellings, with the last
        // spelling kept. A QMap is walked in key order, so the folders come out sorted in both
        // parts of the report.
        QMap<QString, QString> exhibitFolders;

        // Exhibits share folders and the walk changes none (its tables and
        // their indexes are open): a file missing as spelt costs one listing
        // of its folder a run, not one a look.
        const FolderListingCache folders;
        const qint32 records = db.RecordCount(QStringLiteral("i"));
        if (records > 0) {
            run.StartProgress(records);
            int rc = d4top(table);
            for (; rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
                if (!run.IsWalked(table, dsid))
                    continue;
                ++Exhibits;
                run.CountProgress(Exhibits, kProgressInterval);

                // The context says where to find the exhibit in the project: its name, any
                // link-mode markers, then the kind and number of its owner. An exhibit "Portrait"
                // of place 8 that can't be loaded gives "Portrait, Place 8".
                QString context;
                const QString name = CodeBase::FieldString(xName).trimmed();
                if (!name.isEmpty())
                    context += name + QStringLiteral(", ");
                const QString description = CodeBase::MemoString(descript);
                // One search for the common beginning spares the six searches for the usual
                // description that has no marker. A description with several markers lists each of
                // them.
                if (description.contains(QStringLiteral("[:WL"))) {
                    for (const char* marker : kWebMarkers)
                        if (description.contains(QLatin1String(marker)))
                            context += QLatin1String(marker) + QStringLiteral(", ");
                }
                const QString type = CodeBase::FieldString(rlType);
                const qint32 number = f4long(rlNum);
                if (type == u'_') {
                    context += QStringLiteral("Person ") + m_window.PersonID(number);
                } else if (type == u'G') {
                    context += QStringLiteral("Event ") + QString::number(number);
                    // When the event can't be loaded, the context keeps just its number.
                    // Principals are added only if they are set, so an event with one person shows
                    // only that one.
                    if (events->LoadEvent(number)) {
                        context += u' ' + m_window.ProjectTagTypes().TagName(events->EType);
                        if (events->Per1 > 0)
                            context += QStringLiteral(" P1=") + m_window.PersonID(events->Per1);
                        if (events->Per2 > 0)
                            context += QStringLiteral(" P2=") + m_window.PersonID(events->Per2);
                    }
                } else if (type == u'M') {
                    context += QStringLiteral("Source ") + QString::number(sources.Lookup(number));
                } else if (type == u'S') {
                    context += QStringLiteral("Citation ") + QString::number(number);
                } else if (type == u'P') {
                    context += QStringLiteral("Place ") + QString::number(number);
                    if (places->LoadPlace(number))
                        context += QStringLiteral(", ") + places->JoinPlaceParts();
                } else if (type == u'R') {
                    context += QStringLiteral("Repository ") + QString::number(number);
                } else {
                    // An owner type not known here is reported as it is stored, with its number,
                    // so the exhibit can still be traced.
                    context += type + u' ' + QString::number(number);
                }

                // Turns true with the first of the four fields that holds a path, so an exhibit is
                // counted once however many files it names.
                bool external = false;
                for (int k = 0; k < 4; ++k) {
                    QString path = memoTrimmed(files[k]);
                    if (path.isEmpty())
                        continue;
                    external = true;
                    // The stored path goes first, so a file that exists there is never looked for
                    // in the exhibit folder, even if one of the same name lies in it.
                    bool found = FileFunctions::FileExists(path);
                    bool inFolder = false;
                    if (!found && !imageFolder.isEmpty()) {
                        const QString fileName = strings.GetFileName(path);
                        // Joined without a separator, so imageFolder has to end in one. With the
                        // folder "/data/ex/" the stored path "old/a.jpg" is tried as
                        // "/data/ex/a.jpg".
                        const QString there = imageFolder + fileName;
                        if (!fileName.isEmpty() && FileFunctions::FileExists(there)) {
                            found = inFolder = true;
                            // From here on the path is the place where the file really is, so the
                            // report line and the folder keys below use that and not the stored
                            // text.
                            path = there;
                        }
                    }
                    const QString line = path + QStringLiteral(" (") +
                                         (inFolder ? QStringLiteral("Exhibit Folder, ") : QString()) +
                                         QLatin1String(kKinds[k].label) + QStringLiteral(", ") + context +
                                         QStringLiteral(")");
                    // A missing file ends its turn here and adds no keys, so the folder report
                    // covers only folders in which an exhibit was found.
                    if (!found) {
                        missingLines << line;
                        ++Missing;
                        continue;
                    }
                    // MissingOnly leaves out the list only; the found files are still counted and
                    // still feed the folder report.
                    if (!options.MissingOnly)
                        foundLines << line;
                    ++Found;
                    if (options.FolderReport) {
                        // Keys from the path as the disk spells it, so that
                        // stored Windows paths meet the folder listing.
                        const QString onDisk = fs.ResolvePath(path);
                        // The folder is expected without a separator at its end: the second pass
                        // builds its keys as folder, "/" and file name, and these must equal the
                        // upper-case form of the full path stored here.
                        const QString folder = strings.GetFolder(onDisk);
                        foundFiles.insert(onDisk.toUpper());
                        // The key leaves out the extension, so files lying beside an exhibit with
                        // the same base name can be matched: "/ex/a.jpg" gives "/EX/A", and so
                        // does "/ex/a.txt".
                        associatedNames.insert((folder + u'/' + strings.GetBaseName(onDisk)).toUpper());
                        exhibitFolders.insert(folder.toUpper(), folder);
                    }
                }
                if (external)
                    ++ExternalExhibits;
            }
            // Checked before anything is logged, so that lists from a walk broken off by an error
            // are not taken for complete ones.
            db.CheckWalkEnd(rc, table);
            run.FinishProgress();
        }

        if (!missingLines.isEmpty()) {
            log.LineOut(sectionHeading(QStringLiteral("Missing External Exhibit Files")));
            log.LineOut(sortedLines(missingLines));
            log.NewLine();
        }
        if (!foundLines.isEmpty()) {
            log.LineOut(sectionHeading(QStringLiteral("Found External Exhibit Files")));
            log.LineOut(sortedLines(foundLines));
            log.NewLine();
        }
        // Leaves only the Execute block. Without a found file there is no folder to list, so the
        // headings are left out too.
        if (!options.FolderReport || foundFiles.isEmpty())
            return;

        QStringList folderLines;
        for (const QString& folder : std::as_const(exhibitFolders))
            folderLines << folder;
        log.LineOut(sectionHeading(QStringLiteral("Folders Containing Exhibits")));
        log.LineOut(folderLines.join(kCrLf));
        log.NewLine();
        // Gathered in one text and logged after the last folder. If listing a folder raises, none
        // of this part reaches the log, while the lists above are already there.
        QString report;
        for (const QString& folder : std::as_const(exhibitFolders)) {
            qint32 fileCount = 0, notExhibits = 0, associated = 0;
            // Raises when the folder has gone since the walk.
            const QStringList names = fs.GetFolderFileNames(folder);
            for (const QString& fileName : names) {
                // Dot files are the desktop's own, hidden as Windows hides
                // its hidden and system files.
                if (fileName.startsWith(u'.'))
                    continue;
                const QString path = folder + u'/' + fileName;
                // Counts the exhibits and the associated files too, so the total is that of the
                // files listed in the folder, less the dot files.
                ++fileCount;
                // Comes before the test for associated files, because an exhibit also matches its
                // own base name and would otherwise be counted as associated.
                if (foundFiles.contains(path.toUpper()))
                    continue;
                if (ignoreAssociated &&
                    associatedNames.contains((folder + u'/' + strings.GetBaseName(fileName)).toUpper())) {
                    ++associated;
                    continue;
                }
                // The heading is written with the first such file only, so a folder without any
                // gets the other heading below instead. The count goes up in the same step.
                if (notExhibits++ == 0)
                    report += sectionHeading(QStringLiteral("Files that are not exhibits in ") + folder) + kCrLf;
                report += path + kCrLf;
            }
            // A folder with five files, of which three are exhibits and one is associated, lists
            // one path and then " 5 files, 1 are not exhibits."
            if (notExhibits > 0) {
                report += QStringLiteral(" ") + QString::number(fileCount) + QStringLiteral(" files, ") +
                          QString::number(notExhibits) + QStringLiteral(" are not exhibits.") + kCrLf;
            } else {
                report += sectionHeading(QStringLiteral("No files that are not exhibits in ") + folder) + kCrLf +
                          QStringLiteral(" ") + QString::number(fileCount) + QStringLiteral(" files.") + kCrLf;
            }
            // Stands under either form of the summary, so the reader can see why the total is
            // larger than the exhibits and the listed files together.
            if (associated > 0)
                report += QStringLiteral(" ") + QString::number(associated) +
                          QStringLiteral(" associated files ignored.") + kCrLf;
            report += kCrLf;
        }
        log.TextOut(report);
    });
}
