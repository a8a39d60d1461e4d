#pragma once

#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CdxIndexTag.h"

#include <QString>
#include <memory>
#include <vector>

class XbCursor;
class XbTable;

// An index file open on a table (the engine's INDEX4): the file and its tags
// with their expressions. Owned by the table's CdxTableIndexes.
class CdxIndex
{
  public:
    // `home` is a cursor of the table, used to compile the tags' expressions.
    CdxIndex(XbTable& table, std::unique_ptr<CdxFile> file, XbCursor& home);

    XbTable& table() const { return m_table; }
    CdxFile& file() const { return *m_file; }
    const QString& path() const { return m_file->path(); }
    int tagCount() const { return int(m_tags.size()); }
    CdxIndexTag& tag(int i) const { return *m_tags[size_t(i)]; }
    CdxIndexTag* findTag(const QByteArray& name) const;

    // 0 when every tag can be kept in step and the file written, else the
    // index error with `detail` saying why.
    int writeProblem(QString& detail) const;

  private:
    XbTable& m_table;
    std::unique_ptr<CdxFile> m_file;
    std::vector<std::unique_ptr<CdxIndexTag>> m_tags;
};
