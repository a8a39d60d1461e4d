#include "projectdb/CDBFSubsetSorter.h"

#include "core/ArbouError.h"
#include "core/ProgramFolders.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"

#include <QDir>
#include <QFile>
#include <cstring>

namespace
{

const QString kSource = QStringLiteral("CDBFSubsetSorter");
const QString kTagName = QStringLiteral("BYKEY");
// The context's memo block setting for the rest of its life (not set back).
constexpr int kMemoBlockSize = 36;

// Lets creates replace files of the same name while it lives. The old
// setting comes back on every way out, a failed create included, so that
// later creates in the same context do not silently overwrite files.
class SafetyOff
{
  public:
    explicit SafetyOff(CODE4* session) : m_session(session), m_old(code4safety(session, 0)) {}
    ~SafetyOff()
    {
        if (m_session)
            code4safety(m_session, m_old);
    }
    SafetyOff(const SafetyOff&) = delete;
    SafetyOff& operator=(const SafetyOff&) = delete;

  private:
    CODE4* m_session;
    int m_old;
};

} // namespace

CDBFSubsetSorter::CDBFSubsetSorter()
{
    setFolder(ProgramFolders::WritableFolder());
}

CDBFSubsetSorter::~CDBFSubsetSorter()
{
    if (m_index)
        i4close(m_index);
    if (m_table)
        d4close(m_table);
    // A file that cannot go is replaced by the next creation anyway.
    QFile::remove(tablePath());
    QFile::remove(indexPath());
}

qint32 CDBFSubsetSorter::CheckError(qint32 result, const QString& context) const
{
    const int code = code4errorCode(m_session, -5);
    if (code != 0)
        throw ArbouError(-1, kSource,
                         QStringLiteral("Error (") + QString::number(code) + QStringLiteral(") ") +
                             QString::fromLatin1(error4text(m_session, code)) + QLatin1Char(' ') + context);
    return result;
}

bool CDBFSubsetSorter::CreateDataTable()
{
    QList<CodeBase::FieldDefinition> fields;
    fields.append({QStringLiteral("Key"), QLatin1Char('C'), kKeyWidth, 0});
    for (qint16 i = 0; i < m_columnCount; ++i)
        fields.append({ColumnName(i), QLatin1Char('N'), 10, 0});

    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
    {
        SafetyOff safetyOff(m_session);
        code4memSizeMemo(m_session, kMemoBlockSize);
        m_table = CodeBase::CreateTable(m_session, tablePath(), fields);
        CheckError(0, QStringLiteral("creating data table"));
    }
    // Rows are appended by the million and read back only once sorted: the
    // engine writes them in large blocks rather than one by one.
    d4optimizeWrite(m_table, 1);
    for (qint16 i = 0; i < m_columnCount; ++i)
        m_columnFields[size_t(i)] = d4field(m_table, ColumnName(i).toLatin1().constData());
    m_keyField = d4field(m_table, "Key");
    return m_table != nullptr;
}

bool CDBFSubsetSorter::CreateDataIndex()
{
    const QList<CodeBase::TagDefinition> tags{{kTagName, QStringLiteral("Key"), QString(), 0, 0}};
    SafetyOff safetyOff(m_session);
    m_index = CodeBase::CreateIndexFile(m_table, indexPath(), tags);
    CheckError(0, QStringLiteral("creating data index"));
    return m_index != nullptr;
}

void CDBFSubsetSorter::Create()
{
    CreateDataTable();
}

void CDBFSubsetSorter::Sort()
{
    CreateDataIndex();
    GoToTop();
}

void CDBFSubsetSorter::GoToTop()
{
    d4tagSelect(m_table, d4tag(m_table, kTagName.toLatin1().constData()));
    m_position = qint16(d4top(m_table));
}

void CDBFSubsetSorter::readRow()
{
    for (qint16 i = 0; i < m_columnCount; ++i)
        m_valuesRead[size_t(i)] = qint32(f4long(m_columnFields[size_t(i)]));
    m_keyRead = QByteArray(f4ptr(m_keyField), int(f4len_v(m_keyField)));
}

bool CDBFSubsetSorter::ReadNext()
{
    if (m_position != 0)
        return false;
    readRow();
    m_position = qint16(d4skip(m_table, 1));
    return true;
}

qint32 CDBFSubsetSorter::ReadNextGroup()
{
    if (m_position != 0)
        return 0;
    readRow();
    qint32 count = 0;
    for (;;) {
        m_position = qint16(d4skip(m_table, 1));
        ++count;
        // The stored bytes decide: the code page gives each byte its own
        // character, so equal bytes are equal keys and no others are.
        if (m_position != 0 ||
            std::memcmp(f4ptr(m_keyField), m_keyRead.constData(), size_t(m_keyRead.size())) != 0)
            return count;
    }
}

QString CDBFSubsetSorter::Key() const
{
    return Windows1252::decode(m_keyRead);
}

void CDBFSubsetSorter::NewRow()
{
    d4appendStart(m_table, 0);
    d4blank(m_table);
}

void CDBFSubsetSorter::AppendRow()
{
    d4append(m_table);
    CheckError(0, QStringLiteral("adding data record"));
}

size_t CDBFSubsetSorter::checkedColumn(qint16 column)
{
    if (column < 0 || column >= kMaxColumns)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return size_t(column);
}

qint32 CDBFSubsetSorter::ColumnValue(qint16 column) const
{
    return m_valuesRead[checkedColumn(column)];
}

void CDBFSubsetSorter::setColumnValue(qint16 column, qint32 value)
{
    f4assignLong(m_columnFields[checkedColumn(column)], value);
}

QString CDBFSubsetSorter::ColumnTitle(qint16 column) const
{
    const QString& title = m_columnTitles[checkedColumn(column)];
    return title.isEmpty() ? QStringLiteral("Col") + QString::number(column) : title;
}

void CDBFSubsetSorter::setColumnTitle(qint16 column, const QString& title)
{
    m_columnTitles[checkedColumn(column)] = title;
}

QString CDBFSubsetSorter::ColumnName(qint16 column) const
{
    const QString& name = m_columnNames[checkedColumn(column)];
    return name.isEmpty() ? QStringLiteral("Col") + QString::number(column) : name;
}

void CDBFSubsetSorter::setColumnName(qint16 column, const QString& name)
{
    m_columnNames[checkedColumn(column)] = name;
}

void CDBFSubsetSorter::setFolder(const QString& folder)
{
    m_folder = folder;
    if (!m_folder.endsWith(QLatin1Char('/')) && !m_folder.endsWith(QLatin1Char('\\')))
        m_folder += QLatin1Char('/');
}

void CDBFSubsetSorter::setKey(const QString& key)
{
    CodeBase::AssignField(m_keyField, key);
}

QString CDBFSubsetSorter::tablePath() const
{
    return m_folder + m_tableName + QStringLiteral(".dbf");
}

QString CDBFSubsetSorter::indexPath() const
{
    return m_folder + m_tableName + QStringLiteral(".cdx");
}
