#include "platform/xbase/XbReadAhead.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbTable.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{

// Bytes every store of the process holds together.
std::atomic<qint64> g_heldBytes{0};

} // namespace

XbReadAhead::Limits& XbReadAhead::limits()
{
    static Limits current;
    return current;
}

XbReadAhead::XbReadAhead(XbTable& table) : m_table(table) {}

XbReadAhead::~XbReadAhead()
{
    release();
}

void XbReadAhead::release()
{
    g_heldBytes -= m_held;
    m_held = 0;
}

const char* XbReadAhead::find(long recNo)
{
    long slot = -1;
    if (m_next < m_walk.size() && m_walk[m_next].first == recNo) {
        // The walk goes on as the window was found: no search.
        slot = m_walk[m_next++].second;
    } else {
        const auto it = std::lower_bound(m_recNos.begin(), m_recNos.end(), recNo);
        if (it != m_recNos.end() && *it == recNo)
            slot = long(it - m_recNos.begin());
    }
    if (slot < 0)
        return nullptr;
    ++m_served;
    ++m_hits;
    const qint64 length = m_table.recordLength();
    // The store is larger than the processor's caches and its records lie
    // in file order, not the walk's: the processor fetches a record some
    // steps before the walk comes to it.
    constexpr size_t kPrefetchDistance = 8;
    if (m_next + kPrefetchDistance < m_walk.size()) {
        const long ahead = m_walk[m_next + kPrefetchDistance].second;
        if (ahead >= 0) {
            const char* record = m_records.get() + ahead * length;
            for (qint64 at = 0; at < length; at += 64)
                __builtin_prefetch(record + at);
        }
    }
    return m_records.get() + slot * length;
}

bool XbReadAhead::wantsFill()
{
    if (m_quiet > 0) {
        --m_quiet;
        return false;
    }
    if (m_recNos.empty())
        return true;
    // A record the window does not hold: the walk has passed its end, or a
    // record came into the order since (a key changed, a record appended),
    // which a plain read serves.
    ++m_misses;
    if (m_served * 2 < long(m_recNos.size()) && m_misses < 16)
        return false;
    if (m_served * 4 < long(m_recNos.size())) {
        // The moves did not follow the window (seeks here and there): wait
        // longer each time before reading ahead again, from a small window.
        m_backoff = std::clamp<long>(m_backoff * 2, 64, 1 << 20);
        m_quiet = m_backoff;
        clear();
        return false;
    }
    m_backoff = 0;
    return true;
}

long XbReadAhead::nextWindow() const
{
    const Limits& l = limits();
    const qint64 others = g_heldBytes.load() - m_held;
    const qint64 room = std::min(l.storeBytes, l.totalBytes - others);
    const long most = long(std::max<qint64>(0, room) / m_table.recordLength());
    const long window = std::min(m_window == 0 ? l.firstWindow : m_window * 2, most);
    return window < 16 ? 0 : window;
}

void XbReadAhead::fill(std::vector<long>& recNos)
{
    const long window = nextWindow();
    m_recNos.clear();
    m_walk.clear();
    m_next = 0;
    m_served = 0;
    m_misses = 0;
    if (window == 0 || recNos.empty())
        return;
    if (long(recNos.size()) > window)
        recNos.resize(size_t(window));
    m_window = window;
    ++m_fills;
    // The window in walk order, and in file order (record number, place in
    // the walk).
    const size_t walked = recNos.size();
    std::vector<std::pair<long, long>>& byRecNo = m_byRecNo;
    byRecNo.resize(walked);
    for (size_t i = 0; i < walked; ++i)
        byRecNo[i] = {recNos[i], long(i)};
    std::sort(byRecNo.begin(), byRecNo.end());
    recNos.clear();
    for (const auto& entry : byRecNo) {
        if (recNos.empty() || recNos.back() != entry.first)
            recNos.push_back(entry.first);
    }

    const Limits& l = limits();
    const qint64 length = m_table.recordLength();
    const size_t n = recNos.size();
    // Room for the window, kept for the next fill (it is counted against
    // the budget) and not cleared: every byte the walk is served is copied
    // in first.
    if (m_recordRoom < n * size_t(length)) {
        m_records.reset();
        m_records.reset(new char[n * size_t(length)]);
        m_recordRoom = n * size_t(length);
    }
    m_recNos.reserve(n);
    // The window is only a guess at what the walk wants: a failure here is
    // left for the walk's own read to meet and report.
    XbContext& context = m_table.context();
    const int oldError = context.errorCode();
    const QString oldDetail = context.errorDetail();
    // Read in spans (or copied from a mapping where the limits ask for it).
    // The spans pass the page cache by: a window covers the whole table,
    // which the cache cannot hold, and its chunks would only push out others.
    size_t kept =
        l.mapFile ? size_t(std::max<long>(0, m_table.readRecordsMapped(recNos, m_records.get()))) : 0;
    m_recNos.assign(recNos.begin(), recNos.begin() + qsizetype(kept));
    for (size_t i = kept; i < n;) {
        // A span of records close enough to read with one call.
        size_t j = i;
        while (j + 1 < n && (recNos[j + 1] - recNos[j] - 1) * length <= l.gapBytes &&
               (recNos[j + 1] - recNos[i] + 1) * length <= l.spanBytes)
            ++j;
        const long first = recNos[i];
        const long count = recNos[j] - first + 1;
        char* out = m_records.get() + kept * size_t(length);
        long got = 0;
        if (count == 1) {
            got = m_table.readRecords(first, 1, out, true);
            if (got == 1)
                m_recNos.push_back(first), ++kept;
        } else {
            if (m_span.size() < size_t(count * length))
                m_span.resize(size_t(count * length));
            got = m_table.readRecords(first, count, m_span.data(), true);
            for (size_t k = i; k <= j && recNos[k] - first < got; ++k) {
                memcpy(m_records.get() + kept * size_t(length), m_span.data() + (recNos[k] - first) * length,
                       size_t(length));
                m_recNos.push_back(recNos[k]);
                ++kept;
            }
        }
        if (got < count) {
            context.setError(oldError, oldDetail);
            break;
        }
        i = j + 1;
    }
    // Where each step of the walk finds its record.
    m_walk.resize(walked);
    m_next = 0;
    long slot = -1;
    for (size_t k = 0; k < walked; ++k) {
        if (k == 0 || byRecNo[k].first != byRecNo[k - 1].first)
            ++slot;
        m_walk[size_t(byRecNo[k].second)] = {byRecNo[k].first, slot < long(kept) ? slot : -1};
    }
    const qint64 held = qint64(m_recordRoom + m_span.capacity() +
                               (m_walk.capacity() + m_byRecNo.capacity()) * sizeof(m_walk[0]) +
                               m_recNos.capacity() * sizeof(long));
    g_heldBytes += held - m_held;
    m_held = held;
}

void XbReadAhead::written(long recNo, const char* record)
{
    const auto it = std::lower_bound(m_recNos.begin(), m_recNos.end(), recNo);
    if (it != m_recNos.end() && *it == recNo)
        memcpy(m_records.get() + (it - m_recNos.begin()) * m_table.recordLength(), record,
               size_t(m_table.recordLength()));
}

void XbReadAhead::clear()
{
    std::vector<long>().swap(m_recNos);
    std::vector<std::pair<long, long>>().swap(m_walk);
    m_next = 0;
    m_records.reset();
    m_recordRoom = 0;
    std::vector<std::pair<long, long>>().swap(m_byRecNo);
    std::vector<char>().swap(m_span);
    release();
    m_window = 0;
    m_served = 0;
    m_misses = 0;
}
