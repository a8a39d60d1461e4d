#include "projectdb/CArboDB.h"
#include "projectdb/ProjectFiles.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The table half of CArboDB: slots, aliases, field references, engine error
// checks, relations and the own index files.

namespace
{

QString errorSource(const char* member)
{
    return Utility::ErrorSource(QStringLiteral("CArboDB"), QString::fromLatin1(member));
}

QString withoutDots(const QString& alias)
{
    return Module1::Strings().Replace(alias, QStringLiteral("."), QString());
}

QByteArray engineText(const QString& text)
{
    return Windows1252::encode(text);
}

QString paddedSuffix(const QString& suffix)
{
    return suffix.leftJustified(3, QLatin1Char(' '), true);
}

// The two parts of an AliasFieldReference; a reference of one part raises
// the subscript error where its second part is needed.
QStringList requireTwoParts(const QString& reference)
{
    QStringList parts = CArboDB::SplitFieldName(reference);
    if (parts.size() < 2)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return parts;
}

} // namespace

namespace
{
// "Error (code) text context", the engine's detail on the next line.
QString engineErrorText(CODE4* cb, int code, const QString& context)
{
    const QString text = QString::fromLatin1(error4text(cb, code)).left(256);
    QString description = QStringLiteral("Error (") + QString::number(code) + QStringLiteral(") ") + text +
                          QLatin1Char(' ') + context;
    // The code's text names only the kind of failure; what failed, where
    // and why is in the engine's own detail, on the next line.
    if (!cb->errorDetail().isEmpty())
        description += QStringLiteral("\r\n") + cb->errorDetail();
    return description;
}

// Closes the slot's table; the error text when the close failed (what it
// still had to write is lost, which the run must not pass over), else "".
QString closeSlotTable(CODE4* cb, TableSlot& slot, const QString& fileName)
{
    if (slot.relationHandle) {
        relate4freeVB(slot.relationHandle, 0);
        slot.relationHandle = nullptr;
    }
    QString failure;
    if (slot.dataHandle) {
        d4unlock(slot.dataHandle);
        if (const int rc = d4close(slot.dataHandle); rc < 0)
            failure = engineErrorText(cb, rc, QStringLiteral("closing ") + fileName);
        slot.dataHandle = nullptr;
    }
    return failure;
}
} // namespace

void CArboDB::raisePendingEngineError(const QString& context) const
{
    const int code = code4errorCode(cb, -5);
    if (code == 0)
        return;
    throw ArbouError(-1, QStringLiteral("CArboDB"), engineErrorText(cb, code, context));
}

void CArboDB::CheckWalkEnd(int rc, DATA4* data) const
{
    // Positive results are where a walk ends (the end of the table);
    // errors are negative. A code the context still holds from an earlier
    // failure, already raised where it happened, is not this walk's.
    if (rc >= 0)
        return;
    QString table;
    for (qint32 i = 0; i < m_count && table.isEmpty(); ++i) {
        if (m_slots[size_t(i)].dataHandle == data)
            table = TableSuffixToString(m_slots[size_t(i)].suffix.trimmed());
    }
    if (table.isEmpty() && data)
        table = QString::fromLatin1(d4alias(data));
    const QString context = QStringLiteral("walking the ") + table + QStringLiteral(" (after record ") +
                            QString::number(data ? d4recNo(data) : 0) + QStringLiteral(")");
    raisePendingEngineError(context);
    // An error result the context does not hold.
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(rc) + QStringLiteral(") ") +
                         QString::fromLatin1(error4text(cb, rc)).left(256) + QLatin1Char(' ') + context);
}

bool CArboDB::GoToLast(DATA4* data) const
{
    // A code an earlier failure left (already raised where it happened) is
    // not this move's.
    const int earlier = code4errorCode(cb, 0);
    const int rc = d4bottom(data);
    const int code = code4errorCode(cb, -5);
    if (code == 0 && (rc == 0 || rc == XbError::r4eof)) {
        code4errorCode(cb, earlier);
        return rc == 0 && !d4eof(data);
    }
    QString table;
    QString file;
    for (qint32 i = 0; i < m_count && table.isEmpty(); ++i) {
        const TableSlot& slot = m_slots[size_t(i)];
        if (slot.dataHandle == data) {
            table = TableSuffixToString(slot.suffix.trimmed());
            file = QFileInfo(tablePath(slot.suffix.trimmed())).fileName() + QStringLiteral(".dbf");
        }
    }
    if (table.isEmpty() && data)
        table = QString::fromLatin1(d4alias(data));
    QString context = QStringLiteral("reading the last record of the ") + table;
    if (!file.isEmpty())
        context += QStringLiteral(" (") + file + QStringLiteral(")");
    // A result that is no position and no end, with no code of the
    // engine's own, is a record the order names but the table cannot give.
    const int reported = code != 0 ? code : (rc < 0 ? rc : XbError::e4read);
    throw ArbouError(-1, QStringLiteral("CArboDB"), engineErrorText(cb, reported, context));
}

QString CArboDB::tablePath(const QString& suffix) const
{
    return m_projectFolder + m_projectPrefix + suffix;
}

qint16 CArboDB::OpenTable(const QString& suffixIn, const QString& aliasIn)
{
    const QString suffix = suffixIn.toUpper();
    const QString alias = withoutDots(aliasIn);
    if (FindAlias(alias, false) >= 0)
        throw ArbouError(-1, errorSource("OpenTable"), QStringLiteral("Duplicate Alias: ") + alias);
    if (m_count >= kMaxTables)
        throw ArbouError(-1, errorSource("OpenTable"), QStringLiteral("Table limit exceeded"));

    const QString path = tablePath(suffix);
    const bool ownIndex = OwnIndexFiles::HasOwnIndex(suffix, VersionMajor);
    // A table ordered by the program's own index must not drag Arbo's
    // production index along.
    code4autoOpen(cb, ownIndex ? 0 : 1);

    const qint16 first = FindSuffix(suffix, false);
    DATA4* data = nullptr;
    QString context;
    if (first == -2) {
        context = QStringLiteral("opening ") + path + QStringLiteral(".dbf");
        const QString file = Module1::FileSystem().ResolvePath(path + QStringLiteral(".dbf"));
        data = d4open(cb, QFile::encodeName(file).constData());
    } else {
        context = QStringLiteral("opening ") + path + QStringLiteral(".dbf a second time");
        data = d4openClone(m_slots[size_t(first)].dataHandle);
    }
    try {
        CheckError(data, context);
    } catch (...) {
        if (data)
            d4close(data);
        throw;
    }
    if (!data)
        throw ArbouError(-1, errorSource("OpenTable"), QStringLiteral("No table handle ") + context);

    d4aliasSet(data, engineText(alias).constData());
    const qint16 slotNumber = qint16(m_count);
    TableSlot& slot = m_slots[size_t(slotNumber)];
    slot = TableSlot{};
    slot.dataHandle = data;
    slot.suffix = paddedSuffix(suffix);
    slot.alias = alias;
    slot.ownIndex = ownIndex;
    ++m_count;

    if (ownIndex) {
        try {
            OpenOwnIndex(suffix, slot);
        } catch (...) {
            // Without its tags the table would be walked in the wrong order.
            CloseTable(alias);
            throw;
        }
    }
    return slotNumber;
}

qint16 CArboDB::OpenRelatedTable(const QString& suffix, const QString& alias, const QString& relationText,
                                 qint32 relationType, qint32 errorAction)
{
    const qint16 slotNumber = OpenTable(suffix, alias);
    TableSlot& slot = m_slots[size_t(slotNumber)];
    slot.relationText = relationText;
    slot.relationType = relationType;
    slot.errorAction = errorAction;
    return slotNumber;
}

RELATE4* CArboDB::MakeRelations()
{
    // Built anew each time: a set made by an earlier call goes first.
    for (qint32 i = 0; i < m_count; ++i) {
        if (m_slots[size_t(i)].relationHandle) {
            relate4freeVB(m_slots[size_t(i)].relationHandle, 0);
            m_slots[size_t(i)].relationHandle = nullptr;
        }
    }
    RELATE4* top = nullptr;
    for (qint32 i = 0; i < m_count; ++i) {
        TableSlot& slot = m_slots[size_t(i)];
        if (slot.relationText.isEmpty()) {
            slot.relationHandle = relate4init(slot.dataHandle);
            if (i == 0)
                top = slot.relationHandle;
            continue;
        }
        const qsizetype equals = slot.relationText.indexOf(QLatin1Char('='));
        const QString slaveTag = equals < 0 ? slot.relationText : slot.relationText.left(equals);
        const QString masterReference = equals < 0 ? QString() : slot.relationText.mid(equals + 1);
        const QStringList master = requireTwoParts(masterReference);
        const qint16 masterSlot = FindAlias(master[0], true);
        TAG4* tag = d4tag(slot.dataHandle, engineText(slaveTag).constData());
        RELATE4* relation = relate4createSlave(m_slots[size_t(masterSlot)].relationHandle, slot.dataHandle,
                                               engineText(master[1]).constData(), tag);
        slot.relationHandle =
            CheckError(relation, QStringLiteral("making relationship ") + slot.relationText);
        CheckError(relate4typeVB(slot.relationHandle, qint16(slot.relationType)),
                   QStringLiteral("setting relation type on ") + slot.suffix);
        CheckError(relate4errorActionVB(slot.relationHandle, qint16(slot.errorAction)),
                   QStringLiteral("setting error action on ") + slot.suffix);
    }
    return top;
}

void CArboDB::closeSlot(TableSlot& slot)
{
    closeSlotTable(cb, slot, ProjectFiles::TableFileName(*this, slot.alias));
}

void CArboDB::CloseTable(const QString& alias)
{
    const qint16 i = FindAlias(alias, false);
    if (i < 0)
        return;
    TableSlot& slot = m_slots[size_t(i)];
    // The own index is open on a table of the suffix: it goes before the last one.
    if (SuffixUseCount(slot.suffix) == 1)
        ReleaseOwnIndex(slot.suffix);
    const QString failure = closeSlotTable(cb, slot, ProjectFiles::TableFileName(*this, slot.alias));
    const qint32 last = m_count - 1;
    if (i != last)
        m_slots[size_t(i)] = m_slots[size_t(last)];
    m_slots[size_t(last)] = TableSlot{};
    --m_count;
    code4errorCode(cb, 0);
    if (!failure.isEmpty())
        throw ArbouError(-1, QStringLiteral("CArboDB"), failure);
}

void CArboDB::CloseLastTable()
{
    if (m_count > 0)
        CloseTable(m_slots[size_t(m_count - 1)].alias);
}

void CArboDB::CloseAllTables()
{
    // The files go while their tables are still open, so each handle is
    // closed before the engine lets go of its table.
    for (const QString& suffix : OwnIndexFiles::DeletionOrder())
        ownIndexObject(suffix)->DeleteIndex();
    QString failure;
    for (qint32 i = m_count - 1; i >= 0; --i) {
        const QString closed = closeSlotTable(cb, m_slots[size_t(i)],
                                              ProjectFiles::TableFileName(*this, m_slots[size_t(i)].alias));
        if (failure.isEmpty())
            failure = closed;
        m_slots[size_t(i)] = TableSlot{};
        --m_count;
    }
    code4errorCode(cb, 0);
    ReturnFreedMemory();
    if (!failure.isEmpty())
        throw ArbouError(-1, QStringLiteral("CArboDB"), failure);
}

void CArboDB::ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // The allocator keeps what a walk or a closed table gave back (record
    // buffers, index pages, the page cache of a finished context) for reuse;
    // freed pages in the middle of its heap go back to the system only when
    // asked, so a later phase of the same run does not start on top of them.
    malloc_trim(0);
#endif
}

qint16 CArboDB::SuffixUseCount(const QString& suffix) const
{
    qint16 n = 0;
    for (qint32 i = 0; i < m_count; ++i) {
        if (m_slots[size_t(i)].suffix == suffix)
            ++n;
    }
    return n;
}

QString CArboDB::ListOpenTables() const
{
    QString list;
    for (qint32 i = 0; i < m_count; ++i)
        list += m_slots[size_t(i)].suffix + QStringLiteral(" as ") + m_slots[size_t(i)].alias +
                QStringLiteral("\r\n");
    return list;
}

qint16 CArboDB::FindAlias(const QString& alias, bool raise) const
{
    const QString wanted = withoutDots(alias).toUpper();
    for (qint32 i = 0; i < m_count; ++i) {
        if (m_slots[size_t(i)].alias.toUpper() == wanted)
            return qint16(i);
    }
    if (raise)
        throw ArbouError(-1, errorSource("FindAlias"),
                         QStringLiteral("Alias not found: ") + withoutDots(alias));
    return -1;
}

qint16 CArboDB::FindSuffix(const QString& suffix, bool raise) const
{
    const QString wanted = suffix.toUpper();
    for (qint32 i = 0; i < m_count; ++i) {
        if (m_slots[size_t(i)].suffix.trimmed() == wanted)
            return qint16(i);
    }
    if (raise)
        throw ArbouError(-1, errorSource("FindSuffix"), QStringLiteral("Suffix not found: ") + suffix);
    return -2;
}

DATA4* CArboDB::GetTable(const QString& alias) const
{
    return m_slots[size_t(FindAlias(alias, true))].dataHandle;
}

RELATE4* CArboDB::GetRelation(const QString& alias) const
{
    return m_slots[size_t(FindAlias(alias, true))].relationHandle;
}

TableSlot CArboDB::Slot(const QString& alias) const
{
    return m_slots[size_t(FindAlias(alias, true))];
}

QString CArboDB::NewAlias()
{
    if (m_aliasCounter == std::numeric_limits<qint32>::max())
        RunTimeError::raise(RunTimeError::Overflow);
    return QStringLiteral("ta") + QString::number(m_aliasCounter++);
}

bool CArboDB::HasOwnIndex(const QString& alias) const
{
    return m_slots[size_t(FindAlias(alias, true))].ownIndex;
}

FIELD4* CArboDB::GetField(const QString& reference) const
{
    const QStringList parts = requireTwoParts(reference);
    FIELD4* field = d4field(GetTable(parts[0]), engineText(parts[1]).constData());
    if (field)
        return field;
    // A loader must not walk on with a field it does not have; the failed
    // lookup is this call's own business, so the engine code it set must not
    // fail the next open or check as well.
    const int code = code4errorCode(cb, -5);
    code4errorCode(cb, 0);
    QString text =
        code ? QString::fromLatin1(error4text(cb, code)).left(256) : QStringLiteral("Unknown field name");
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(code ? code : -210) + QStringLiteral(") ") +
                         text + QStringLiteral(" getting field ") + reference);
}

FIELD4* CArboDB::GetFieldIfExists(const QString& reference) const
{
    return FieldExists(reference) ? GetField(reference) : nullptr;
}

bool CArboDB::FieldExists(const QString& reference) const
{
    const QStringList parts = requireTwoParts(reference);
    return TableHasField(parts[1].toUpper(), GetTable(parts[0]));
}

bool CArboDB::TableHasField(const QString& fieldName, DATA4* data)
{
    const int count = d4numFields(data);
    for (int j = 1; j <= count; ++j) {
        const QString name = Windows1252::decode(QByteArray(f4name(d4fieldJ(data, j))));
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TAG4* CArboDB::GetTag(const QString& reference) const
{
    const QStringList parts = requireTwoParts(reference);
    return d4tag(GetTable(parts[0]), engineText(parts[1]).constData());
}

void CArboDB::SelectTag(const QString& reference) const
{
    const QStringList parts = requireTwoParts(reference);
    SelectTableTag(GetTable(parts[0]), parts[1]);
}

void CArboDB::SelectTableTag(DATA4* data, const QString& tagName)
{
    d4tagSelect(data, d4tag(data, engineText(tagName).constData()));
}

QString CArboDB::PadTagName(const QString& name) const
{
    return name.leftJustified(qMax<qint16>(0, TagNameLength), QLatin1Char(' '), true);
}

qint32 CArboDB::RecordCount(const QString& alias) const
{
    return qint32(d4recCountDo(GetTable(alias)));
}

QStringList CArboDB::SplitFieldName(const QString& reference)
{
    const QString delimiter =
        reference.contains(QStringLiteral("->")) ? QStringLiteral("->") : QStringLiteral(".");
    const qsizetype at = reference.indexOf(delimiter);
    if (at < 0)
        return {reference};
    return {reference.left(at), reference.mid(at + delimiter.size())};
}

QString CArboDB::TableSuffixToString(const QString& suffix)
{
    static const QList<QPair<QString, QString>> names{
        {QStringLiteral("$"), QStringLiteral("Person File")},
        {QStringLiteral("n"), QStringLiteral("Name File")},
        {QStringLiteral("npv"), QStringLiteral("Name Part Value")},
        {QStringLiteral("nd"), QStringLiteral("Name Dictionary")},
        {QStringLiteral("npt"), QStringLiteral("Name Part Type")},
        {QStringLiteral("e"), QStringLiteral("Event Witness File")},
        {QStringLiteral("g"), QStringLiteral("Event File")},
        {QStringLiteral("f"), QStringLiteral("Father/Mother Relationship File")},
        {QStringLiteral("s"), QStringLiteral("Source Citation File")},
        {QStringLiteral("ppv"), QStringLiteral("Place Part Value")},
        {QStringLiteral("pd"), QStringLiteral("Place Dictionary")},
        {QStringLiteral("ppt"), QStringLiteral("Place Part Type")},
        {QStringLiteral("m"), QStringLiteral("Source File")},
        {QStringLiteral("r"), QStringLiteral("Repository File")},
        {QStringLiteral("w"), QStringLiteral("Repository Link File")},
        {QStringLiteral("p"), QStringLiteral("Place File")},
        {QStringLiteral("k"), QStringLiteral("Timeline Lock File")},
        {QStringLiteral("t"), QStringLiteral("Tag Type File")},
        {QStringLiteral("i"), QStringLiteral("Exhibit File")},
        {QStringLiteral("l"), QStringLiteral("Research Log File")},
        {QStringLiteral("u"), QStringLiteral("Source Elements File")},
        {QStringLiteral("a"), QStringLiteral("Source Types File")},
        {QStringLiteral("o"), QStringLiteral("Focus Groups")},
        {QStringLiteral("b"), QStringLiteral("Focus Group Members")},
        {QStringLiteral("c"), QStringLiteral("Custom Flags")},
        {QStringLiteral("d"), QStringLiteral("Datasets")},
        {QStringLiteral("xd"), QStringLiteral("Duplicates")},
        {QStringLiteral("st"), QStringLiteral("Styles")},
    };
    const QString lower = suffix.toLower();
    for (const auto& [key, name] : names) {
        if (key == lower)
            return name;
    }
    return suffix.toUpper();
}

QString CArboDB::DataTypeToString(qint16 typeCode)
{
    switch (typeCode) {
    case 'C':
        return QStringLiteral("Character");
    case 'D':
        return QStringLiteral("Date");
    case 'L':
        return QStringLiteral("Logical");
    case 'N':
        return QStringLiteral("Numeric");
    case 'M':
        return QStringLiteral("Memo");
    default:
        return QString(QChar(char16_t(typeCode)));
    }
}

// --- Own index files ---------------------------------------------------------

CArboTableIndex* CArboDB::ownIndexObject(const QString& suffix)
{
    const qsizetype i = OwnIndexFiles::Suffixes().indexOf(suffix.trimmed().toUpper());
    return i < 0 ? nullptr : m_ownIndexes[size_t(i)].get();
}

const CArboTableIndex* CArboDB::OwnIndex(const QString& suffix) const
{
    const qsizetype i = OwnIndexFiles::Suffixes().indexOf(suffix.trimmed().toUpper());
    return i < 0 ? nullptr : m_ownIndexes[size_t(i)].get();
}

void CArboDB::OpenOwnIndex(const QString& suffix, const TableSlot& slot)
{
    CArboTableIndex* index = ownIndexObject(suffix);
    if (!index || !slot.ownIndex)
        return;
    if (index->IsCreated()) {
        index->OpenIndex(slot);
        if (!index->IndexHandle()) {
            CheckError(0, QStringLiteral("opening index ") + index->Path());
            throw ArbouError(-1, errorSource("OpenOwnIndex"),
                             QStringLiteral("Index file not opened: ") + index->Path());
        }
        return;
    }
    const QString path = Module1::FileSystem().ResolvePath(m_projectFolder + OwnIndexFiles::FileName(suffix));
    const auto tags = OwnIndexFiles::Tags(suffix, VersionMajor, IndexNameStyle, IndexSurnames);
    if (!index->CreateIndex(path, cb, slot, tags)) {
        CheckError(0, QStringLiteral("creating index ") + path);
        throw ArbouError(-1, errorSource("OpenOwnIndex"), QStringLiteral("Index file not created: ") + path);
    }
}

void CArboDB::ReleaseOwnIndex(const QString& suffix)
{
    if (CArboTableIndex* index = ownIndexObject(suffix))
        index->CloseIndex();
}
