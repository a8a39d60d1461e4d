#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

class CdxTagOrder;
class XbCursor;
class XbExpression;

// A relation set (the engine's RELATE4): a top table and slave tables, each
// slave positioned by seeking, in its tag, the value of an expression
// evaluated on its master's record. Walking the set moves the top table in
// its selected order and keeps only records for which the query (an xBase
// expression over the tables' aliases) is true.
//
// Every member of a set is a handle; freeing any of them frees the whole
// set, and a handle already freed is recognised and ignored.
class CdxRelation
{
  public:
    static constexpr int kTypeExact = 108;
    static constexpr int kTypeScan = 109;
    static constexpr int kTypeApprox = 110;
    static constexpr int kErrorBlank = 105;
    static constexpr int kErrorSkip = 106;
    static constexpr int kErrorTerminate = 107;

    explicit CdxRelation(XbCursor& data, CdxRelation* master = nullptr);
    ~CdxRelation();
    CdxRelation(const CdxRelation&) = delete;
    CdxRelation& operator=(const CdxRelation&) = delete;

    static bool isLive(const CdxRelation* relation);

    XbCursor& data() const { return m_data; }
    CdxRelation& top();
    // The tables of this relation and of all below it.
    std::vector<XbCursor*> cursors() const;
    // A slave of this relation; null with the context's error set when the
    // expression does not compile.
    CdxRelation* addSlave(XbCursor& slave, const QByteArray& masterExpression, CdxTagOrder* slaveTag);

    int type = kTypeExact;
    int errorAction = kErrorBlank;

    // Compiles the query on the top table; "" removes it. 0 or an error.
    int setQuery(const QByteArray& text);
    // Walks: 0 on a record of the set, r4eof / r4bof at the ends, negative
    // on an error.
    int goTop();
    int goBottom();
    int skip(long count);
    // Positions every slave for the top table's current record.
    int doAll();

  private:
    // 0 related, 1 the master record is to be passed over, negative error.
    int relateSlaves();
    int accept(int moved, int direction);

    XbCursor& m_data;
    CdxRelation* m_master;
    std::vector<std::unique_ptr<CdxRelation>> m_slaves;
    std::unique_ptr<XbExpression> m_masterExpression;
    CdxTagOrder* m_slaveTag = nullptr;
    std::unique_ptr<XbExpression> m_query;
};
