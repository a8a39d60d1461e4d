#include "platform/xbase/CdxFile.h"

#include "core/ArbouError.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

using namespace CdxLayout;

namespace
{

const QString kSource = QStringLiteral("CdxFile");

constexpr uint8_t kDirectoryOptions = kOptionCompact | kOptionCompound | kOptionDirectory;
constexpr uint8_t kTagOptions = kOptionCompact | kOptionCompound;

void writeHeader(uint8_t* h, uint32_t root, int keyLength, uint8_t options, bool descending,
                 const QByteArray& keyExpression, const QByteArray& forExpression)
{
    std::memset(h, 0, kTagHeaderSize);
    putU32(h + kHeaderRoot, root);
    putU32(h + kHeaderFreeList, kNoPage);
    putU16(h + kHeaderKeyLength, uint16_t(keyLength));
    h[kHeaderOptions] = options;
    h[kHeaderSignature] = kSignature;
    putU16(h + kHeaderDescending, descending ? 1 : 0);
    const int keyLen = int(keyExpression.size()) + 1;
    const int forLen = int(forExpression.size()) + 1;
    putU16(h + kHeaderReserved508, 0);
    putU16(h + kHeaderKeyExprLength, uint16_t(keyLen));
    putU16(h + kHeaderExpressionTotal, uint16_t(keyLen + forLen));
    putU16(h + kHeaderForLength, uint16_t(forLen));
    std::memcpy(h + kHeaderPool, keyExpression.constData(), size_t(keyExpression.size()));
    std::memcpy(h + kHeaderPool + keyLen, forExpression.constData(), size_t(forExpression.size()));
}

QByteArray directoryKey(const QByteArray& name)
{
    QByteArray key = name.toUpper().left(kTagNameLength);
    key.append(QByteArray(kTagNameLength - key.size(), ' '));
    return key;
}

} // namespace

CdxFile::CdxFile(const QString& path) : m_path(path) {}

CdxFile::~CdxFile()
{
    try {
        flush();
    } catch (const ArbouError&) {
    }
}

std::unique_ptr<CdxFile> CdxFile::open(const QString& path, bool readOnly, bool onDemand)
{
    if (onDemand) {
        std::unique_ptr<CdxFile> cdx(new CdxFile(path));
        const XbFile::Result result = cdx->m_in.open(path, XbFile::Access::ReadOnly, 0);
        if (result != XbFile::Ok)
            throw ArbouError(kErrorOpen, kSource, QStringLiteral("Cannot open index file %1").arg(path));
        const qint64 size = cdx->m_in.size();
        if (size > qint64(0xFFFFFE00u))
            throw ArbouError(
                kErrorIndex, kSource,
                QStringLiteral("Index file %1 is damaged: impossible size %2").arg(path).arg(size));
        cdx->m_readOnly = readOnly;
        if (readOnly)
            cdx->m_readOnlyReason = QStringLiteral("opened read-only");
        cdx->m_onDemand = true;
        cdx->load(nullptr, size_t(size));
        cdx->m_diskSize = size;
        return cdx;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArbouError(kErrorOpen, kSource,
                         QStringLiteral("Cannot open index file %1: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    if (size > qint64(0xFFFFFE00u))
        throw ArbouError(kErrorIndex, kSource,
                         QStringLiteral("Index file %1 is damaged: impossible size %2").arg(path).arg(size));
    const QByteArray data = file.read(size);
    if (data.size() != size)
        throw ArbouError(kErrorRead, kSource,
                         QStringLiteral("Cannot read index file %1: %2").arg(path, file.errorString()));
    std::unique_ptr<CdxFile> cdx(new CdxFile(path));
    cdx->m_readOnly = readOnly;
    if (readOnly)
        cdx->m_readOnlyReason = QStringLiteral("opened read-only");
    cdx->load(data.constData(), size_t(data.size()));
    cdx->m_diskSize = size;
    return cdx;
}

std::unique_ptr<CdxFile> CdxFile::openBytes(const QByteArray& data, const QString& name)
{
    std::unique_ptr<CdxFile> cdx(new CdxFile(name));
    cdx->m_memoryOnly = true;
    cdx->load(data.constData(), size_t(data.size()));
    return cdx;
}

void CdxFile::load(const char* data, size_t size)
{
    if (size < kTagHeaderSize + kPageSize || size > 0xFFFFFE00u)
        throw ArbouError(
            kErrorIndex, kSource,
            QStringLiteral("Index file %1 is damaged: impossible size %2").arg(m_path).arg(size));
    const size_t padded = (size + kPageSize - 1) / kPageSize * kPageSize;
    m_size = uint32_t(padded);
    m_pages.clear();
    m_pages.resize(padded / kPageSize);
    if (data) {
        for (size_t p = 0; p < m_pages.size(); ++p) {
            uint8_t* bytes = newPage(uint32_t(p));
            std::memcpy(bytes, data + p * kPageSize, std::min<size_t>(kPageSize, size - p * kPageSize));
        }
    }
    m_dirty.assign(padded / kPageSize, false);
    loadDirectory();
}

uint8_t* CdxFile::newPage(uint32_t index) const
{
    m_pages[index].reset(new uint8_t[kPageSize]());
    ++m_pagesHeld;
    return m_pages[index].get();
}

uint8_t* CdxFile::page(uint32_t offset) const
{
    const uint32_t index = offset / kPageSize;
    if (uint8_t* held = m_pages[index].get())
        return held;
    uint8_t* bytes = newPage(index);
    // Past the end of the file on disk a page reads as zeros, as it did
    // when the whole file was read.
    if (m_in.readAt(qint64(offset), reinterpret_cast<char*>(bytes), kPageSize) < 0)
        corrupt(offset, QStringLiteral("page cannot be read"));
    m_readOrder.push_back(index);
    forgetPages();
    return bytes;
}

void CdxFile::forgetPages() const
{
    // Unchanged pages read longest ago go first; a changed page stays until
    // it is written (and may go once it is).
    if (m_pagesHeld <= s_pagesKept)
        return;
    const size_t end = m_readOrder.size();
    while (m_pagesHeld > s_pagesKept / 2 && m_readOrderStart + s_pagesKept / 4 < end) {
        const uint32_t index = m_readOrder[m_readOrderStart++];
        if (index < m_pages.size() && m_pages[index] && !m_dirty[index]) {
            m_pages[index].reset();
            --m_pagesHeld;
        }
    }
    if (m_readOrderStart > m_readOrder.size() / 2) {
        m_readOrder.erase(m_readOrder.begin(), m_readOrder.begin() + ptrdiff_t(m_readOrderStart));
        m_readOrderStart = 0;
    }
}

std::unique_ptr<CdxFile> CdxFile::create(const QString& path)
{
    std::unique_ptr<CdxFile> cdx(new CdxFile(path));
    cdx->m_isNew = true;
    cdx->m_size = kTagHeaderSize + kPageSize;
    cdx->m_pages.resize(cdx->m_size / kPageSize);
    for (uint32_t p = 0; p < cdx->m_pages.size(); ++p)
        cdx->newPage(p);
    cdx->m_dirty.assign(cdx->m_size / kPageSize, false);
    cdx->markDirty(0, cdx->m_size);
    uint8_t header[kTagHeaderSize];
    writeHeader(header, kTagHeaderSize, kTagNameLength, kDirectoryOptions, false, {}, {});
    std::memcpy(cdx->m_pages[0].get(), header, kPageSize);
    std::memcpy(cdx->m_pages[1].get(), header + kPageSize, kPageSize);
    CdxNode root(kTagNameLength);
    root.offset = kTagHeaderSize;
    root.attributes = kAttrRoot | kAttrLeaf;
    root.encode(cdx->m_pages[2].get(), ' ');
    cdx->m_directory = std::make_unique<CdxTag>(*cdx, 0, QByteArray());
    return cdx;
}

void CdxFile::loadDirectory()
{
    m_directory = std::make_unique<CdxTag>(*this, 0, QByteArray());
    CdxTag::Position pos;
    std::vector<uint32_t> offsets;
    for (bool ok = m_directory->first(pos); ok; ok = m_directory->next(pos)) {
        const uint32_t offset = pos.leaf.recno(pos.index);
        const QByteArray name =
            QByteArray(reinterpret_cast<const char*>(pos.leaf.key(pos.index)), m_directory->keyLength())
                .replace('\0', ' ')
                .trimmed();
        if (offset < kTagHeaderSize || offset % kPageSize != 0 || uint64_t(offset) + kTagHeaderSize > m_size)
            corrupt(pos.leaf.offset,
                    QStringLiteral("tag %1 has its header outside the file").arg(QString::fromLatin1(name)));
        if (std::find(offsets.begin(), offsets.end(), offset) != offsets.end())
            corrupt(pos.leaf.offset, QStringLiteral("two tags share one header"));
        offsets.push_back(offset);
        m_tags.push_back(std::make_unique<CdxTag>(*this, offset, name));
    }
    std::sort(m_tags.begin(), m_tags.end(),
              [](const auto& a, const auto& b) { return a->headerOffset() < b->headerOffset(); });
    for (const auto& tag : m_tags) {
        if (!tag->hasMachineCollation() && !m_readOnly) {
            m_readOnly = true;
            m_collationRefused = true;
            m_readOnlyReason =
                QStringLiteral("tag %1 uses the collating sequence %2")
                    .arg(QString::fromLatin1(tag->name()), QString::fromLatin1(tag->collation()));
        }
    }
}

CdxTag* CdxFile::findTag(const QByteArray& name) const
{
    const QByteArray wanted = name.trimmed().toUpper();
    for (const auto& tag : m_tags)
        if (tag->name().toUpper() == wanted)
            return tag.get();
    return nullptr;
}

CdxTag& CdxFile::addTag(const CdxTagSpec& def)
{
    checkWritable();
    const QByteArray name = def.name.trimmed().toUpper();
    if (name.isEmpty() || name.size() > kTagNameLength)
        throw ArbouError(
            kErrorTagName, kSource,
            QStringLiteral("Tag name \"%1\" is not 1 to 10 characters").arg(QString::fromLatin1(def.name)));
    if (findTag(name))
        throw ArbouError(
            kErrorTagName, kSource,
            QStringLiteral("Tag %1 already exists in %2").arg(QString::fromLatin1(name), m_path));
    if (def.keyLength < 1 || def.keyLength > kMaxKeyLength)
        throw ArbouError(kErrorIndex, kSource,
                         QStringLiteral("Tag %1: key length %2 is not 1 to 240")
                             .arg(QString::fromLatin1(name))
                             .arg(def.keyLength));
    if (def.keyExpression.size() + def.forExpression.size() + 2 > kHeaderPoolSize)
        throw ArbouError(kErrorIndex, kSource,
                         QStringLiteral("Tag %1: expressions too long").arg(QString::fromLatin1(name)));
    const uint32_t header = appendPages(3);
    const uint32_t root = header + kTagHeaderSize;
    uint8_t options = kTagOptions;
    if (def.unique)
        options |= kOptionUnique;
    if (!def.forExpression.isEmpty())
        options |= kOptionFor;
    uint8_t bytes[kTagHeaderSize];
    writeHeader(bytes, root, def.keyLength, options, def.descending, def.keyExpression, def.forExpression);
    std::memcpy(writablePage(header), bytes, kPageSize);
    std::memcpy(writablePage(header + kPageSize), bytes + kPageSize, kPageSize);
    CdxNode leaf(def.keyLength);
    leaf.offset = root;
    leaf.attributes = kAttrRoot | kAttrLeaf;
    leaf.encode(writablePage(root), uint8_t(CdxKey::fillByte(def.keyType)));
    m_directory->insert(directoryKey(name), header);
    auto tag = std::make_unique<CdxTag>(*this, header, name);
    tag->setKeyType(def.keyType);
    m_tags.push_back(std::move(tag));
    return *m_tags.back();
}

void CdxFile::resetTrees()
{
    checkWritable();
    // Every tree page is freed: no leaf a tag keeps is written any more.
    if (m_directory)
        m_directory->forgetKept(false);
    for (const auto& tag : m_tags)
        tag->forgetKept(false);
    // The tag headers are all that is kept: they must lie apart from each
    // other and from the directory header.
    std::vector<uint32_t> headers;
    for (const auto& tag : m_tags)
        headers.push_back(tag->headerOffset());
    std::sort(headers.begin(), headers.end());
    uint32_t end = kTagHeaderSize;
    for (uint32_t header : headers) {
        if (header < end || uint64_t(header) + kTagHeaderSize > m_size)
            corrupt(header, QStringLiteral("tag headers overlap; the index cannot be rebuilt, only created anew"));
        end = header + kTagHeaderSize;
    }
    std::vector<bool> kept(m_size / kPageSize, false);
    kept[0] = kept[1] = true;
    for (uint32_t header : headers)
        kept[header / kPageSize] = kept[header / kPageSize + 1] = true;
    // Every other page goes to a new free list, the highest first so that
    // the builds take them from the start of the file on.
    putU32(writablePage(0) + kHeaderFreeList, kNoPage);
    for (size_t page = kept.size(); page-- > 0;)
        if (!kept[page])
            releasePage(uint32_t(page * kPageSize));
    m_directory->forgetTree();
    for (const auto& tag : m_tags)
        tag->forgetTree();
    // The directory is rebuilt from the tags' names and header offsets.
    std::vector<uint8_t> names;
    std::vector<uint32_t> offsets;
    for (const auto& tag : m_tags) {
        const QByteArray key = directoryKey(tag->name());
        names.insert(names.end(), key.begin(), key.end());
        offsets.push_back(tag->headerOffset());
    }
    m_directory->build(names.data(), offsets.data(), offsets.size());
}

// ---------------------------------------------------------------- pages

void CdxFile::corrupt(uint32_t offset, const QString& what) const
{
    throw ArbouError(
        kErrorIndex, kSource,
        QStringLiteral("Index file %1 is damaged at offset %2: %3").arg(m_path).arg(offset).arg(what));
}

void CdxFile::checkWritable() const
{
    if (m_readOnly)
        throw ArbouError(kErrorIndex, kSource,
                         QStringLiteral("Index file %1 cannot be written: %2").arg(m_path, m_readOnlyReason));
}

const uint8_t* CdxFile::readPage(uint32_t offset, const char* what) const
{
    if (offset < kTagHeaderSize || offset % kPageSize != 0 || uint64_t(offset) + kPageSize > m_size)
        corrupt(offset,
                QStringLiteral("pointer to a %1 outside the file or not on a page").arg(QLatin1String(what)));
    return page(offset);
}

const uint8_t* CdxFile::readHeader(uint32_t offset) const
{
    if (offset % kPageSize != 0 || uint64_t(offset) + kTagHeaderSize > m_size)
        corrupt(offset, QStringLiteral("tag header outside the file"));
    std::memcpy(m_header, page(offset), kPageSize);
    std::memcpy(m_header + kPageSize, page(offset + kPageSize), kPageSize);
    return m_header;
}

uint8_t* CdxFile::writablePage(uint32_t offset)
{
    if (offset % kPageSize != 0 || uint64_t(offset) + kPageSize > m_size)
        corrupt(offset, QStringLiteral("write outside the file"));
    keepPage(offset);
    markDirty(offset, kPageSize);
    return page(offset);
}

void CdxFile::markChanged(uint32_t offset)
{
    if (offset % kPageSize != 0 || uint64_t(offset) + kPageSize > m_size)
        corrupt(offset, QStringLiteral("write outside the file"));
    if (!m_dirty[offset / kPageSize])
        markDirty(offset, kPageSize);
}

void CdxFile::markDirty(uint32_t offset, uint32_t length)
{
    for (uint32_t p = offset / kPageSize;
         p < (offset + length + kPageSize - 1) / kPageSize && p < m_dirty.size(); ++p) {
        if (!m_dirty[p]) {
            m_dirty[p] = true;
            m_dirtyList.push_back(p);
        }
    }
    m_anyDirty = true;
}

void CdxFile::clearDirty()
{
    for (uint32_t p : m_dirtyList)
        if (p < m_dirty.size())
            m_dirty[p] = false;
    // A list grown far past the bound (a tag built whole marks every page)
    // gives its memory back rather than keeping it for the rest of the open.
    if (m_dirtyList.capacity() > size_t(4) * deferredPages())
        std::vector<uint32_t>().swap(m_dirtyList);
    else
        m_dirtyList.clear();
    m_anyDirty = false;
}

uint32_t CdxFile::appendPages(int count)
{
    const uint32_t offset = m_size;
    if (uint64_t(offset) + uint64_t(count) * kPageSize > 0xFFFFFE00ull)
        throw ArbouError(kErrorWrite, kSource, QStringLiteral("Index file %1 is full").arg(m_path));
    m_size += uint32_t(count) * kPageSize;
    m_pages.resize(m_size / kPageSize);
    for (uint32_t p = offset / kPageSize; p < m_size / kPageSize; ++p)
        newPage(p);
    m_dirty.resize(m_size / kPageSize, false);
    markDirty(offset, uint32_t(count) * kPageSize);
    return offset;
}

uint32_t CdxFile::allocatePage()
{
    keepPage(0);
    const uint32_t head = getU32(page(0) + kHeaderFreeList);
    // A free list that leads anywhere odd is dropped rather than trusted.
    if (head != kNoPage && head != 0) {
        if (head >= kTagHeaderSize && head % kPageSize == 0 && uint64_t(head) + kPageSize <= m_size &&
            getU16(page(head) + kNodeAttributes) == kAttrFree) {
            const uint32_t next = getU32(page(head) + kNodeLeft);
            putU32(page(0) + kHeaderFreeList, next);
            markDirty(0, kPageSize);
            std::memset(writablePage(head), 0, kPageSize);
            return head;
        }
        putU32(page(0) + kHeaderFreeList, kNoPage);
        markDirty(0, kPageSize);
    }
    return appendPages(1);
}

void CdxFile::releasePage(uint32_t offset)
{
    uint8_t* page = writablePage(offset);
    std::memset(page, 0, kPageSize);
    putU16(page + kNodeAttributes, kAttrFree);
    putU32(page + kNodeLeft, getU32(this->page(0) + kHeaderFreeList));
    putU32(page + kNodeRight, kNoPage);
    putU32(writablePage(0) + kHeaderFreeList, offset);
}

void CdxFile::flush()
{
    // Leaves waiting in their tags go to their pages first (their pages
    // are marked changed already).
    settleTags();
    if (!m_anyDirty || m_memoryOnly)
        return;
    if (m_isNew) {
        QSaveFile out(m_path);
        if (!out.open(QIODevice::WriteOnly))
            throw ArbouError(
                kErrorCreate, kSource,
                QStringLiteral("Cannot create index file %1: %2").arg(m_path, out.errorString()));
        bool written = true;
        for (uint32_t offset = 0; written && offset < m_size; offset += kPageSize)
            written = out.write(reinterpret_cast<const char*>(page(offset)), kPageSize) == kPageSize;
        if (!written || !out.commit())
            throw ArbouError(kErrorCreate, kSource,
                             QStringLiteral("Cannot write index file %1: %2").arg(m_path, out.errorString()));
        m_isNew = false;
        m_diskSize = qint64(m_size);
    } else {
        writePages();
    }
    clearDirty();
}

bool CdxFile::openForWriting(QString& why)
{
    if (m_out.isOpen())
        return true;
    const XbFile::Result result = m_out.open(m_path, XbFile::Access::ReadWrite, 0);
    if (result == XbFile::Ok && m_out.isWritable())
        return true;
    m_out.close();
    why = result == XbFile::Missing ? QStringLiteral("the file is gone")
                                    : QStringLiteral("it cannot be opened for writing");
    return false;
}

// Pages past the end of the file on disk go first: they are the only writes
// a full disk refuses, and refused there they leave the old file whole once
// it is cut back. The pages inside the file follow; should one of those
// fail, the pages already written go back to their first images.
void CdxFile::writePages()
{
    QString why;
    if (!openForWriting(why))
        throw ArbouError(kErrorWrite, kSource,
                         QStringLiteral("Cannot write index file %1: %2").arg(m_path, why));
    const qint64 oldDisk = m_diskSize;
    std::vector<uint8_t> run;
    auto writeRun = [&](size_t from, size_t to) {
        run.resize((to - from) * kPageSize);
        for (size_t p = from; p < to; ++p)
            std::memcpy(run.data() + (p - from) * kPageSize, page(uint32_t(p * kPageSize)), kPageSize);
        return m_out.writeAt(qint64(from * kPageSize), reinterpret_cast<const char*>(run.data()),
                             qint64(run.size()));
    };
    const size_t firstNew = size_t((oldDisk + kPageSize - 1) / kPageSize);
    if (firstNew < m_dirty.size()) {
        if (!writeRun(firstNew, m_dirty.size())) {
            m_out.truncate(oldDisk);
            throw ArbouError(kErrorWrite, kSource,
                             m_onDemand
                                 ? QStringLiteral("Cannot write index file %1; it is out of "
                                                  "step with its table and is rebuilt when the table is "
                                                  "next opened")
                                       .arg(m_path)
                                 : QStringLiteral("Cannot write index file %1; the file "
                                                  "on disk is unchanged")
                                       .arg(m_path));
        }
    }
    // The changed pages inside the file, in file order, neighbours in one write.
    std::sort(m_dirtyList.begin(), m_dirtyList.end());
    std::vector<std::pair<size_t, size_t>> written;
    for (size_t i = 0; i < m_dirtyList.size();) {
        const size_t from = m_dirtyList[i];
        if (from >= firstNew)
            break;
        size_t to = from + 1;
        while (++i < m_dirtyList.size() && m_dirtyList[i] == to && to < firstNew)
            ++to;
        if (!writeRun(from, to)) {
            bool restored = m_out.truncate(oldDisk);
            for (const auto& [first, end] : written) {
                for (size_t back = first; back < end; ++back) {
                    const auto it = m_change.pages.find(uint32_t(back * kPageSize));
                    restored = restored && m_change.active && it != m_change.pages.end() &&
                               m_out.writeAt(qint64(it->first),
                                             reinterpret_cast<const char*>(it->second.data()), kPageSize);
                }
            }
            throw ArbouError(
                kErrorWrite, kSource,
                m_onDemand ? QStringLiteral("Cannot write index file %1; it is out of step with its table and "
                                            "is rebuilt when the table is next opened")
                                 .arg(m_path)
                : restored
                    ? QStringLiteral("Cannot write index file %1; the file on disk is unchanged").arg(m_path)
                    : QStringLiteral("Cannot write index file %1; the file on disk is partly "
                                     "written and out of step with its table: rebuild it")
                          .arg(m_path));
        }
        written.emplace_back(from, to);
    }
    m_diskSize = std::max<qint64>(m_diskSize, qint64(m_size));
}

void CdxFile::close()
{
    flush();
    m_out.close();
}

void CdxFile::keepPage(uint32_t offset)
{
    if (!m_change.active || offset >= m_change.size)
        return;
    const uint32_t page = offset / kPageSize * kPageSize;
    const auto at = m_change.pages.lower_bound(page);
    if (at != m_change.pages.end() && at->first == page)
        return;
    const uint8_t* bytes = this->page(page);
    if (m_imagePool.empty()) {
        m_change.pages.emplace_hint(at, page, std::vector<uint8_t>(bytes, bytes + kPageSize));
        return;
    }
    // An entry of an earlier change, its bytes' room included, is used again.
    auto node = std::move(m_imagePool.back());
    m_imagePool.pop_back();
    node.key() = page;
    node.mapped().assign(bytes, bytes + kPageSize);
    m_change.pages.insert(at, std::move(node));
}

void CdxFile::recycleImages()
{
    while (!m_change.pages.empty() && m_imagePool.size() < kImagePoolSize)
        m_imagePool.push_back(m_change.pages.extract(m_change.pages.begin()));
    m_change.pages.clear();
}

void CdxFile::beginChange()
{
    // Pages earlier changes left waiting go out here, before this change
    // starts, once they pass the bound (see persistChange()): outside a
    // change nothing needs their first images, and leaves waiting decoded
    // are encoded without keeping their state for an undo.
    settleWaiting();
    ++m_changeSerial;
    recycleImages();
    m_change.active = true;
    m_change.persisted = false;
    m_change.size = m_size;
    m_change.diskSize = m_diskSize;
    // Pages only join the dirty list during a change, until a flush empties
    // it: its length now is enough to put it back, unless a flush comes
    // (persistChange() keeps a copy then).
    m_change.dirtyCount = m_dirtyList.size();
    m_change.dirtyList.clear();
    m_change.listKept = false;
    m_change.anyDirty = m_anyDirty;
}

void CdxFile::persistChange()
{
    if (!m_change.active)
        return;
    // A file read on demand belongs to a table held with other writers
    // denied: its changed pages stay in memory until flush() (d4flush, the
    // close), or until more than a bounded number of them wait. That order is
    // as safe as writing them with each record. The table's write marker is
    // in place (created and synced) before the first record of the open is
    // written and stays until the close has written every page; so a run
    // killed while pages wait leaves a stale marker, and the next open
    // rebuilds the index from the records before anything reads it. A failed
    // write of waiting pages fails the call that made it and leaves the
    // marker too (see writePages()). No other open can hold the file in
    // memory meanwhile: writers are kept out, and readers sharing the table
    // read pages as the file holds them, as they would between any two
    // record writes of this open.
    // Past the bound, they go at the start of the next change, or at the
    // flush or close if none comes.
    if (m_onDemand && !m_isNew && !m_memoryOnly)
        return;
    m_change.dirtyList.assign(m_dirtyList.begin(), m_dirtyList.begin() + ptrdiff_t(m_change.dirtyCount));
    m_change.listKept = true;
    flush();
    m_change.persisted = true;
}

void CdxFile::settleWaiting()
{
    if (!m_onDemand || m_isNew || m_memoryOnly || m_change.active)
        return;
    if (m_dirtyList.size() > deferredPages())
        flush();
    if (!CdxTag::overKeptBudget())
        return;
    // Decoded leaves over their budget go to their pages, which wait on (a
    // page costs less memory than its decoded leaf), and all of this file's
    // are let go: dropping just enough to get under the budget would bring
    // the next change back here, to settle every tag again.
    settleTags();
    if (m_directory)
        m_directory->dropKept();
    for (const auto& tag : m_tags)
        tag->dropKept();
}

void CdxFile::undoChange()
{
    if (!m_change.active)
        return;
    QString failure;
    if (m_change.persisted && !m_memoryOnly) {
        // The pages went to disk: their first images follow them.
        QString why;
        bool restored = openForWriting(why);
        for (const auto& [offset, image] : m_change.pages)
            restored = restored &&
                       m_out.writeAt(qint64(offset), reinterpret_cast<const char*>(image.data()), kPageSize);
        if (m_diskSize > m_change.diskSize)
            restored = restored && m_out.truncate(m_change.diskSize);
        if (!restored)
            failure = QStringLiteral("Index file %1 could not be put back and is out of step with its table: "
                                     "rebuild it")
                          .arg(m_path);
        m_diskSize = m_change.diskSize;
    }
    for (const auto& [offset, image] : m_change.pages) {
        uint8_t* bytes =
            m_pages[offset / kPageSize] ? m_pages[offset / kPageSize].get() : newPage(offset / kPageSize);
        std::memcpy(bytes, image.data(), kPageSize);
    }
    for (size_t p = m_change.size / kPageSize; p < m_pages.size(); ++p) {
        if (m_pages[p])
            --m_pagesHeld;
    }
    m_size = uint32_t(m_change.size);
    m_pages.resize(m_size / kPageSize);
    if (m_change.listKept) {
        clearDirty();
        m_dirty.resize(m_size / kPageSize, false);
        for (uint32_t p : m_change.dirtyList)
            markDirty(p * kPageSize, kPageSize);
    } else {
        for (size_t i = m_change.dirtyCount; i < m_dirtyList.size(); ++i)
            if (m_dirtyList[i] < m_dirty.size())
                m_dirty[m_dirtyList[i]] = false;
        m_dirtyList.resize(std::min(m_dirtyList.size(), m_change.dirtyCount));
        m_dirty.resize(m_size / kPageSize, false);
    }
    m_anyDirty = m_change.anyDirty;
    if (m_directory)
        m_directory->undoKept(m_change.pages);
    for (const auto& tag : m_tags)
        tag->undoKept(m_change.pages);
    endChange();
    reloadTags();
    if (!failure.isEmpty())
        throw ArbouError(kErrorWrite, kSource, failure);
}

void CdxFile::endChange()
{
    m_change.active = false;
    m_change.persisted = false;
    recycleImages();
    if (m_change.dirtyList.capacity() > size_t(4) * deferredPages())
        std::vector<uint32_t>().swap(m_change.dirtyList);
    else
        m_change.dirtyList.clear();
}

void CdxFile::reloadTags()
{
    if (m_directory)
        m_directory->reload();
    for (const auto& tag : m_tags)
        tag->reload();
}

void CdxFile::settleTags()
{
    if (m_directory)
        m_directory->settleLeaves();
    for (const auto& tag : m_tags)
        tag->settleLeaves();
}

void CdxFile::abandon()
{
    if (m_directory)
        m_directory->dropKept();
    for (const auto& tag : m_tags)
        tag->dropKept();
    clearDirty();
}
