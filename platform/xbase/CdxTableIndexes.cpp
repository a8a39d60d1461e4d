#include "platform/xbase/CdxTableIndexes.h"

#include "core/ArbouError.h"
#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbTable.h"

#include <QFileInfo>

CdxTableIndexes::~CdxTableIndexes() = default;

CdxTableIndexes* CdxTableIndexes::of(XbTable& table, bool create)
{
    for (XbTableObserver* observer : table.observers())
        if (auto* own = dynamic_cast<CdxTableIndexes*>(observer))
            return own;
    if (!create)
        return nullptr;
    return static_cast<CdxTableIndexes*>(table.attachObserver(std::make_unique<CdxTableIndexes>(table)));
}

CdxIndex* CdxTableIndexes::add(std::unique_ptr<CdxFile> file, XbCursor& home)
{
    m_indexes.push_back(std::make_unique<CdxIndex>(m_table, std::move(file), home));
    m_filesKnown = false;
    return m_indexes.back().get();
}

CdxIndex* CdxTableIndexes::adopt(std::unique_ptr<CdxIndex> index)
{
    m_indexes.push_back(std::move(index));
    m_filesKnown = false;
    return m_indexes.back().get();
}

CdxIndex* CdxTableIndexes::findPath(const QString& path) const
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto& index : m_indexes)
        if (QFileInfo(index->path()).absoluteFilePath() == wanted)
            return index.get();
    return nullptr;
}

bool CdxTableIndexes::owns(const CdxIndex* index) const
{
    for (const auto& own : m_indexes)
        if (own.get() == index)
            return true;
    return false;
}

bool CdxTableIndexes::ownsOrder(const XbRecordOrder* order) const
{
    for (const auto& entry : m_orders)
        if (entry.second.get() == order)
            return true;
    return false;
}

int CdxTableIndexes::remove(CdxIndex* index)
{
    auto it = std::find_if(m_indexes.begin(), m_indexes.end(),
                           [index](const auto& own) { return own.get() == index; });
    if (it == m_indexes.end())
        return XbError::e4parm;
    int rc = 0;
    try {
        index->file().flush();
    } catch (const ArbouError& e) {
        rc = m_table.context().setError(e.number(), e.description());
    }
    for (auto o = m_orders.begin(); o != m_orders.end();) {
        if (&o->second->tag().index() == index) {
            for (XbCursor* cursor : m_table.cursors())
                if (cursor->order() == o->second.get())
                    cursor->setOrder(nullptr);
            o = m_orders.erase(o);
        } else {
            ++o;
        }
    }
    m_indexes.erase(it);
    m_filesKnown = false;
    return rc;
}

CdxTagOrder* CdxTableIndexes::order(XbCursor& cursor, CdxIndexTag& tag)
{
    auto& slot = m_orders[{&cursor, &tag}];
    if (!slot)
        slot = std::make_unique<CdxTagOrder>(cursor, tag);
    return slot.get();
}

CdxIndexTag* CdxTableIndexes::findTag(const QByteArray& name) const
{
    for (const auto& index : m_indexes)
        if (CdxIndexTag* tag = index->findTag(name))
            return tag;
    return nullptr;
}

std::vector<CdxIndexTag*> CdxTableIndexes::tags() const
{
    std::vector<CdxIndexTag*> all;
    for (const auto& index : m_indexes)
        for (int i = 0; i < index->tagCount(); ++i)
            all.push_back(&index->tag(i));
    return all;
}

int CdxTableIndexes::writeProblem() const
{
    for (const auto& index : m_indexes) {
        QString detail;
        if (const int rc = index->writeProblem(detail))
            return index->file().refusesForCollation() ? m_table.context().setCollationError(rc, detail)
                                                       : m_table.context().setError(rc, detail);
    }
    return 0;
}

int CdxTableIndexes::beginChange()
{
    // A file may write pages earlier record writes left waiting as its
    // change begins; should that fail, the changes begun are ended (nothing
    // is changed yet) and the record write is refused.
    for (size_t i = 0; i < m_indexes.size(); ++i) {
        try {
            m_indexes[i]->file().beginChange();
        } catch (const ArbouError& e) {
            for (size_t j = 0; j < i; ++j)
                m_indexes[j]->file().endChange();
            return m_table.context().setError(e.number(), e.description());
        }
    }
    return 0;
}

int CdxTableIndexes::abandonChange(int rc)
{
    for (const auto& index : m_indexes) {
        try {
            index->file().undoChange();
        } catch (const ArbouError& e) {
            rc = m_table.context().setError(e.number(), e.description());
        }
    }
    return rc;
}

int CdxTableIndexes::sharedRefusal() const
{
    if (m_indexes.empty() || !m_table.sharedNow())
        return 0;
    return m_table.context().setTableStateError(
        XbError::e4index, QStringLiteral("%1 is open elsewhere too (access mode 0): its index files, which "
                                         "every open holds in memory, cannot be written until it is open "
                                         "here alone")
                              .arg(m_table.path()));
}

int CdxTableIndexes::beforeWrite(XbTable&, long recNo, const char* oldRecord, const char* newRecord)
{
    if (const int rc = writeProblem())
        return rc;
    if (const int rc = beginChange())
        return rc;
    try {
        bool checkedShare = false;
        // Over the files' tags in place: a write makes no list of them.
        for (const auto& index : m_indexes)
            for (int t = 0; t < index->tagCount(); ++t) {
                CdxIndexTag* tag = &index->tag(t);
                const bool was = tag->included(oldRecord, recNo);
                const bool is = tag->included(newRecord, recNo);
                if (!was && !is)
                    continue;
                QByteArray& oldKey = m_oldKey;
                QByteArray& newKey = m_newKey;
                if (was)
                    tag->key(oldRecord, recNo, oldKey);
                else
                    oldKey.clear();
                if (is)
                    tag->key(newRecord, recNo, newKey);
                else
                    newKey.clear();
                if (was && is && oldKey == newKey)
                    continue;
                if (!checkedShare) {
                    checkedShare = true;
                    if (const int rc = sharedRefusal())
                        return abandonChange(rc);
                }
                if (was)
                    tag->tag().remove(oldKey, uint32_t(recNo));
                if (is)
                    tag->tag().insert(newKey, uint32_t(recNo));
            }
    } catch (const ArbouError& e) {
        return abandonChange(m_table.context().setError(e.number(), e.description()));
    }
    return 0;
}

int CdxTableIndexes::beforeAppend(XbTable&, long recNo, const char* newRecord)
{
    if (const int rc = writeProblem())
        return rc;
    if (const int rc = sharedRefusal())
        return rc;
    if (const int rc = beginChange())
        return rc;
    try {
        for (const auto& index : m_indexes)
            for (int t = 0; t < index->tagCount(); ++t) {
                CdxIndexTag& tag = index->tag(t);
                if (tag.included(newRecord, recNo))
                    tag.tag().insert(tag.key(newRecord, recNo), uint32_t(recNo));
            }
    } catch (const ArbouError& e) {
        return abandonChange(m_table.context().setError(e.number(), e.description()));
    }
    return 0;
}

int CdxTableIndexes::persistWrite(XbTable&)
{
    for (const auto& index : m_indexes) {
        try {
            index->file().persistChange();
        } catch (const ArbouError& e) {
            return m_table.context().setError(e.number(), e.description());
        }
    }
    return 0;
}

int CdxTableIndexes::undoWrite(XbTable&)
{
    return abandonChange(0);
}

void CdxTableIndexes::endWrite(XbTable&)
{
    for (const auto& index : m_indexes)
        index->file().endChange();
}

int CdxTableIndexes::flush(XbTable&)
{
    int rc = 0;
    for (const auto& index : m_indexes) {
        try {
            index->file().flush();
        } catch (const ArbouError& e) {
            rc = m_table.context().setError(e.number(), e.description());
        }
    }
    return rc;
}

QStringList CdxTableIndexes::recoveryFiles() const
{
    // Asked before every record write: worked out again only when the set
    // of open files changed.
    if (!m_filesKnown) {
        m_files.clear();
        for (const auto& index : m_indexes)
            if (!index->file().isReadOnly())
                m_files << QFileInfo(index->path()).absoluteFilePath();
        m_filesKnown = true;
    }
    return m_files;
}

void CdxTableIndexes::cursorClosing(XbTable& table, XbCursor& cursor)
{
    for (auto o = m_orders.begin(); o != m_orders.end();)
        o = o->first.first == &cursor ? m_orders.erase(o) : std::next(o);
}

void CdxTableIndexes::tableClosing(XbTable& table)
{
    flush(table);
    m_orders.clear();
    m_indexes.clear();
    m_filesKnown = false;
}
