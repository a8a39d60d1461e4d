/*
 * Fills a table by writing raw bytes into files whose headers the engine made. The constructor has
 * the engine create the files, then reopens them directly and learns the record and block sizes
 * from their headers. Each record goes through start(), the setters and append(), which collect
 * records and memo blocks in two buffers that are written out when large. finish() must come last
 * and just once: it writes the rest, corrects both headers, closes the files and hands the table
 * back to the engine for indexing.
 */
#include "tests/support/TableWriter.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace
{
// Byte positions in the two headers. The .dbf numbers are little-endian, the .fpt numbers
// big-endian, so the conversions below differ by file.
constexpr int kCountOffset = 4;
constexpr int kHeaderLengthOffset = 8;
constexpr int kRecordLengthOffset = 10;
constexpr int kFptBlockSizeOffset = 6;
constexpr int kFptHeaderSize = 512;
// 4 MiB, applied to the record buffer and the memo buffer separately.
constexpr qsizetype kFlushSize = 4 << 20;
} // namespace

TableWriter::TableWriter(CODE4* code, const QString& path, const SchemaTable& schema)
    : m_code(code), m_path(path), m_schema(schema)
{
    // The engine's field list holds bare pointers into these byte arrays, so they have to live
    // until d4create returns.
    std::vector<QByteArray> names;
    std::vector<FIELD4INFO> info;
    names.reserve(schema.fields.size());
    bool memo = false;
    // Byte 0 of a record is the deletion mark, so fields start at 1. For "nd" (10, 10 and 4 wide)
    // the offsets are 1, 11 and 21, and the sum ends at the record length, 25.
    int offset = 1;
    for (const SchemaField& f : schema.fields) {
        names.push_back(f.name.toLatin1());
        info.push_back({names.back().constData(), short(f.type), (unsigned short)(f.length),
                        (unsigned short)(f.decimals), 0});
        m_offsets.push_back(offset);
        offset += f.length;
        memo = memo || f.type == 'M';
    }
    info.push_back({nullptr, 0, 0, 0, 0});
    // Closed at once, so the headers are on disk before the files are opened a second time below.
    DATA4* data = d4create(m_code, QFile::encodeName(path).constData(), info.data(), nullptr);
    if (!data || d4close(data) < 0)
        raise(QStringLiteral("creating"));

    m_dbf.setFileName(path);
    // ReadWrite keeps the existing content; WriteOnly alone would truncate the file and lose the
    // engine's header.
    if (!m_dbf.open(QIODevice::ReadWrite))
        raise(QStringLiteral("opening"));
    const QByteArray header = m_dbf.read(32);
    if (header.size() < 32)
        raise(QStringLiteral("reading the header of"));
    m_headerLength = qFromLittleEndian<quint16>(header.constData() + kHeaderLengthOffset);
    m_recordLength = qFromLittleEndian<quint16>(header.constData() + kRecordLengthOffset);
    // A different length would mean the engine laid out the record in another way, and the setters
    // would write to the wrong bytes.
    if (m_recordLength != offset)
        raise(QStringLiteral("record length %1 instead of %2 in").arg(m_recordLength).arg(offset));
    if (!m_dbf.seek(m_headerLength))
        raise(QStringLiteral("positioning in"));
    m_record = QByteArray(m_recordLength, ' ');

    // Without a memo field m_fpt stays closed, which finish() tests for.
    if (memo) {
        m_fpt.setFileName(QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                          QStringLiteral(".fpt"));
        if (!m_fpt.open(QIODevice::ReadWrite))
            raise(QStringLiteral("opening the memo file of"));
        const QByteArray fptHeader = m_fpt.read(kFptHeaderSize);
        if (fptHeader.size() < 8)
            raise(QStringLiteral("reading the memo header of"));
        m_nextBlock = qFromBigEndian<quint32>(fptHeader.constData());
        m_blockSize = qFromBigEndian<quint16>(fptHeader.constData() + kFptBlockSizeOffset);
        // A block size of 0 would divide by zero in setMemo(). The product is taken in 64 bits, so
        // a large memo file does not overflow it.
        if (m_blockSize < 1 || !m_fpt.seek(qint64(m_nextBlock) * m_blockSize))
            raise(QStringLiteral("positioning in the memo file of"));
    }
}

// Does not call finish(), so whatever is still in the buffers is dropped.
TableWriter::~TableWriter() = default;

void TableWriter::raise(const QString& what) const
{
    // The engine's text is added only when it reports an error; a plain file failure gives just
    // the step and the file name.
    const int error = code4errorCode(m_code, -5);
    QString text = QStringLiteral("%1 %2").arg(what, QFileInfo(m_path).fileName());
    if (error)
        text += QStringLiteral(": engine error %1 (%2) %3")
                    .arg(error)
                    .arg(QString::fromLatin1(error4text(m_code, error)))
                    .arg(m_code->errorDetail());
    throw ArbouError(-1, QStringLiteral("[TableWriter]"), text);
}

// Searches the whole list on every call, so look the numbers up once before a long loop.
int TableWriter::field(const char* name) const
{
    for (size_t i = 0; i < m_schema.fields.size(); ++i)
        if (m_schema.fields[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return int(i);
    raise(QStringLiteral("no field %1 in").arg(QString::fromLatin1(name)));
}

// Gives each logical "F" and each number 0, so fields left unset are still valid. Memo fields stay
// blank, which means no memo.
void TableWriter::start()
{
    m_record.fill(' ');
    for (size_t i = 0; i < m_schema.fields.size(); ++i)
        if (m_schema.fields[i].type == 'L')
            m_record[m_offsets[i]] = 'F';
        else if (m_schema.fields[i].type == 'N')
            setLong(int(i), 0);
}

void TableWriter::setLong(int field, long value)
{
    const SchemaField& f = m_schema.fields[size_t(field)];
    char buffer[32];
    // The width is only a minimum for snprintf, so a longer number returns a larger n and is
    // refused before the record is touched. In N 10, -1234567890 needs 11 characters and throws.
    const int n = std::snprintf(buffer, sizeof buffer, "%*ld", f.length, value);
    if (n != f.length)
        raise(QStringLiteral("%1 does not fit %2 in").arg(value).arg(f.name));
    std::memcpy(m_record.data() + m_offsets[size_t(field)], buffer, size_t(n));
}

void TableWriter::setText(int field, const QByteArray& bytes)
{
    const SchemaField& f = m_schema.fields[size_t(field)];
    char* at = m_record.data() + m_offsets[size_t(field)];
    const int n = int(std::min<qsizetype>(bytes.size(), f.length));
    std::memcpy(at, bytes.constData(), size_t(n));
    // Blanks the rest of the field, so a shorter text leaves nothing of an earlier one behind.
    std::memset(at + n, ' ', size_t(f.length - n));
}

void TableWriter::setLogical(int field, bool value)
{
    m_record[m_offsets[size_t(field)]] = value ? 'T' : 'F';
}

void TableWriter::setMemo(int field, const QByteArray& bytes)
{
    // No block is used for an empty text; the field keeps what it had, blank after start().
    if (bytes.isEmpty())
        return;
    char head[8];
    qToBigEndian<quint32>(1, head);
    qToBigEndian<quint32>(quint32(bytes.size()), head + 4);
    // The 8 header bytes count towards the blocks, but not towards the stored length. With 64-byte
    // blocks a text of 100 bytes uses 108, so it takes (108 + 63) / 64 = 2 blocks and 20 bytes of
    // padding.
    const qsizetype used = 8 + bytes.size();
    const qsizetype blocks = (used + m_blockSize - 1) / m_blockSize;
    m_memos.append(head, 8);
    m_memos.append(bytes);
    m_memos.append(QByteArray(blocks * m_blockSize - used, '\0'));
    // The number is given out before the block is written. It holds because blocks reach the file
    // in the order they were buffered, with no gaps.
    setLong(field, long(m_nextBlock));
    m_nextBlock += quint32(blocks);
    if (m_memos.size() >= kFlushSize)
        flushMemos();
}

void TableWriter::append()
{
    // Copies the record and leaves it filled, so without a new start() its values would carry over
    // into the next one.
    m_records.append(m_record);
    ++m_count;
    if (m_records.size() >= kFlushSize)
        flushRecords();
}

void TableWriter::flushRecords()
{
    if (m_dbf.write(m_records) != m_records.size())
        raise(QStringLiteral("writing"));
    m_records.clear();
}

void TableWriter::flushMemos()
{
    if (m_memos.isEmpty())
        return;
    if (m_fpt.write(m_memos) != m_memos.size())
        raise(QStringLiteral("writing the memo file of"));
    m_memos.clear();
}

void TableWriter::finish()
{
    // The end-of-file mark follows the last record. It and the remaining records must be written
    // before the seek to the header, because writing continues at the current position.
    m_records.append('\x1A');
    flushRecords();
    char count[4];
    qToLittleEndian<quint32>(m_count, count);
    if (!m_dbf.seek(kCountOffset) || m_dbf.write(count, 4) != 4)
        raise(QStringLiteral("writing the record count of"));
    m_dbf.close();
    if (m_fpt.isOpen()) {
        // Has to precede the seek to 0, or the remaining blocks would overwrite the memo header.
        // The next free block is stored afterwards.
        flushMemos();
        char next[4];
        qToBigEndian<quint32>(m_nextBlock, next);
        if (!m_fpt.seek(0) || m_fpt.write(next, 4) != 4)
            raise(QStringLiteral("writing the memo header of"));
        m_fpt.close();
    }
    if (m_schema.tags.empty())
        return;
    std::vector<QByteArray> texts;
    // Three texts a tag: name, expression and filter. As with the field names, the engine gets
    // pointers into them, so they must outlive i4create.
    texts.reserve(m_schema.tags.size() * 3);
    std::vector<TAG4INFO> tags;
    for (const SchemaTag& tag : m_schema.tags) {
        texts.push_back(tag.name.toLatin1());
        const char* name = texts.back().constData();
        texts.push_back(tag.expression.toLatin1());
        const char* expression = texts.back().constData();
        texts.push_back(tag.filter.toLatin1());
        const char* filter = tag.filter.isEmpty() ? nullptr : texts.back().constData();
        tags.push_back(
            {name, expression, filter, short(tag.unique ? 1 : 0), (unsigned short)(tag.descending ? 1 : 0)});
    }
    tags.push_back({nullptr, nullptr, nullptr, 0, 0});
    // Opens the table without looking for a production index, which does not exist yet. The
    // setting is put back before the result is tested, so a failure does not leave it changed.
    const int autoOpen = code4autoOpen(m_code, 0);
    DATA4* data = d4open(m_code, QFile::encodeName(m_path).constData());
    code4autoOpen(m_code, autoOpen);
    if (!data)
        raise(QStringLiteral("reopening"));
    // The null name makes this the production index, named after the table.
    const bool indexed = i4create(data, nullptr, tags.data()) != nullptr;
    if (!indexed) {
        d4close(data);
        raise(QStringLiteral("indexing"));
    }
    if (d4close(data) < 0)
        raise(QStringLiteral("closing"));
}
