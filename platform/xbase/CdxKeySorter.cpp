#include "platform/xbase/CdxKeySorter.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxNode.h"
#include "platform/xbase/XbError.h"

#include <QDir>
#include <algorithm>
#include <bit>
#include <cstring>

// A run on disk: its entries one after another, each the key's bytes
// followed by the record number (4 bytes, this machine's byte order). The
// file lives only as long as the sorter that wrote it.

namespace
{

const QString kSource = QStringLiteral("CdxKeySorter");

// Bytes of reading buffer per run during the merge, all runs together.
constexpr size_t kMergeBuffers = size_t(16) << 20;
constexpr size_t kMinRunBuffer = size_t(64) << 10;
constexpr size_t kWriteBuffer = size_t(1) << 20;

// The eight bytes of a word packed first byte highest, in key order.
uint64_t toBigEndian(uint64_t packed)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(packed);
    return packed;
}

} // namespace

CdxKeySorter::CdxKeySorter(int keyLength, uint8_t fill, bool descending, bool unique, size_t budget)
    : m_keyLength(size_t(std::max(1, keyLength))), m_fill(fill), m_descending(descending), m_unique(unique),
      m_batchEntries(std::max<size_t>(1024, budget / (m_keyLength + sizeof(Item)))),
      m_shortKey(std::max<size_t>(m_keyLength, 16)), m_lastKey(m_keyLength), m_heldKey(m_keyLength),
      m_outKey(m_keyLength)
{
}

CdxKeySorter::~CdxKeySorter() = default;

void CdxKeySorter::reserve(size_t expected)
{
    const size_t n = std::min(expected, m_batchEntries);
    m_items.reserve(n);
    m_keys.reserve(n * m_keyLength);
}

void CdxKeySorter::add(const uint8_t* key, uint32_t recno)
{
    const size_t kl = m_keyLength;
    uint64_t p = 0, p2 = 0;
    for (size_t b = 0; b < 8; ++b) {
        p = (p << 8) | (b < kl ? key[b] : 0);
        p2 = (p2 << 8) | (b + 8 < kl ? key[b + 8] : 0);
    }
    const uint32_t used = uint32_t(kl) - uint32_t(CdxNode::trailCount(key, int(kl), m_fill));
    m_items.push_back({p, p2, recno, uint32_t(m_items.size()), used});
    m_keys.insert(m_keys.end(), key, key + kl);
    ++m_added;
    if (m_items.size() >= m_batchEntries)
        spillBatch();
}

void CdxKeySorter::sortBatch()
{
    const size_t kl = m_keyLength;
    const uint8_t* keys = m_keys.data();
    auto ascending = [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (a.prefix2 != b.prefix2)
            return a.prefix2 < b.prefix2;
        if (std::max(a.used, b.used) > 16) {
            const int c =
                std::memcmp(keys + size_t(a.index) * kl + 16, keys + size_t(b.index) * kl + 16, kl - 16);
            if (c != 0)
                return c < 0;
        }
        return a.recno < b.recno;
    };
    if (m_descending)
        std::sort(m_items.begin(), m_items.end(),
                  [&](const Item& a, const Item& b) { return ascending(b, a); });
    else
        std::sort(m_items.begin(), m_items.end(), ascending);
}

void CdxKeySorter::spillBatch()
{
    if (m_items.empty())
        return;
    sortBatch();
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/arbou-keysort-XXXXXX"));
        if (!m_file->open())
            throw ArbouError(XbError::e4write, kSource,
                             QStringLiteral("cannot create a temporary file in %1 to sort index keys: %2")
                                 .arg(QDir::tempPath(), m_file->errorString()));
    }
    const size_t entry = m_keyLength + 4;
    Run run;
    run.offset = m_fileSize;
    run.remaining = m_items.size();
    std::vector<uint8_t> out;
    out.reserve(kWriteBuffer + entry);
    auto flush = [&] {
        if (!out.empty() && m_file->write(reinterpret_cast<const char*>(out.data()), qint64(out.size())) !=
                                qint64(out.size()))
            throw ArbouError(XbError::e4write, kSource,
                             QStringLiteral("%1: writing sorted index keys: %2")
                                 .arg(m_file->fileName(), m_file->errorString()));
        m_fileSize += int64_t(out.size());
        out.clear();
    };
    for (const Item& item : m_items) {
        const uint8_t* k = m_keys.data() + size_t(item.index) * m_keyLength;
        out.insert(out.end(), k, k + m_keyLength);
        uint8_t r[4];
        std::memcpy(r, &item.recno, 4);
        out.insert(out.end(), r, r + 4);
        if (out.size() >= kWriteBuffer)
            flush();
    }
    flush();
    m_runs.push_back(std::move(run));
    m_items.clear();
    m_keys.clear();
}

void CdxKeySorter::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_runs.empty()) {
        sortBatch();
        return;
    }
    spillBatch();
    // The batch's room goes back before the merge reads the runs.
    std::vector<Item>().swap(m_items);
    std::vector<uint8_t>().swap(m_keys);
    if (!m_file->flush())
        throw ArbouError(XbError::e4write, kSource,
                         QStringLiteral("%1: writing sorted index keys: %2")
                             .arg(m_file->fileName(), m_file->errorString()));
    const size_t entry = m_keyLength + 4;
    const size_t perRun = std::max(kMinRunBuffer, kMergeBuffers / m_runs.size());
    const size_t entriesPerBuffer = std::max<size_t>(1, perRun / entry);
    for (size_t i = 0; i < m_runs.size(); ++i) {
        m_runs[i].buffer.resize(entriesPerBuffer * entry);
        if (refill(m_runs[i]))
            m_heap.push_back(i);
    }
    std::make_heap(m_heap.begin(), m_heap.end(), [this](size_t a, size_t b) { return later(a, b); });
}

bool CdxKeySorter::refill(Run& run)
{
    const size_t entry = m_keyLength + 4;
    if (run.remaining == 0)
        return false;
    const size_t n = std::min(run.remaining, run.buffer.size() / entry);
    const qint64 bytes = qint64(n * entry);
    if (!m_file->seek(run.offset) || m_file->read(reinterpret_cast<char*>(run.buffer.data()), bytes) != bytes)
        throw ArbouError(XbError::e4read, kSource,
                         QStringLiteral("%1: reading sorted index keys back at offset %2: %3")
                             .arg(m_file->fileName())
                             .arg(run.offset)
                             .arg(m_file->errorString()));
    run.offset += bytes;
    run.remaining -= n;
    run.at = 0;
    run.filled = size_t(bytes);
    return true;
}

const uint8_t* CdxKeySorter::runEntry(size_t run) const
{
    return m_runs[run].buffer.data() + m_runs[run].at;
}

bool CdxKeySorter::later(size_t a, size_t b) const
{
    uint32_t ra, rb;
    std::memcpy(&ra, runEntry(a) + m_keyLength, 4);
    std::memcpy(&rb, runEntry(b) + m_keyLength, 4);
    return order(runEntry(a), ra, runEntry(b), rb) > 0;
}

int CdxKeySorter::order(const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb) const
{
    int c = std::memcmp(a, b, m_keyLength);
    if (c == 0)
        c = ra < rb ? -1 : ra > rb ? 1 : 0;
    return m_descending ? -c : c;
}

bool CdxKeySorter::nextRaw(const uint8_t*& key, uint32_t& recno)
{
    if (m_runs.empty()) {
        if (m_next >= m_items.size())
            return false;
        const Item& item = m_items[m_next++];
        recno = item.recno;
        if (item.used <= 16) {
            // The item holds every byte before the fill: the key is rebuilt
            // here rather than read from the key array, where keys in sorted
            // order are scattered (a cache miss each).
            const uint64_t words[2] = {toBigEndian(item.prefix), toBigEndian(item.prefix2)};
            std::memcpy(m_shortKey.data(), words, std::min<size_t>(m_keyLength, 16));
            if (m_keyLength > 16)
                std::memset(m_shortKey.data() + 16, m_fill, m_keyLength - 16);
            key = m_shortKey.data();
        } else {
            key = m_keys.data() + size_t(item.index) * m_keyLength;
        }
        return true;
    }
    if (m_heap.empty())
        return false;
    const auto later = [this](size_t a, size_t b) { return this->later(a, b); };
    std::pop_heap(m_heap.begin(), m_heap.end(), later);
    const size_t top = m_heap.back();
    Run& run = m_runs[top];
    const uint8_t* e = run.buffer.data() + run.at;
    std::memcpy(m_shortKey.data(), e, m_keyLength);
    std::memcpy(&recno, e + m_keyLength, 4);
    key = m_shortKey.data();
    run.at += m_keyLength + 4;
    if (run.at < run.filled || refill(run))
        std::push_heap(m_heap.begin(), m_heap.end(), later);
    else
        m_heap.pop_back();
    return true;
}

bool CdxKeySorter::next(const uint8_t*& key, uint32_t& recno)
{
    if (!m_finished)
        finish();
    if (!m_unique)
        return nextRaw(key, recno);
    const uint8_t* k;
    uint32_t r;
    if (!m_descending) {
        // The first of each key's group: its lowest record number.
        while (nextRaw(k, r)) {
            if (m_haveLast && std::memcmp(k, m_lastKey.data(), m_keyLength) == 0)
                continue;
            std::memcpy(m_lastKey.data(), k, m_keyLength);
            m_haveLast = true;
            key = m_lastKey.data();
            recno = r;
            return true;
        }
        return false;
    }
    // Descending, a group ends on its lowest record number: each entry is
    // held back until the next one shows a new key.
    while (nextRaw(k, r)) {
        if (m_haveHeld && std::memcmp(k, m_heldKey.data(), m_keyLength) != 0) {
            std::swap(m_outKey, m_heldKey);
            const uint32_t out = m_heldRecno;
            std::memcpy(m_heldKey.data(), k, m_keyLength);
            m_heldRecno = r;
            key = m_outKey.data();
            recno = out;
            return true;
        }
        std::memcpy(m_heldKey.data(), k, m_keyLength);
        m_heldRecno = r;
        m_haveHeld = true;
    }
    if (!m_haveHeld)
        return false;
    m_haveHeld = false;
    std::swap(m_outKey, m_heldKey);
    key = m_outKey.data();
    recno = m_heldRecno;
    return true;
}
