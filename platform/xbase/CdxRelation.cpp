#include "platform/xbase/CdxRelation.h"

#include "platform/xbase/CdxIndexTag.h"
#include "platform/xbase/CdxTagOrder.h"
#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbExpression.h"

#include <set>

namespace
{

std::set<const CdxRelation*>& liveRelations()
{
    static std::set<const CdxRelation*> live;
    return live;
}

} // namespace

CdxRelation::CdxRelation(XbCursor& data, CdxRelation* master) : m_data(data), m_master(master)
{
    liveRelations().insert(this);
}

CdxRelation::~CdxRelation()
{
    liveRelations().erase(this);
}

bool CdxRelation::isLive(const CdxRelation* relation)
{
    return liveRelations().count(relation) != 0;
}

CdxRelation& CdxRelation::top()
{
    CdxRelation* r = this;
    while (r->m_master)
        r = r->m_master;
    return *r;
}

std::vector<XbCursor*> CdxRelation::cursors() const
{
    std::vector<XbCursor*> all = {&m_data};
    for (const auto& slave : m_slaves) {
        std::vector<XbCursor*> below = slave->cursors();
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

CdxRelation* CdxRelation::addSlave(XbCursor& slave, const QByteArray& masterExpression, CdxTagOrder* slaveTag)
{
    auto expression = XbExpression::compile(m_data, masterExpression);
    if (!expression)
        return nullptr;
    if (!slaveTag) {
        m_data.context().setError(
            XbError::e4tagName,
            QStringLiteral("relation to %1 names no tag").arg(QString::fromLatin1(slave.alias())));
        return nullptr;
    }
    auto relation = std::make_unique<CdxRelation>(slave, this);
    relation->m_masterExpression = std::move(expression);
    relation->m_slaveTag = slaveTag;
    m_slaves.push_back(std::move(relation));
    return m_slaves.back().get();
}

int CdxRelation::setQuery(const QByteArray& text)
{
    CdxRelation& t = top();
    t.m_query.reset();
    if (text.trimmed().isEmpty())
        return 0;
    t.m_query = XbExpression::compile(t.m_data, text);
    return t.m_query ? 0 : t.m_data.context().errorCode();
}

int CdxRelation::relateSlaves()
{
    for (const auto& slave : m_slaves) {
        const XbValue& value = slave->m_masterExpression->evaluate();
        const QByteArray key = slave->m_slaveTag->tag().keyOf(value, true);
        const int rc = slave->m_slaveTag->seek(key);
        if (rc < 0)
            return rc;
        const bool related =
            rc == XbError::r4success || (rc == XbError::r4after && slave->type == kTypeApprox);
        if (!related) {
            if (slave->errorAction == kErrorSkip)
                return 1;
            if (slave->errorAction == kErrorTerminate)
                return m_data.context().setError(XbError::e4info, QStringLiteral("related record not found"));
            const int blank = slave->m_data.goEof();
            if (blank < 0)
                return blank;
        }
        const int deeper = slave->relateSlaves();
        if (deeper != 0)
            return deeper;
    }
    return 0;
}

int CdxRelation::accept(int moved, int direction)
{
    CdxRelation& t = top();
    for (;;) {
        if (moved != 0)
            return moved;
        const int related = t.relateSlaves();
        if (related < 0)
            return related;
        if (related == 0 && (!t.m_query || t.m_query->isTrue()))
            return 0;
        moved = t.m_data.skip(direction);
    }
}

int CdxRelation::goTop()
{
    return accept(top().m_data.top(), 1);
}

int CdxRelation::goBottom()
{
    return accept(top().m_data.bottom(), -1);
}

int CdxRelation::skip(long count)
{
    CdxRelation& t = top();
    const int direction = count < 0 ? -1 : 1;
    int rc = 0;
    for (long i = 0; i < (count < 0 ? -count : count); ++i) {
        rc = accept(t.m_data.skip(direction), direction);
        if (rc != 0)
            return rc;
    }
    return rc;
}

int CdxRelation::doAll()
{
    const int rc = top().relateSlaves();
    return rc > 0 ? 0 : rc;
}
