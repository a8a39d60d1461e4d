#pragma once

#include <QString>
#include <QtGlobal>

class CArboDB;
class IMainWindowServices;

// One line that tells a reader which event, relationship or name a record
// belongs to and who takes part in it, from the tag's kind letter and record
// number as citations and other project fields store them.
//
// Both functions work on the run's shared loaders of the factory (event,
// name and parent-child) and its style formatter: OpenSharedLoaders, or the
// caller, must have prepared them on the project first. Every person name
// text reloads the shared name loader, so afterwards it holds the last
// person looked up, not the name or tag asked for.
namespace TagContext
{

// Opens the factory's event loader, loads the project's styles into its
// style formatter, opens its name loader without update cursors and its
// parent-child loader with the walk tag "ByRecNo".
void OpenSharedLoaders(CArboDB& db);

// The person's primary name formatted with sub-style 0, " (", the person's
// ID ("#" and the reference number) and ")".
QString PersonNameText(IMainWindowServices& window, qint32 perNo);

// The context of the tag: kind "E" (event), "F" (relationship) or "N"
// (name), in any case; "" for another kind or a record number with no live
// record. For an event, subjectPerNo (0 for none) is named first with its
// place in the event, (P1), (P2) or (W), and its role; relationships and
// names do not use it.
QString GetTagContext(IMainWindowServices& window, const QString& kind, qint32 recNo, qint32 subjectPerNo);

} // namespace TagContext
