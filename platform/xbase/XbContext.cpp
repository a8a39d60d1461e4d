#include "platform/xbase/XbContext.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbFailure.h"
#include "platform/xbase/XbGroupMarker.h"
#include "platform/xbase/XbTable.h"

#include <QDir>
#include <algorithm>

namespace
{
std::vector<XbContext*>& liveContexts()
{
    static std::vector<XbContext*> contexts;
    return contexts;
}
} // namespace

XbContext::XbContext()
{
    liveContexts().push_back(this);
    CdxEngine::install(*this);
}

XbContext::~XbContext()
{
    closeAll();
    auto& live = liveContexts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

const std::vector<XbContext*>& XbContext::live()
{
    return liveContexts();
}

XbContext* XbContext::latest()
{
    auto& live = liveContexts();
    return live.empty() ? nullptr : live.back();
}

int XbContext::setError(int code, const QString& detail)
{
    m_errorCode = code;
    m_errorDetail = code == 0 ? QString() : detail;
    m_errorFromTableState = false;
    m_errorFromCollation = false;
    // What the system said about the write that failed, unless the detail
    // says it already (errors of other kinds leave it for their own).
    const bool fromWriting = code == XbError::e4write || code == XbError::e4close ||
                             code == XbError::e4create || code == XbError::e4append ||
                             code == CdxFile::kErrorWrite;
    if (code == 0 || fromWriting) {
        const XbFailure::Failure failure = XbFailure::take();
        if (code != 0 && !failure.reason.isEmpty() && !m_errorDetail.contains(failure.reason)) {
            const QString file = QDir::toNativeSeparators(failure.path);
            m_errorDetail += (m_errorDetail.isEmpty() ? QString() : QStringLiteral(" ")) +
                             QStringLiteral("(") +
                             (m_errorDetail.contains(failure.path) || m_errorDetail.contains(file)
                                  ? QString()
                                  : file + QStringLiteral(": ")) +
                             failure.reason + QLatin1Char(')');
        }
    }
    return code;
}

int XbContext::setCollationError(int code, const QString& detail)
{
    setError(code, detail);
    m_errorFromCollation = code != 0;
    return code;
}

int XbContext::setTableStateError(int code, const QString& detail)
{
    setError(code, detail);
    m_errorFromTableState = code != 0;
    return code;
}

void XbContext::failOpen(XbCursor* cursor, int rc)
{
    // The cursor's close may set errors of its own: the open's stays, and
    // with it what kind of index error it is.
    const int code = m_errorCode != 0 ? m_errorCode : rc;
    const QString keep = m_errorDetail;
    const bool fromState = m_errorFromTableState;
    const bool fromCollation = m_errorFromCollation;
    closeCursor(cursor);
    if (fromState)
        setTableStateError(code, keep);
    else if (fromCollation)
        setCollationError(code, keep);
    else
        setError(code, keep);
}

XbCursor* XbContext::openTable(const QString& path)
{
    // Record groups a stopped run left unfinished go before anything reads
    // or rebuilds what they touched.
    if (XbGroupMarker::repairBeforeOpen(*this, path) != 0)
        return nullptr;
    int error = 0;
    QString detail;
    bool fromTableState = false;
    std::unique_ptr<XbTable> table = XbTable::open(*this, path, error, detail, fromTableState);
    if (!table) {
        if (fromTableState)
            setTableStateError(error, detail);
        else
            setError(error, detail);
        return nullptr;
    }
    XbTable& ref = *table;
    m_tables.push_back(std::move(table));
    m_cursors.push_back(std::make_unique<XbCursor>(*this, ref));
    XbCursor* cursor = m_cursors.back().get();
    if (ref.recoveryPending()) {
        const int rc =
            indexRecoverer
                ? indexRecoverer(*cursor)
                : setTableStateError(XbError::e4index, QStringLiteral("%1 was left mid-write by a program "
                                                                      "that stopped and no index layer can "
                                                                      "rebuild its indexes")
                                                           .arg(ref.path()));
        if (rc < 0) {
            failOpen(cursor, rc);
            return nullptr;
        }
    }
    if (autoOpen && productionIndexOpener) {
        const int rc = productionIndexOpener(*cursor);
        if (rc < 0) {
            failOpen(cursor, rc);
            return nullptr;
        }
    }
    return cursor;
}

XbCursor* XbContext::openClone(XbCursor& original)
{
    m_cursors.push_back(std::make_unique<XbCursor>(*this, original.table()));
    return m_cursors.back().get();
}

XbCursor* XbContext::createTable(const QString& path, const std::vector<XbTable::FieldSpec>& fields)
{
    int error = 0;
    QString detail;
    std::unique_ptr<XbTable> table = XbTable::create(*this, path, fields, safety == 0, error, detail);
    if (!table) {
        setError(error, detail);
        return nullptr;
    }
    XbTable& ref = *table;
    m_tables.push_back(std::move(table));
    m_cursors.push_back(std::make_unique<XbCursor>(*this, ref));
    return m_cursors.back().get();
}

bool XbContext::owns(const XbCursor* cursor) const
{
    return std::any_of(m_cursors.begin(), m_cursors.end(),
                       [cursor](const auto& owned) { return owned.get() == cursor; });
}

XbCursor* XbContext::findAlias(const QByteArray& alias) const
{
    for (const auto& cursor : m_cursors) {
        if (cursor->alias().compare(alias, Qt::CaseInsensitive) == 0)
            return cursor.get();
    }
    return nullptr;
}

int XbContext::closeCursor(XbCursor* cursor)
{
    auto it = std::find_if(m_cursors.begin(), m_cursors.end(),
                           [cursor](const auto& owned) { return owned.get() == cursor; });
    if (it == m_cursors.end())
        return setError(XbError::e4parm, QStringLiteral("closing a table that is not open"));
    const long changedRecord = cursor->isChanged() ? cursor->recNo() : 0;
    int result = cursor->flushRecord();
    if (result != 0 && changedRecord > 0) {
        // The handle goes away whatever happens, so its change goes with it.
        setError(m_errorCode != 0 ? m_errorCode : result,
                 m_errorDetail +
                     QStringLiteral("; closing %1: the change to record %2 was not written and is lost")
                         .arg(cursor->table().path())
                         .arg(changedRecord));
    }
    XbTable* table = &cursor->table();
    m_cursors.erase(it);
    if (table->cursors().empty()) {
        // A group marker goes before its tables: each group it declared is
        // on file by now, or was left unfinished for the next open.
        m_groupMarkers.erase(std::remove_if(m_groupMarkers.begin(), m_groupMarkers.end(),
                                            [table](const auto& marker) { return marker->names(*table); }),
                             m_groupMarkers.end());
        const int rc = table->close();
        if (result == 0)
            result = rc;
        m_tables.erase(std::remove_if(m_tables.begin(), m_tables.end(),
                                      [table](const auto& owned) { return owned.get() == table; }),
                       m_tables.end());
    }
    return result;
}

XbGroupMarker& XbContext::groupMarkerFor(const XbTable& first)
{
    if (XbGroupMarker* marker = findGroupMarker(first))
        return *marker;
    m_groupMarkers.push_back(std::make_unique<XbGroupMarker>(first));
    return *m_groupMarkers.back();
}

XbGroupMarker* XbContext::findGroupMarker(const XbTable& first) const
{
    for (const auto& marker : m_groupMarkers)
        if (&marker->first() == &first)
            return marker.get();
    return nullptr;
}

int XbContext::closeAll()
{
    int result = 0;
    while (!m_cursors.empty()) {
        const int rc = closeCursor(m_cursors.back().get());
        if (result == 0)
            result = rc;
    }
    return result;
}
