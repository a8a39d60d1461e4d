#include "loaders/CTableChangeCounter.h"

#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbTable.h"

CTableChangeCounter::~CTableChangeCounter()
{
    Detach();
}

void CTableChangeCounter::Attach(DATA4* data)
{
    Detach();
    ++m_changes;
    // A table that nothing else observes writes no write marker; following
    // it must not make it start to: such a table is not followed, and
    // Attached() stays false.
    if (!data || data->table().observers().empty())
        return;
    m_table = &data->table();
    m_table->addObserver(this);
}

void CTableChangeCounter::Detach()
{
    if (m_table)
        m_table->removeObserver(this);
    m_table = nullptr;
    ++m_changes;
}

int CTableChangeCounter::beforeWrite(XbTable&, long, const char*, const char*)
{
    ++m_changes;
    return 0;
}

int CTableChangeCounter::beforeAppend(XbTable&, long, const char*)
{
    ++m_changes;
    return 0;
}

int CTableChangeCounter::undoWrite(XbTable&)
{
    ++m_changes;
    return 0;
}

void CTableChangeCounter::tableClosing(XbTable&)
{
    // The table is going away: nothing more is heard from it, so nothing
    // read from it may be taken as current any more.
    m_table = nullptr;
    ++m_changes;
}
