#pragma once

#include <QList>
#include <QString>

// One node of the tool tree: a category (Frame -1) or a tool with the index
// of its option frame.
struct ToolTreeNode {
    QString Key;
    QString Parent;
    QString Caption;
    int Frame = -1;
};

// The tool tree of the main window, in the order its nodes are added.
namespace ToolTree
{

// The number of option frames a tool can have (0 to 48), and the frame
// that exists but is never shown.
inline constexpr int FrameCount = 49;
inline constexpr int HiddenFrame = 99;

// The word that, anywhere in the command line (case as written), adds the
// Show Database node.
inline const QString ShowDatabaseWord = QStringLiteral("quietmix");

// Every node; Show Database only when withShowDatabase.
QList<ToolTreeNode> Nodes(bool withShowDatabase);

// True when any argument contains ShowDatabaseWord.
bool CommandLineAddsShowDatabase(const QStringList& arguments);

// The help page of a tool node's key: the key without "$", then ".htm".
QString HelpPage(const QString& key);

} // namespace ToolTree
