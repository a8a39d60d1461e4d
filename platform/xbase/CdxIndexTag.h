#pragma once

#include "platform/xbase/CdxTag.h"
#include "platform/xbase/XbValue.h"

#include <QByteArray>
#include <QString>
#include <memory>

class CdxIndex;
class XbCursor;
class XbExpression;

// A tag of an index file open on a table, with its key and FOR expressions
// compiled for that table. A tag whose expressions do not compile (or name
// another table) cannot be kept in step: maintainable() is false and the
// table refuses writes while the tag is open.
class CdxIndexTag
{
  public:
    CdxIndexTag(CdxIndex& index, CdxTag& tag, XbCursor& home);
    ~CdxIndexTag();

    CdxIndex& index() const { return m_index; }
    CdxTag& tag() const { return m_tag; }
    bool maintainable() const
    {
        return m_key != nullptr && (m_for != nullptr || m_tag.forExpression().isEmpty());
    }
    const QString& problem() const { return m_problem; }

    // The key of a record (its bytes and number), whatever the filter says.
    QByteArray key(const char* record, long recNo) const;
    // The same into `out`, which keeps its room from call to call.
    void key(const char* record, long recNo, QByteArray& out) const;
    // Whether the FOR filter admits the record (true without a filter).
    bool included(const char* record, long recNo) const;
    // Key bytes for a value, as the tag stores keys of its type. Character
    // values keep their length when `forSeek` (a prefix), else are padded.
    QByteArray keyOf(const XbValue& value, bool forSeek) const;
    QByteArray seekKey(const QByteArray& text) const;
    QByteArray seekKey(double value) const;

    // The key type an expression result gives.
    static CdxKey::Type keyType(XbValue::Type type);

  private:
    CdxIndex& m_index;
    CdxTag& m_tag;
    std::unique_ptr<XbExpression> m_key;
    std::unique_ptr<XbExpression> m_for;
    QString m_problem;
};
