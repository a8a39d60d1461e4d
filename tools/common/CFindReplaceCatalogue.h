#pragma once

#include "tools/common/CArboFindReplace.h"

#include <QStringList>

#include <vector>

class CArboDB;

// The catalogue of project fields Find and Replace searches, built anew
// every time a project opens. Rows have 1-based positions (chained rows
// included); rows with a list text are listed, in order, in the tool's field
// list and are found by that text (without regard to case); chained rows are
// reached only through the NextField of the row before them.
class CFindReplaceCatalogue
{
  public:
    static const QString ChooseText;

    // Builds the catalogue for the open project. Two rows depend on the
    // project's version: "Citation Memo" (a version text above "006.000")
    // and "Exhibit Caption" (major version 6 or more).
    void LoadFindReplaceFieldList(const CArboDB& db);

    // Adds a row: key and content are "alias.field" references, sortTag an
    // "alias.tag"; the row is found by listText unless that is empty. The row
    // returned stays valid until the next one is added.
    CArboFindReplace& AddFindReplaceField(const QString& key, const QString& content, const QString& sortTag,
                                          const QString& listText, const QString& logTitle);

    qint32 Count() const { return qint32(m_rows.size()); }
    // The row at a 1-based position; null outside the catalogue.
    const CArboFindReplace* At(qint32 position) const;
    // The row listed under the text; null when none.
    const CArboFindReplace* Find(const QString& listText) const;
    // The list texts in catalogue order, the placeholder first.
    QStringList ListEntries() const;

  private:
    std::vector<CArboFindReplace> m_rows;
};
