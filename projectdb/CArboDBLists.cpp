#include "projectdb/CArboDB.h"

#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDataSetLoader.h"
#include "settings/Preferences.h"

#include <QFile>

// The project lists of CArboDB: flag fields, sentence languages, the data
// set's comment and the first person. Each opens its tables under temporary
// aliases and closes them before it returns.

namespace
{

QByteArray engineText(const QString& text)
{
    return Windows1252::encode(text);
}

QString fieldNameOf(FIELD4* field)
{
    return VbFormat::Trim(Windows1252::decode(QByteArray(f4name(field))));
}

void setAt(QStringList& list, qsizetype i, const QString& value)
{
    while (list.size() <= i)
        list.append(QString());
    list[i] = value;
}

// Closes a temporary table on every way out.
class TemporaryTable
{
  public:
    TemporaryTable(CArboDB& db, const QString& suffix) : m_db(db), m_alias(db.NewAlias())
    {
        db.OpenTable(suffix, m_alias);
        m_data = db.GetTable(m_alias);
    }
    ~TemporaryTable() { m_db.CloseTable(m_alias); }
    TemporaryTable(const TemporaryTable&) = delete;
    TemporaryTable& operator=(const TemporaryTable&) = delete;

    const QString& alias() const { return m_alias; }
    DATA4* data() const { return m_data; }
    QString field(const char* name) const { return m_alias + QLatin1Char('.') + QLatin1String(name); }

  private:
    CArboDB& m_db;
    QString m_alias;
    DATA4* m_data = nullptr;
};

} // namespace

qint32 CArboDB::fieldNumberOf(const QString& suffix, const QString& fieldName)
{
    TemporaryTable table(*this, suffix);
    // Asked first, so a missing field leaves no engine error behind.
    if (!TableHasField(fieldName, table.data()))
        return -1;
    return d4fieldNumber(table.data(), engineText(fieldName).constData());
}

qint16 CArboDB::FlagFieldCount(bool customOnly)
{
    TemporaryTable table(*this, QStringLiteral("$"));
    const QString anchor = customOnly ? QStringLiteral("desc_int") : QStringLiteral("Sex");
    if (!TableHasField(anchor, table.data()))
        return 0;
    qint32 first = d4fieldNumber(table.data(), engineText(anchor).constData());
    if (customOnly)
        ++first;
    return qint16(qMax(0, d4numFields(table.data()) - first + 1));
}

qint16 CArboDB::GetFlagFields(QStringList& flagLabels, QStringList& flagFields, QStringList& flagAllValues,
                              qint16 mostEntries, qint16 longestField)
{
    const qint32 first = fieldNumberOf(QStringLiteral("$"), QStringLiteral("Sex"));
    if (first < 1)
        return 0;
    return ListFlagFields(first, flagLabels, flagFields, flagAllValues, mostEntries, longestField);
}

qint16 CArboDB::GetCustomFlagFields(QStringList& flagLabels, QStringList& flagFields,
                                    QStringList& flagAllValues, qint16 mostEntries, qint16 longestField)
{
    const qint32 anchor = fieldNumberOf(QStringLiteral("$"), QStringLiteral("desc_int"));
    if (anchor < 1)
        return 0;
    return ListFlagFields(anchor + 1, flagLabels, flagFields, flagAllValues, mostEntries, longestField);
}

qint16 CArboDB::ListFlagFields(qint32 firstField, QStringList& flagLabels, QStringList& flagFields,
                               QStringList& flagAllValues, qint16 mostEntries, qint16 longestField)
{
    TemporaryTable table(*this, QStringLiteral("$"));
    qint16 count = 0;
    const int fieldCount = d4numFields(table.data());
    for (int j = qMax(1, firstField); j <= fieldCount; ++j) {
        FIELD4* field = d4fieldJ(table.data(), j);
        const unsigned long width = f4len_v(field);
        const QString name = fieldNameOf(field);
        if (name.toUpper() == QLatin1String("TT") ||
            width > static_cast<unsigned long>(qMax<qint16>(0, longestField)) || count >= mostEntries)
            continue;
        setAt(flagFields, count, name);
        if (VersionMajor < 5) {
            setAt(flagLabels, count, name);
            setAt(flagAllValues, count, QString());
            ++count;
        } else {
            QString label;
            QString values;
            const bool listed = LookupFlagLabel(name, label, values);
            setAt(flagLabels, count, label);
            setAt(flagAllValues, count, values);
            if (listed)
                ++count;
        }
    }
    return count;
}

bool CArboDB::LookupFlagLabel(const QString& fieldName, QString& label, QString& values)
{
    label = fieldName;
    values = QString();
    TemporaryTable table(*this, QStringLiteral("C"));
    FIELD4* labelField = GetField(table.field("FlagLabel"));
    FIELD4* valueField = GetField(table.field("FlagValue"));
    FIELD4* dataSetField = GetField(table.field("DSID"));
    SelectTableTag(table.data(), QStringLiteral("FlagField"));
    const QByteArray key = engineText(fieldName.toUpper());
    int rc = d4seek(table.data(), key.constData());
    while (rc == 0) {
        const long dataSet = f4long(dataSetField);
        if (!d4deleted(table.data()) && (dataSet == DSID || dataSet == 0)) {
            label = VbFormat::Trim(CodeBase::MemoString(labelField));
            values = VbFormat::Trim(CodeBase::MemoString(valueField));
            return true;
        }
        rc = d4seekNext(table.data(), key.constData());
    }
    return false;
}

QString CArboDB::GetLanguageList(const QString& startingList)
{
    QString stringTable;
    const QStringList valueNames{QStringLiteral("SharedProgramData"), QStringLiteral("InstallPath")};
    const QStringList keys{QStringLiteral("Software\\Quarrow Software\\Arbo v8"),
                           QStringLiteral("Software\\Quarrow Software\\Arbo v7")};
    for (const QString& valueName : valueNames) {
        for (const QString& key : keys) {
            try {
                const QString folder =
                    Preferences::GetRegStringUserOrMachine(key, QString(), valueName, QString());
                if (folder.isEmpty())
                    continue;
                const QString candidate =
                    FileFunctions::AddTrailingBackslash(folder) + QStringLiteral("strings.dbf");
                if (Module1::FileSystem().FileExists(candidate)) {
                    stringTable = candidate;
                    break;
                }
            } catch (const ArbouError&) {
                // A candidate that cannot be read counts as absent.
            }
        }
        if (!stringTable.isEmpty())
            break;
    }

    QString result = startingList;
    if (stringTable.isEmpty())
        return result;

    // Arbo's own table is only read in passing: shared, without its index, and
    // leaving no engine error behind for the project's checks.
    const int pendingCode = code4errorCode(cb, -5);
    code4accessMode(cb, 0);
    code4autoOpen(cb, 0);
    DATA4* data = d4open(cb, QFile::encodeName(Module1::FileSystem().ResolvePath(stringTable)).constData());
    if (data) {
        const int fieldCount = d4numFields(data);
        for (int j = 1; j <= fieldCount; ++j) {
            const QString name = Windows1252::decode(QByteArray(f4name(d4fieldJ(data, j))));
            if (!name.startsWith(QLatin1Char('C')))
                continue;
            const QString language = name.mid(1).toUpper();
            const QString known =
                QStringLiteral("||ORIGINAL||ONTEXT||||WHERE||") + result + QStringLiteral("||");
            if (!known.contains(QStringLiteral("||") + language + QStringLiteral("||")))
                result += QStringLiteral("||") + language;
        }
        d4close(data);
    }
    code4autoOpen(cb, 1);
    code4accessMode(cb, 1);
    code4errorCode(cb, pendingCode);
    return result;
}

QString CArboDB::GetDatasetMemo()
{
    return VersionMajor > 4 ? ReadDatasetComment() : ReadDatasetDocFile();
}

QString CArboDB::ReadDatasetComment()
{
    CArboDataSetLoader loader;
    loader.OpenTable(*this);
    return loader.LoadDataSet(DSID) ? loader.DComment : QString();
}

QString CArboDB::ReadDatasetDocFile()
{
    const QString path = m_projectFolder + m_projectPrefix + QStringLiteral("_.doc");
    if (!Module1::FileSystem().FileExists(path))
        return QString();
    QFile file(Module1::FileSystem().ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.isEmpty() && file.error() != QFileDevice::NoError)
            break;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        text += Windows1252::decode(line) + QStringLiteral("\r\n");
    }
    return text;
}

qint32 CArboDB::FirstPersonNumber()
{
    TemporaryTable table(*this, QStringLiteral("$"));
    FIELD4* personNumber = GetField(table.field("Per_No"));
    FIELD4* dataSet = GetFieldIfExists(table.field("DSID"));
    SelectTableTag(table.data(), PersonTablePerNoIndex);
    for (int rc = d4top(table.data()); rc == 0; rc = d4skip(table.data(), 1)) {
        const qint32 number = qint32(f4long(personNumber));
        if (number >= 1 && !d4deleted(table.data()) && (!dataSet || f4long(dataSet) == DSID))
            return number;
    }
    return 0;
}
