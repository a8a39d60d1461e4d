#pragma once

#include "platform/xml/XmlDocument.h"
#include "tools/reports/ExportOptions.h"

#include <QString>
#include <memory>

class IMainWindowServices;

// The Sentences data of Export Data: the data set's tag types (all but the
// Father, Mother and Parent groups) with their sentence templates by
// language and role, role IDs inside the sentences replaced by the role
// names of the sentence's language.
//
// While it writes a language it points the window's default tag types at
// that language's set; the "ENGLISH" set is put back on every path.
class CExportTagSentences
{
  public:
    explicit CExportTagSentences(IMainWindowServices& window);

    // The export of this data: the document, then "No sentences to export." or
    // the finishing step. Errors escape to the Export Data tool.
    static void Run(IMainWindowServices& window, const ExportOptions& options);

    // A new document whose root "document" holds one "tag" element per tag
    // type exported; the number written. An error while a tag type is
    // written is raised again with "Error processing Tag Type '" and its
    // name in front of its description.
    qint32 BuildDocument();
    XmlDocument& Document() { return *m_document; }

    // The sentence with every ":" + role ID + "]" of the tag type's roles
    // turned into ":" + role name + "]", by the default tag types.
    QString ReplaceRoleIDs(qint32 tagType, const QString& sentence);

    static QString NothingToExport() { return QStringLiteral("No sentences to export."); }

  private:
    IMainWindowServices& m_window;
    std::unique_ptr<XmlDocument> m_document;
};
