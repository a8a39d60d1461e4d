#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The program's own index files: for some tables the program does not use
// Arbo's production index but builds a file of its own in the project folder
// with the tags its loaders select by name. The files live while a tool run
// works with the project; CArboDB::CloseAllTables deletes them.
namespace OwnIndexFiles
{

// One tag as handed to the engine's index creation.
struct TagDefinition {
    QString name;
    QString expression;
    QString filter;
    qint16 unique = 0;
    qint16 descending = 0;
};

// The suffixes with an own index, in the order CArboDB keeps their objects.
const QStringList& Suffixes();

// The order in which CloseAllTables deletes the files.
const QStringList& DeletionOrder();

// True when a table of the suffix (any case) takes its order from an own
// index in a project of that structure version: I, L, M, N, R, ST for 5 and
// later; L, N, P for older projects.
bool HasOwnIndex(const QString& suffix, qint32 versionMajor);

// The fixed file name of the suffix's own index ("exh_idx.cdx" ...); "" for
// a suffix without one.
QString FileName(const QString& suffix);

// The tags of the suffix's own index for that structure version. The name
// index gets "BYSTYLEID" (third) with indexNameStyle and "BYSURNAME" (after
// it) with indexSurnames. Every tag skips records marked deleted. Empty for a
// suffix without an own index in that version.
std::vector<TagDefinition> Tags(const QString& suffix, qint32 versionMajor, bool indexNameStyle,
                                bool indexSurnames);

} // namespace OwnIndexFiles
