/*
 * Implements the C-style calls for index files, tags, seeks and relations, and supplies the hooks
 * through which a context opens, recovers and creates production indexes. Open indexes are held
 * per table by CdxTableIndexes, while a CdxTagOrder is one cursor's view of a tag, so a call
 * usually goes from the cursor to its table's indexes and back to an order for that cursor.
 * Creation, reindexing and recovery share buildAll, which derives the trees from the table's
 * records. Opening, creating and rebuilding turn a caught ArbouError into an error on the context.
 */
#include "platform/xbase/CdxApi.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "platform/xbase/CdxKeySorter.h"
#include "platform/xbase/CdxTableIndexes.h"
#include "platform/xbase/XbExpression.h"
#include "platform/xbase/XbFile.h"
#include "platform/xbase/XbTable.h"

#include <QFileInfo>
#include <cstring>
#include <memory>
#include <set>

namespace
{

constexpr unsigned char kStructuralIndexFlag = 0x01;

// Without a handle there is no way to tell which context the caller meant, so the error goes to
// the latest one. With no context at all, only the return code tells of it.
int nullHandle()
{
    if (XbContext* context = XbContext::latest())
        context->setError(XbError::e4parmNull, QStringLiteral("null handle passed to the engine"));
    return XbError::e4parmNull;
}

int fail(XbContext& context, const ArbouError& e)
{
    return context.setError(e.number(), e.description());
}

// The index shares the table's folder and its name up to the last dot, so "a.b.dbf" leads to
// "a.b.cdx".
QString productionPath(const XbTable& table)
{
    QFileInfo info(table.path());
    return XbFile::resolveCase(info.path() + QLatin1Char('/') + info.completeBaseName() +
                               QStringLiteral(".cdx"));
}

// A null or empty name stands for the production index. The extension is added only where there is
// none: "orders" becomes "orders.cdx", while "orders.idx" is left alone.
QString indexPath(const XbTable& table, const char* fileName)
{
    if (!fileName || !*fileName)
        return productionPath(table);
    QString path = QString::fromLocal8Bit(fileName);
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".cdx");
    return XbFile::resolveCase(path);
}

// Fills every tag of the index from the table's records. The keys of each
// tag are sorted within a bounded amount of memory, shared by the tags
// (a large table's keys go through sorted runs on disk).
void buildAll(CdxIndex& index, XbTable& table)
{
    // The budget of 64 MiB is divided evenly, so four tags get 16 MiB each.
    constexpr size_t kSortMemory = size_t(64) << 20;
    const int tagCount = index.tagCount();
    std::vector<std::unique_ptr<CdxKeySorter>> sorters;
    for (int t = 0; t < tagCount; ++t) {
        const CdxTag& tag = index.tag(t).tag();
        sorters.push_back(std::make_unique<CdxKeySorter>(tag.keyLength(), tag.fill(), tag.isDescending(),
                                                         tag.isUnique(),
                                                         kSortMemory / size_t(std::max(1, tagCount))));
    }
    const long count = table.recordCount();
    // A negative count is raised to zero first, since the cast to an unsigned size would turn it
    // into an enormous reservation.
    for (auto& sorter : sorters)
        sorter->reserve(size_t(std::max(0L, count)));
    // Reads about 1 MiB at a time: records of 200 bytes come in blocks of 5242. A record longer
    // than that still gives a block of one, so the loop below advances.
    const long block = std::max<long>(1, (1 << 20) / std::max(1, table.recordLength()));
    QByteArray buffer(int(block * table.recordLength()), '\0');
    QByteArray key;
    for (long first = 1; first <= count; first += block) {
        const long n = table.readRecords(first, block, buffer.data());
        if (n < 0)
            throw ArbouError(int(n), QStringLiteral("CdxApi"),
                             QStringLiteral("%1: reading records to index").arg(table.path()));
        for (long i = 0; i < n; ++i) {
            const char* record = buffer.constData() + i * table.recordLength();
            // Record numbers start at 1, so the first row of the first block is record 1.
            const long recNo = first + i;
            for (int t = 0; t < tagCount; ++t) {
                CdxIndexTag& tag = index.tag(t);
                // A tag may leave records out, so its sorter can receive fewer keys than the table
                // has records.
                if (!tag.included(record, recNo))
                    continue;
                tag.key(record, recNo, key);
                sorters[size_t(t)]->add(reinterpret_cast<const uint8_t*>(key.constData()), uint32_t(recNo));
            }
        }
        if (n == 0)
            break;
    }
    // A tree needs its keys in order, so building waits until the whole table has been scanned.
    // Each sorter is released right after its tree is built, which frees its memory before the
    // next one starts.
    for (int t = 0; t < tagCount; ++t) {
        index.tag(t).tag().build(*sorters[size_t(t)]);
        sorters[size_t(t)].reset();
    }
}

// Rebuilds every tag of an open index file from the table's records and the
// tag definitions alone: nothing of the old trees or free list is read. On
// failure the file is as it was, in memory and on disk; `sharedRefused`
// tells a refusal because another open shares the table.
void rebuildIndex(CdxIndex& index, XbTable& table, bool* sharedRefused = nullptr)
{
    QString detail;
    // Both refusals, the file's own and the one for a shared table, are tested before beginChange,
    // so a refused rebuild has nothing to undo.
    if (const int rc = index.writeProblem(detail))
        throw ArbouError(rc, QStringLiteral("CdxApi"), detail);
    if (CdxTableIndexes* indexes = CdxTableIndexes::of(table, false)) {
        // The reason for a shared refusal is taken from the context's error detail. The flag lets
        // recoverIndexes report it as a state of the table and not as a plain error.
        if (const int rc = indexes->sharedRefusal()) {
            if (sharedRefused)
                *sharedRefused = true;
            throw ArbouError(rc, QStringLiteral("CdxApi"), table.context().errorDetail());
        }
    }
    CdxFile& file = index.file();
    // From here the old trees are dropped, rebuilt and persisted as one change. Persisting stays
    // inside the try block so that a failed write is undone as well; endChange is reached only
    // after it has succeeded.
    file.beginChange();
    try {
        file.resetTrees();
        buildAll(index, table);
        file.persistChange();
    } catch (const ArbouError&) {
        // A second error while undoing is swallowed on purpose: the rethrow below then still
        // carries the first one, which tells why the rebuild failed.
        try {
            file.undoChange();
        } catch (const ArbouError&) {
        }
        throw;
    }
    file.endChange();
}

// A table whose last writer stopped mid-write: every index file the marker
// names is rebuilt from the records before anything reads it. Only files of
// the table's own folder are touched. When the marker names files this
// open cannot repair (another folder's, the table having been copied or
// moved since, or files that are gone), the table's production index is
// rebuilt too, whatever the marker lists: it is the one index that surely
// belongs to these records. Files not otherwise open are closed again.
int recoverIndexes(XbCursor& cursor)
{
    XbTable& table = cursor.table();
    XbContext& context = cursor.context();
    // Absolute paths are used throughout, because the list below is matched by comparing strings;
    // a relative spelling would let the same file in twice.
    const QString production = QFileInfo(productionPath(table)).absoluteFilePath();
    bool cannotRepairHere = table.recoveryNamedElsewhere();
    QStringList files;
    // A file that no longer exists cannot be rebuilt, but it is no error by itself: it only brings
    // the production index into the list. Repeated names are taken once.
    for (const QString& path : table.recoveryFiles()) {
        const QString file = QFileInfo(path).absoluteFilePath();
        if (!QFileInfo::exists(file))
            cannotRepairHere = true;
        else if (!files.contains(file))
            files << file;
    }
    if (cannotRepairHere && QFileInfo::exists(production) && !files.contains(production))
        files << production;
    CdxTableIndexes* indexes = CdxTableIndexes::of(table, true);
    for (const QString& path : files) {
        CdxIndex* index = indexes->findPath(path);
        // Decides what stays open afterwards: an index that was open before, or the production
        // index when the context opens it automatically. The others are opened just for the
        // rebuild.
        const bool keep = index || (path == production && context.autoOpen);
        bool sharedRefused = false;
        try {
            // Opened for writing whatever the table's own mode, unlike in openProduction, because
            // the rebuild has to change the file.
            if (!index)
                index = indexes->add(CdxFile::open(path, false, table.isCached()), cursor);
            rebuildIndex(*index, table, &sharedRefused);
            // On disk before the marker goes: a file read on demand would
            // otherwise keep the rebuilt pages waiting in memory.
            index->file().flush();
        } catch (const ArbouError& e) {
            // Asked before the index is removed, since the pointer must not be used after that.
            const bool collation = index && index->file().refusesForCollation();
            if (index && !keep)
                indexes->remove(index);
            const QString detail = QStringLiteral("%1 was left mid-write by a program that stopped, and its "
                                                  "index %2 cannot be rebuilt: %3")
                                       .arg(table.path(), path, e.description());
            // A shared refusal takes precedence over a collation one. The first failure ends the
            // recovery: files later in the list are not tried, and recoveryDone is not reached.
            return sharedRefused ? context.setTableStateError(e.number(), detail)
                   : collation   ? context.setCollationError(e.number(), detail)
                                 : context.setError(e.number(), detail);
        }
        if (!keep)
            indexes->remove(index);
    }
    // Reached only when each listed file has been rebuilt and flushed, so the marker outlives a
    // recovery that fails halfway.
    table.recoveryDone();
    return 0;
}

// The record number of an entry at either end of a tag that lies past the
// table's count, or 0. Appended records sit at the end of a tag on a
// growing number (or at its start, descending), so a look at both ends of
// every tag is what it costs; a damaged tree is left for a walk to meet.
long entryPastCount(const CdxIndex& index, long count)
{
    try {
        for (int t = 0; t < index.tagCount(); ++t) {
            const CdxTag& tag = index.tag(t).tag();
            CdxTag::Position pos;
            // With 100 records counted, a last entry for record 103 returns 103. That is the first
            // such entry met, not necessarily the highest, which is enough to show that index and
            // table disagree.
            if (tag.last(pos) && long(pos.recno()) > count)
                return long(pos.recno());
            if (tag.first(pos) && long(pos.recno()) > count)
                return long(pos.recno());
        }
    } catch (const ArbouError&) {
    }
    return 0;
}

// A production index with entries for records the table does not count,
// and no marker to say a run stopped: the folder was copied while a run
// wrote (the index taken after the table). Rebuilt from the records on a
// writable open, as after a stale marker; a read-only open is refused.
int checkIndexAheadOfRecords(XbCursor& cursor, CdxIndex& index)
{
    XbTable& table = cursor.table();
    XbContext& context = cursor.context();
    if (context.accessMode == 0)
        return 0;
    const long recNo = entryPastCount(index, table.recordCount());
    if (recNo == 0)
        return 0;
    if (!table.isWritable())
        return context.setTableStateError(
            XbError::e4index,
            QStringLiteral("%1 has an entry for record %2 in its index %3, past the %4 records its header "
                           "counts, as a copy taken while a program wrote it does: its indexes do not match "
                           "its records. Open it for writing to rebuild them.")
                .arg(table.path())
                .arg(recNo)
                .arg(index.path())
                .arg(table.recordCount()));
    QString detail;
    // recoverIndexes works from the table's recovery list, so the index has to be marked before it
    // is called. If marking fails, nothing is rebuilt.
    if (const int rc = table.markIndexAheadOfRecords(index.path(), detail))
        return context.setError(rc, detail);
    return recoverIndexes(cursor);
}

int openProduction(XbCursor& cursor)
{
    XbTable& table = cursor.table();
    XbContext& context = cursor.context();
    const QString path = productionPath(table);
    if (!QFileInfo::exists(path)) {
        // A missing file matters only if the table header says that it has a production index; a
        // table without that flag simply opens with none.
        if (table.tableFlags() & kStructuralIndexFlag)
            return context.setError(XbError::e4open,
                                    QStringLiteral("Production index %1 is missing").arg(path));
        return 0;
    }
    CdxTableIndexes* indexes = CdxTableIndexes::of(table, true);
    // Indexes belong to the table, so a further cursor on it finds the index already there, and
    // the check against the record count is not repeated.
    if (indexes->findPath(path))
        return 0;
    CdxIndex* index = nullptr;
    try {
        index = indexes->add(CdxFile::open(path, !table.isWritable(), table.isCached()), cursor);
    } catch (const ArbouError& e) {
        return fail(context, e);
    }
    // Checked only after the index has been added, because a rebuild looks it up by path and then
    // works on this open copy.
    return checkIndexAheadOfRecords(cursor, *index);
}

INDEX4* createIndex(DATA4& data, const QString& path, const std::vector<CdxTagSpec>& defs, bool production)
{
    XbContext& context = data.context();
    XbTable& table = data.table();
    // buildAll reads records from the table, so an edit still pending in the cursor must be
    // written first or its key would be built from old data.
    if (data.flushRecord() < 0)
        return nullptr;
    // With safety on, an existing file is refused before anything is touched. With it off, an
    // index open under that path is closed first and the file is created anew.
    if (QFileInfo::exists(path) && context.safety) {
        context.setError(XbError::e4create, QStringLiteral("Index file %1 exists").arg(path));
        return nullptr;
    }
    CdxTableIndexes* indexes = CdxTableIndexes::of(table, true);
    if (CdxIndex* open = indexes->findPath(path))
        indexes->remove(open);
    std::unique_ptr<CdxFile> file;
    try {
        file = CdxFile::create(path);
        // Works on a copy of the definition, as key type and length are filled in below.
        for (CdxTagSpec def : defs) {
            QString message;
            // Compiled here to reject a bad expression early and to learn the type and length of
            // the key, which the file must know when the tag is added. The filter is compiled for
            // the first reason alone.
            auto key = XbExpression::compile(
                data, def.keyExpression, [](const QByteArray&) { return nullptr; }, &message);
            if (!key) {
                file->abandon();
                return nullptr;
            }
            if (!def.forExpression.isEmpty() &&
                !XbExpression::compile(
                    data, def.forExpression, [](const QByteArray&) { return nullptr; }, &message)) {
                file->abandon();
                return nullptr;
            }
            def.keyType = CdxIndexTag::keyType(key->type());
            // Only character keys depend on the expression: one that yields 12 characters gives
            // 12-byte keys. A logical key takes one byte, and the other types share the fixed
            // numeric length.
            def.keyLength = def.keyType == CdxKey::Type::Character ? key->resultLength()
                            : def.keyType == CdxKey::Type::Logical ? 1
                                                                   : CdxKey::kNumericLength;
            file->addTag(def);
        }
        // The file passes into the index here, so the steps below reach it through index->file().
        auto index = std::make_unique<CdxIndex>(table, std::move(file), data);
        buildAll(*index, table);
        index->file().flush();
        // The flag makes openProduction insist on the file, so it is set only after the index has
        // been built and flushed.
        if (production && !(table.tableFlags() & kStructuralIndexFlag))
            table.setTableFlags(table.tableFlags() | kStructuralIndexFlag);
        // Registered last: until then the table's list does not contain the new index, and an
        // error in building leaves it out.
        return indexes->adopt(std::move(index));
    } catch (const ArbouError& e) {
        if (file)
            file->abandon();
        fail(context, e);
        return nullptr;
    }
}

std::vector<CdxTagSpec> specsOf(const TAG4INFO* tags)
{
    std::vector<CdxTagSpec> defs;
    // The array has no count: an entry with a null name ends it. A null expression or filter is
    // read as empty text.
    for (const TAG4INFO* t = tags; t && t->name; ++t) {
        CdxTagSpec def;
        def.name = QByteArray(t->name);
        def.keyExpression = QByteArray(t->expression ? t->expression : "");
        // Trimming turns a filter of blanks into an empty one, which createIndex takes as no
        // filter at all.
        def.forExpression = QByteArray(t->filter ? t->filter : "").trimmed();
        def.unique = t->unique != 0;
        def.descending = t->descending != 0;
        defs.push_back(def);
    }
    return defs;
}

CdxTagOrder* selectedOrDefault(DATA4& data)
{
    // The cast also fails for an order that is not an index tag, and the first open tag is then
    // used. That tag is not made the cursor's order, so d4tagSelected gives the same answer as
    // before.
    if (auto* order = dynamic_cast<CdxTagOrder*>(data.order()))
        return order;
    CdxTableIndexes* indexes = CdxTableIndexes::of(data.table(), false);
    std::vector<CdxIndexTag*> tags = indexes ? indexes->tags() : std::vector<CdxIndexTag*>();
    if (tags.empty()) {
        data.context().setError(XbError::e4tagName, QStringLiteral("no index tag to seek in"));
        return nullptr;
    }
    return indexes->order(data, *tags.front());
}

// The tag's view for this cursor (a TAG4 of a clone names the same tag).
CdxTagOrder* forCursor(DATA4& data, TAG4* tag)
{
    // An order belongs to one cursor, so a handle got through another cursor is exchanged for this
    // cursor's own order on the same tag. Null means that there is none, which d4tagSelect reports
    // as a tag of another table.
    if (&tag->cursor() == &data)
        return tag;
    CdxTableIndexes* indexes = CdxTableIndexes::of(data.table(), false);
    return indexes ? indexes->order(data, tag->tag()) : nullptr;
}

} // namespace

namespace CdxEngine
{
void install(XbContext& context)
{
    context.productionIndexOpener = openProduction;
    context.indexRecoverer = recoverIndexes;
    context.indexCreator = [](XbCursor& data, const TAG4INFO* tags) -> int {
        INDEX4* index = createIndex(data, productionPath(data.table()), specsOf(tags), true);
        // The hook must return a code, while createIndex gives a pointer. If it fails with no
        // negative code on the context, e4index is returned so that the failure cannot pass for
        // success.
        return index ? 0 : (data.context().errorCode() < 0 ? data.context().errorCode() : XbError::e4index);
    };
}
} // namespace CdxEngine

// ---------------------------------------------------------------- tags

TAG4* d4tag(DATA4* data, const char* name)
{
    if (!data || !name) {
        nullHandle();
        return nullptr;
    }
    CdxTableIndexes* indexes = CdxTableIndexes::of(data->table(), false);
    CdxIndexTag* tag = indexes ? indexes->findTag(QByteArray(name)) : nullptr;
    // An unknown name gives null without an error being set here, so a caller has to test the
    // result.
    return tag ? indexes->order(*data, *tag) : nullptr;
}

int d4tagSelect(DATA4* data, TAG4* tag)
{
    if (!data)
        return nullHandle();
    // A null tag is a valid request: it drops the cursor's order. A later d4seek then falls back
    // to the first open tag.
    if (!tag) {
        data->setOrder(nullptr);
        return 0;
    }
    CdxTagOrder* order = forCursor(*data, tag);
    if (!order)
        return data->context().setError(XbError::e4parm, QStringLiteral("tag of another table"));
    data->setOrder(order);
    return 0;
}

TAG4* d4tagSelected(DATA4* data)
{
    if (!data) {
        nullHandle();
        return nullptr;
    }
    // Null covers two cases: no order is set, or the order in use is not an index tag.
    return dynamic_cast<CdxTagOrder*>(data->order());
}

TAG4* d4tagNext(DATA4* data, TAG4* tag)
{
    if (!data) {
        nullHandle();
        return nullptr;
    }
    CdxTableIndexes* indexes = CdxTableIndexes::of(data->table(), false);
    if (!indexes)
        return nullptr;
    // A null tag starts the walk, and passing back each result continues it. With three tags,
    // passing the third gives position 3, which is not below the size, so the walk ends in null.
    std::vector<CdxIndexTag*> tags = indexes->tags();
    size_t next = 0;
    if (tag) {
        // Compares the underlying tag and not the order, so a handle obtained through another
        // cursor of the same table is found too.
        auto it = std::find(tags.begin(), tags.end(), &tag->tag());
        if (it == tags.end())
            return nullptr;
        next = size_t(it - tags.begin()) + 1;
    }
    return next < tags.size() ? indexes->order(*data, *tags[next]) : nullptr;
}

const char* t4alias(TAG4* tag)
{
    if (!tag) {
        nullHandle();
        return "";
    }
    // The text belongs to the tag: the caller must not free it. A null handle gives an empty
    // string and not a null pointer, so the result can be read without a test; t4expr and t4filter
    // do the same.
    return tag->tag().tag().name().constData();
}

const char* t4expr(TAG4* tag)
{
    if (!tag) {
        nullHandle();
        return "";
    }
    return tag->tag().tag().keyExpression().constData();
}

const char* t4filter(TAG4* tag)
{
    if (!tag) {
        nullHandle();
        return "";
    }
    return tag->tag().tag().forExpression().constData();
}

// ---------------------------------------------------------------- seeks

int d4seek(DATA4* data, const char* key)
{
    if (!data || !key)
        return nullHandle();
    // The key ends at its first NUL. Keys that contain NUL bytes have to go through d4seekN, which
    // takes a length.
    CdxTagOrder* order = selectedOrDefault(*data);
    // The caller's text is only read during the call: it is not copied.
    return order
               ? order->seek(order->tag().seekKey(QByteArray::fromRawData(key, qsizetype(std::strlen(key)))))
               : data->context().errorCode();
}

int d4seekN(DATA4* data, const char* key, short length)
{
    if (!data || !key)
        return nullHandle();
    CdxTagOrder* order = selectedOrDefault(*data);
    // The clamp matters because QByteArray takes a negative length to mean "up to the NUL"; here
    // it becomes an empty key instead.
    return order ? order->seek(order->tag().seekKey(QByteArray(key, std::max<short>(0, length))))
                 : data->context().errorCode();
}

int d4seekDouble(DATA4* data, double key)
{
    if (!data)
        return nullHandle();
    CdxTagOrder* order = selectedOrDefault(*data);
    return order ? order->seek(order->tag().seekKey(key)) : data->context().errorCode();
}

int d4seekNext(DATA4* data, const char* key)
{
    if (!data || !key)
        return nullHandle();
    CdxTagOrder* order = selectedOrDefault(*data);
    // Picks its tag by the same rule as d4seek, so a search goes on in the same tag as long as the
    // cursor's order and the open indexes are not changed in between.
    return order ? order->seekNext(order->tag().seekKey(QByteArray(key))) : data->context().errorCode();
}

int d4seekNextDouble(DATA4* data, double key)
{
    if (!data)
        return nullHandle();
    CdxTagOrder* order = selectedOrDefault(*data);
    return order ? order->seekNext(order->tag().seekKey(key)) : data->context().errorCode();
}

int d4reindex(DATA4* data)
{
    if (!data)
        return nullHandle();
    // As in createIndex, a pending edit goes to the table first, because the keys are rebuilt from
    // its records.
    const int flushed = data->flushRecord();
    if (flushed < 0)
        return flushed;
    // Only indexes that are open now are rebuilt. A table with none counts as success.
    CdxTableIndexes* indexes = CdxTableIndexes::of(data->table(), false);
    if (!indexes)
        return 0;
    try {
        // The table is marked as being written before the first index changes. Any nonzero code
        // stops the call with the indexes as they were.
        if (const int rc = data->table().markWriting(); rc != 0)
            return rc;
        // The first error ends the loop. Indexes rebuilt before it keep their new trees, while the
        // failing one is put back by rebuildIndex.
        for (const auto& index : indexes->indexes())
            rebuildIndex(*index, data->table());
    } catch (const ArbouError& e) {
        return fail(data->context(), e);
    }
    return 0;
}

// ---------------------------------------------------------------- index files

INDEX4* i4open(DATA4* data, const char* fileName)
{
    if (!data || !fileName) {
        nullHandle();
        return nullptr;
    }
    const QString path = indexPath(data->table(), fileName);
    CdxTableIndexes* indexes = CdxTableIndexes::of(data->table(), true);
    // Opening a file twice gives the same handle, so two callers can hold one index; closing it
    // through either affects both.
    if (CdxIndex* open = indexes->findPath(path))
        return open;
    try {
        return indexes->add(CdxFile::open(path, !data->table().isWritable(), data->table().isCached()),
                            *data);
    } catch (const ArbouError& e) {
        fail(data->context(), e);
        return nullptr;
    }
}

INDEX4* i4create(DATA4* data, const char* fileName, const TAG4INFO* tags)
{
    if (!data || !tags) {
        nullHandle();
        return nullptr;
    }
    // The test matches the one in indexPath, so the file that gets the production name is also the
    // one that sets the table's flag. Unlike in i4open, a null name is accepted here.
    const bool production = !fileName || !*fileName;
    return createIndex(*data, indexPath(data->table(), fileName), specsOf(tags), production);
}

int i4close(INDEX4* index)
{
    if (!index)
        return nullHandle();
    // The handle may outlive its table (closed with it): then there is
    // nothing left to close.
    // Any live context may hold it, not only the newest one.
    for (XbContext* context : XbContext::live()) {
        for (const auto& cursor : context->cursors()) {
            CdxTableIndexes* indexes = CdxTableIndexes::of(cursor->table(), false);
            // The search goes by ownership and does not read through the handle itself, which may
            // point to an index that is already gone.
            if (indexes && indexes->owns(index))
                return indexes->remove(index);
        }
    }
    return 0;
}

TAG4* i4tag(INDEX4* index, const char* name)
{
    if (!index || !name) {
        nullHandle();
        return nullptr;
    }
    CdxIndexTag* tag = index->findTag(QByteArray(name));
    if (!tag)
        return nullptr;
    // Returns on the first pass: the tag is given as seen by the table's first cursor, and a table
    // without cursors gives null. Calls that pass the tag with another cursor go through
    // forCursor, which exchanges it.
    for (XbCursor* cursor : index->table().cursors())
        return CdxTableIndexes::of(index->table(), true)->order(*cursor, *tag);
    return nullptr;
}

// ---------------------------------------------------------------- relations

RELATE4* relate4init(DATA4* data)
{
    if (!data) {
        nullHandle();
        return nullptr;
    }
    // The caller owns the result and releases it with relate4freeVB.
    return new CdxRelation(*data);
}

RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpression, TAG4* slaveTag)
{
    if (!master || !slave || !masterExpression || !CdxRelation::isLive(master)) {
        nullHandle();
        return nullptr;
    }
    // Without a tag the slave is joined with no order. With one, the slave cursor's own view of it
    // is used, whichever cursor the handle came from.
    CdxTagOrder* order = slaveTag ? forCursor(*slave, slaveTag) : nullptr;
    return master->addSlave(*slave, QByteArray(masterExpression), order);
}

int relate4typeVB(RELATE4* relation, short type)
{
    // The handle is checked against the live relations before any member is used, so one that was
    // already freed ends in an error code and is not read. The calls below follow the same
    // pattern.
    if (!relation || !CdxRelation::isLive(relation))
        return nullHandle();
    // The old setting is returned so that the caller can restore it later; relate4errorActionVB
    // works the same way.
    const int previous = relation->type;
    relation->type = type;
    return previous;
}

int relate4errorActionVB(RELATE4* relation, short action)
{
    if (!relation || !CdxRelation::isLive(relation))
        return nullHandle();
    const int previous = relation->errorAction;
    relation->errorAction = action;
    return previous;
}

int relate4querySet(RELATE4* relation, const char* query)
{
    if (!relation || !CdxRelation::isLive(relation))
        return nullHandle();
    // A null query is passed on as an empty one and is not treated as an error.
    return relation->setQuery(QByteArray(query ? query : ""));
}

int relate4top(RELATE4* relation)
{
    if (!relation || !CdxRelation::isLive(relation))
        return nullHandle();
    return relation->goTop();
}

int relate4bottom(RELATE4* relation)
{
    if (!relation || !CdxRelation::isLive(relation))
        return nullHandle();
    return relation->goBottom();
}

int relate4skip(RELATE4* relation, long count)
{
    if (!relation || !CdxRelation::isLive(relation))
        return nullHandle();
    return relation->skip(count);
}

int relate4doAll(RELATE4* relation)
{
    if (!relation || !CdxRelation::isLive(relation))
        return nullHandle();
    return relation->doAll();
}

int relate4freeVB(RELATE4* relation, short closeFiles)
{
    if (!relation)
        return nullHandle();
    // Freeing a relation that is already gone counts as success, unlike in the other calls. That
    // makes it harmless to free several handles of one tree in turn.
    if (!CdxRelation::isLive(relation))
        return 0;
    // Whichever relation is passed, the deletion starts at the top of its tree, so its other
    // handles must not be used afterwards.
    CdxRelation* top = &relation->top();
    std::vector<XbCursor*> cursors;
    // The cursors and the context are reached through the relation, so both have to be fetched
    // before it is deleted.
    if (closeFiles)
        cursors = top->cursors();
    XbContext& context = top->data().context();
    delete top;
    int rc = 0;
    for (XbCursor* cursor : cursors)
        if (context.owns(cursor)) {
            // A failure does not stop the loop: the remaining cursors are still closed, and the
            // first nonzero code is the one returned. The ownership test before it skips a cursor
            // that the context no longer holds.
            const int closed = context.closeCursor(cursor);
            if (rc == 0)
                rc = closed;
        }
    return rc;
}

// ---------------------------------------------------------------- binding

namespace CodeBase
{

INDEX4* CreateIndexFile(DATA4* data, const QString& fileName, const QList<TagDefinition>& tags)
{
    if (!data) {
        nullHandle();
        return nullptr;
    }
    std::vector<CdxTagSpec> defs;
    for (const TagDefinition& t : tags) {
        CdxTagSpec def;
        // Names and expressions are stored as Windows-1252 bytes. TagAlias and TagExpression
        // decode them with the same table, so what was stored reads back alike.
        def.name = Windows1252::encode(t.name);
        def.keyExpression = Windows1252::encode(t.expression);
        def.forExpression = Windows1252::encode(t.filter).trimmed();
        def.unique = t.unique != 0;
        def.descending = t.descending != 0;
        defs.push_back(def);
    }
    // The file name takes the local 8-bit encoding instead, because indexPath decodes it that way.
    // An empty name stays empty and leads to the production path, in step with the flag passed
    // below.
    const QByteArray name = fileName.toLocal8Bit();
    return createIndex(*data, indexPath(data->table(), name.constData()), defs, fileName.isEmpty());
}

QString TagAlias(TAG4* tag)
{
    if (!tag) {
        nullHandle();
        return QString();
    }
    return Windows1252::decode(tag->tag().tag().name());
}

QString TagExpression(TAG4* tag)
{
    if (!tag) {
        nullHandle();
        return QString();
    }
    return Windows1252::decode(tag->tag().tag().keyExpression());
}

} // namespace CodeBase
