#include "platform/xbase/XbReadAhead.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbMemoFile.h"
#include "platform/xbase/XbTable.h"

#include <QString>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{

// Bytes every store of the process holds together.
std::atomic<qint64> g_heldBytes{0};
// Bytes read past the last memo block of a span, for its memo: most memos
// are short; one that runs past is read as before.
constexpr qint64 kMemoTailBytes = 1024;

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
    m_memos.clear();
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
    // Read in spans, past the page cache: a window covers the whole table,
    // which the cache cannot hold, and its chunks would only push out others.
    size_t kept = 0;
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
    fillMemos();
    const qint64 held = qint64(
        m_recordRoom + m_span.capacity() + m_memoBytes.capacity() + m_memos.capacity() * sizeof(MemoCopy) +
        (m_walk.capacity() + m_byRecNo.capacity()) * sizeof(m_walk[0]) + m_recNos.capacity() * sizeof(long));
    g_heldBytes += held - m_held;
    m_held = held;
}

void XbReadAhead::fillMemos()
{
    m_memos.clear();
    m_memoBytes.clear();
    const bool asked = m_memoAsked;
    m_memoAsked = false;
    XbMemoFile* memo = m_table.memoFile();
    if (!asked || !memo || m_recNos.empty())
        return;
    std::vector<int> fields;
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        if (m_table.field(i).isMemo())
            fields.push_back(i);
    }
    if (fields.empty())
        return;
    const qint64 length = m_table.recordLength();
    const qint64 blockSize = memo->blockSize();
    std::vector<quint32> blocks;
    for (size_t r = 0; r < m_recNos.size(); ++r) {
        const char* record = m_records.get() + r * size_t(length);
        for (const int field : fields) {
            const qint64 block = XbTable::memoBlock(m_table.field(field), record);
            // Blocks inside the header are damage, for the walk's own read.
            if (block > 0 && block <= qint64(0xFFFFFFFFu) && block * blockSize >= XbFptLayout::kHeaderSize)
                blocks.push_back(quint32(block));
        }
    }
    if (blocks.empty())
        return;
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    m_memoGeneration = memo->generation();
    const Limits& l = limits();
    // The memos take at most as much room again as the records.
    const qint64 room = l.storeBytes;
    m_memos.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size();) {
        size_t j = i;
        while (j + 1 < blocks.size() &&
               (qint64(blocks[j + 1]) - qint64(blocks[j])) * blockSize - kMemoTailBytes <= l.gapBytes &&
               (qint64(blocks[j + 1]) - qint64(blocks[i])) * blockSize + kMemoTailBytes <= l.spanBytes)
            ++j;
        const qint64 first = qint64(blocks[i]) * blockSize;
        const qint64 want = (qint64(blocks[j]) - qint64(blocks[i])) * blockSize + kMemoTailBytes;
        if (m_span.size() < size_t(want))
            m_span.resize(size_t(want));
        const qint64 got = memo->readRaw(first, m_span.data(), want);
        if (got <= 0)
            break; // left for the walk's own reads to meet and report
        for (size_t k = i; k <= j; ++k) {
            const qint64 at = (qint64(blocks[k]) - qint64(blocks[i])) * blockSize;
            if (at + XbFptLayout::kBlockHeaderSize > got)
                break;
            const qint64 size = qFromBigEndian<quint32>(m_span.data() + at + 4);
            if (at + XbFptLayout::kBlockHeaderSize + size > got)
                continue;
            if (qint64(m_memoBytes.size()) + size > room)
                return;
            const char* bytes = m_span.data() + at + XbFptLayout::kBlockHeaderSize;
            m_memos.push_back({blocks[k], qint64(m_memoBytes.size()), size});
            m_memoBytes.insert(m_memoBytes.end(), bytes, bytes + size);
        }
        i = j + 1;
    }
}

const char* XbReadAhead::findMemo(quint32 block, qint64& length)
{
    m_memoAsked = true;
    if (m_memos.empty())
        return nullptr;
    const XbMemoFile* memo = m_table.memoFile();
    if (!memo || memo->generation() != m_memoGeneration)
        return nullptr;
    const auto it = std::lower_bound(m_memos.begin(), m_memos.end(), block,
                                     [](const MemoCopy& copy, quint32 b) { return copy.block < b; });
    if (it == m_memos.end() || it->block != block)
        return nullptr;
    length = it->length;
    ++m_memoHits;
    return m_memoBytes.data() + it->at;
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
    std::vector<MemoCopy>().swap(m_memos);
    std::vector<char>().swap(m_memoBytes);
    release();
    m_window = 0;
    m_served = 0;
    m_misses = 0;
}
