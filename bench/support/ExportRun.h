#pragma once

#include "tests/support/FakeWindow.h"
#include "tools/reports/ExportOptions.h"

#include <QDir>
#include <QFile>

// Runs one export of `dataText` into the project's folder, without a
// stylesheet or opening the file, and returns the output's path. With
// ARBOU_BENCH_OUTPUT set, the file is also kept there (followed by "-" and
// the data's name) to compare runs byte for byte.
template <class Exporter> QString runExportKeeping(FakeWindow& w, const QString& dataText)
{
    ExportOptions options;
    options.dataText = dataText;
    options.setStylesheet = false;
    options.openFile = false;
    options.outputPath = QDir(w.folder()).filePath(QStringLiteral("export.xml"));
    Exporter::Run(w, options);
    w.Project().CloseAllTables();
    if (const QString keep = qEnvironmentVariable("ARBOU_BENCH_OUTPUT"); !keep.isEmpty()) {
        const QString copy = keep + QLatin1Char('-') + dataText + QStringLiteral(".xml");
        QFile::remove(copy);
        QFile::copy(options.outputPath, copy);
    }
    return options.outputPath;
}
