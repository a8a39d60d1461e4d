/*
 * Carries an export from the panel's choices to the finished run: the data text picks a row of the
 * exporter table and that row's function does the writing. The panel is only read into options;
 * Run then asks for a path if none is set, copies the table sorter and calls the exporter, in that
 * order. Helpers and exporters report failure by throwing, and Run is the one place that catches
 * and shows it. Nothing is kept between calls, so the panel's controls hold the only state.
 */
#include "tools/reports/CExportData.h"

#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "core/Utility.h"
#include "projectdb/CArboDB.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/UtilityWidgets.h"
#include "tools/common/CaughtError.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/reports/ReportPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace
{

// The method is named by the caller, so copyFolder can report its errors under CopyTableSorter,
// the operation that was asked for.
QString source(const char* method)
{
    return Utility::ErrorSource(QStringLiteral("CExportData"), QString::fromLatin1(method));
}

// Callers dereference the result at once and make no null test of their own.
QComboBox* combo(IMainWindowServices& window, const ControlName<QComboBox>& name)
{
    return PanelReader(window, source("ReadOptions"), QStringLiteral("The panel has no list {name}"),
                       RunTimeError::ObjectRequired)(name);
}

bool checked(IMainWindowServices& window, const ControlName<QCheckBox>& name)
{
    return PanelReader(window, source("ReadOptions"), QStringLiteral("The panel has no check box {name}"),
                       RunTimeError::ObjectRequired)(name)
        ->isChecked();
}

// Copies a folder's files and sub-folders into another, replacing files of
// the same names. Only regular files and real folders are copied: a link
// could lead anywhere.
void copyFolder(const QString& from, const QString& to)
{
    // mkpath also succeeds when the folder is already there, so a second export merges into the
    // folder of the first.
    if (!QDir().mkpath(to))
        throw ArbouError(RunTimeError::PathNotFound, source("CopyTableSorter"),
                         QStringLiteral("The folder could not be created: ") + to);
    // NoDotAndDotDot matters for the recursion below: "." and ".." are folders too, and following
    // them would never end.
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            copyFolder(entry.filePath(), target);
            continue;
        }
        if (!entry.isFile())
            continue;
        // QFile::copy refuses to overwrite, so an old file has to go first. An error here stops
        // the whole copy and leaves the files copied before it in place.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw ArbouError(RunTimeError::PermissionDenied, source("CopyTableSorter"),
                             QStringLiteral("Permission denied: ") + target);
        if (!QFile::copy(entry.filePath(), target))
            throw ArbouError(RunTimeError::PermissionDenied, source("CopyTableSorter"),
                             QStringLiteral("The file could not be copied: ") + target);
    }
}

} // namespace

QString CExportData::XmlFolder()
{
    return Module1::FileSystem().ResolvePath(ProgramFolders::DataFolder() + QStringLiteral("/XML"));
}

QStringList CExportData::StylesheetNames(const QString& dataText)
{
    // The data text "Styles" gives the prefix "styles-" of 7 characters; a listed
    // "Styles-Standard" matches it and yields "Standard". The longer-than test below drops a name
    // that is the prefix alone, which would yield an empty entry.
    const QString prefix = dataText.toLower() + QLatin1Char('-');
    const QString list =
        FileFunctions::GetFileList(XmlFolder(), false, QStringLiteral("xsl"), QStringLiteral("|"));
    QStringList names;
    if (list.isEmpty())
        return names;
    for (const QString& name : list.split(QLatin1Char('|'))) {
        // Names that differ only in case are one stylesheet: the files are
        // found in any case.
        if (name.size() > prefix.size() && name.left(prefix.size()).toLower() == prefix &&
            !names.contains(name.mid(prefix.size()), Qt::CaseInsensitive))
            names << name.mid(prefix.size());
    }
    return names;
}

void CExportData::DataChosen(IMainWindowServices& window)
{
    QComboBox* data = combo(window, ExportDataPanel::cmbExportData);
    QComboBox* list = combo(window, ExportDataPanel::cmbExportStylesheet);
    // Must be read before clear(), which empties the current text.
    const QString remembered = list->currentText();
    list->clear();
    list->addItems(StylesheetNames(data->currentText()));
    qint32 index = Utility::FindComboItem(list, remembered, false);
    if (index < 0)
        index = Utility::FindComboItem(list, QStringLiteral("Standard"), false);
    // Neither: the first stylesheet of the data, when it has one.
    if (index < 0 && list->count() > 0)
        index = 0;
    // With no stylesheet at all the index is still negative, which leaves the list without a
    // selection.
    list->setCurrentIndex(index);
}

void CExportData::CopyTableSorter(const QString& outputPath)
{
    const QString from = Module1::FileSystem().ResolvePath(XmlFolder() + QStringLiteral("/tablesorter"));
    if (!QFileInfo(from).isDir())
        throw ArbouError(RunTimeError::PathNotFound, source("CopyTableSorter"),
                         QStringLiteral("Path not found: ") + from);
    // For the output "/out/styles.xml" this is "/out/tablesorter". On a first export that folder
    // does not exist and its canonical path is empty; the source was just checked to exist, so the
    // two differ and the copy goes ahead.
    const QString to = QFileInfo(outputPath).absolutePath() + QStringLiteral("/tablesorter");
    // An output file in the XML folder itself: the folder is already there,
    // and copying it onto itself would delete it.
    if (QFileInfo(to).canonicalFilePath() == QFileInfo(from).canonicalFilePath())
        return;
    copyFolder(from, to);
}

void CExportData::RunFromPanel(IMainWindowServices& window)
{
    ExportOptions options;
    options.dataText = combo(window, ExportDataPanel::cmbExportData)->currentText();
    // Only the second entry of the list means HTML; any other index, also -1 for no selection,
    // gives XML.
    options.format = combo(window, ExportDataPanel::cmbExportFormat)->currentIndex() == 1
                         ? ExportOptions::Html
                         : ExportOptions::Xml;
    options.setStylesheet = checked(window, ExportDataPanel::chkExportSetStylesheet);
    options.stylesheet = combo(window, ExportDataPanel::cmbExportStylesheet)->currentText();
    options.openFile = checked(window, ExportDataPanel::chkExportOpenFile);
    Run(window, options);
}

void CExportData::Run(IMainWindowServices& window, ExportOptions options)
{
    // May be null. The test waits until inside the try block, so that an unknown data text is
    // shown like any other error and the clean-up below still runs.
    const ExporterEntry* entry = FindExporter(options.dataText);
    bool waiting = false;
    try {
        if (!entry || !entry->run)
            throw ArbouError(-1, source("RunExportData"),
                             QStringLiteral("There is no exporter for ") + options.dataText +
                                 QLatin1Char('.'));
        // For the data text "Styles" with the file word "styles", an XML export is titled "Save
        // Styles XML as..." and proposes "styles.xml".
        if (options.outputPath.isEmpty()) {
            const bool html = options.format == ExportOptions::Html;
            const QString extension = html ? QStringLiteral("htm") : QStringLiteral("xml");
            options.outputPath = window.Questions().AskSaveFileName(
                window.Owner(),
                QStringLiteral("Save ") + options.dataText +
                    (html ? QStringLiteral(" HTML as...") : QStringLiteral(" XML as...")),
                html ? QStringLiteral("HTML Files|*.htm;") : QStringLiteral("XML Files|*.xml;"), extension,
                QString::fromLatin1(entry->fileWord) + QLatin1Char('.') + extension);
        }
        // Still empty after the question means that no file was chosen: nothing is copied or
        // exported, and only the clean-up follows.
        if (!options.outputPath.isEmpty()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            waiting = true;
            // Comes before the exporter, so the folder is copied for both formats and stays there
            // even when the exporter finds nothing to export.
            CopyTableSorter(options.outputPath);
            entry->run(window, options);
        }
    } catch (...) {
        window.ShowError(CaughtError::Current(source("RunExportData")));
    }
    window.Project().CloseAllTables();
    window.HideProgress();
    window.StatusText(QString());
    // Qt keeps override cursors on a stack. Restoring without having set one would take away a
    // cursor that belongs to somebody else.
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
}
