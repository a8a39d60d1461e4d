#include "loaders/CArboExhibitLoader.h"

#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"

namespace
{

// The largest qint32, 2147483647, has exactly ten digits, so no positive number outgrows the
// column.
constexpr qint32 kSubjectNumberWidth = 10;

} // namespace

QString CArboExhibitLoader::ExhibitSubjectKey(const QString& recType, qint32 number)
{
    return recType + FileFunctions::RightJustify(QString::number(number), kSubjectNumberWidth);
}

void CArboExhibitLoader::OpenTable(CArboDB& db)
{
    m_db = &db;
    m_i = openLoaderTable(QStringLiteral("I"));
    selectTag(m_i, QStringLiteral("BySubj"));
    m_xName = requiredField(m_i, QStringLiteral("Xname"));
    m_iFilename = requiredField(m_i, QStringLiteral("Ifilename"));
    m_aFilename = requiredField(m_i, QStringLiteral("Afilename"));
    m_tFilename = requiredField(m_i, QStringLiteral("Tfilename"));
    m_text = requiredField(m_i, QStringLiteral("Text"));
    m_descript = requiredField(m_i, QStringLiteral("Descript"));
    m_rlType = requiredField(m_i, QStringLiteral("RlType"));
    m_rlNum = requiredField(m_i, QStringLiteral("RlNum"));
    m_rlPer1 = requiredField(m_i, QStringLiteral("RlPer1"));
    m_rlPer2 = requiredField(m_i, QStringLiteral("RlPer2"));
    m_rlGType = requiredField(m_i, QStringLiteral("RlGType"));
    m_primary = requiredField(m_i, QStringLiteral("Primary"));
    // Any state but 0 means no row is waiting, so GetNextExhibit returns False until GoToTop has
    // found one.
    m_walkState = 1;
}

// Returns the engine's code, 0 when a row has the key. The cursor moves even when nothing is
// found.
int CArboExhibitLoader::seekSubject(const QString& key)
{
    checkMove(d4top(m_i->data), m_i, QStringLiteral("going to the top of"));
    return checkMove(d4seek(m_i->data, Windows1252::encode(key).constData()), m_i, QStringLiteral("seeking"));
}

void CArboExhibitLoader::GoToTop(const QString& recType, qint32 number)
{
    m_key = ExhibitSubjectKey(recType, number);
    m_walkState = seekSubject(m_key);
    m_walkRecNo = d4recNoLow(m_i->data);
}

bool CArboExhibitLoader::HasExhibits(const QString& recType, qint32 number)
{
    return seekSubject(ExhibitSubjectKey(recType, number)) == 0;
}

bool CArboExhibitLoader::GetNextExhibit()
{
    if (m_walkState != 0)
        return false;
    // A lookup or load since the last step moved the table: back to the
    // walk's record first.
    if (d4recNoLow(m_i->data) != m_walkRecNo)
        checkMove(d4go(m_i->data, m_walkRecNo), m_i, QStringLiteral("going back to a record of"));
    // The row is copied before the seek leaves it. With matches at records 5 and 9, the first call
    // copies 5 and saves 9, the second copies 9 and saves a state other than 0, and the third
    // returns False.
    ReadExhibitRecord();
    m_walkState = checkMove(d4seekNext(m_i->data, Windows1252::encode(m_key).constData()), m_i,
                            QStringLiteral("moving on in"));
    m_walkRecNo = d4recNoLow(m_i->data);
    return true;
}

bool CArboExhibitLoader::LoadExhibit(qint32 recNo)
{
    if (recNo < 1 || recNo > d4recCount(m_i->data))
        return false;
    if (checkMove(CodeBase::GoRecord(m_i->data, recNo), m_i, QStringLiteral("going to a record of")) != 0)
        return false;
    ReadExhibitRecord();
    return true;
}

QString CArboExhibitLoader::fileName(FIELD4* field) const
{
    const QString name = readMemoTrimmed(field);
    return m_checkFilePaths ? FindExhibitFile(name) : name;
}

void CArboExhibitLoader::ReadExhibitRecord()
{
    XName = readText(m_xName);
    IFilename = fileName(m_iFilename);
    AFilename = fileName(m_aFilename);
    TFilename = fileName(m_tFilename);
    Text = readMemo(m_text);
    Descript = readMemo(m_descript);
    RLType = readText(m_rlType);
    RlNum = readLong(m_rlNum);
    RlPer1 = readLong(m_rlPer1);
    RlPer2 = readLong(m_rlPer2);
    RlGType = readLong(m_rlGType);
    Primary = readLogical(m_primary);
}

QString CArboExhibitLoader::FindExhibitFile(const QString& path) const
{
    if (path.isEmpty())
        return QString();
    if (FileFunctions::FileExists(path))
        return path;
    if (m_imageDirectory.isEmpty())
        return QString();
    const QString inFolder = m_imageDirectory + Module1::Strings().GetFileName(path);
    // The folder already ends in a separator, so the name is simply appended.
    return FileFunctions::FileExists(inFolder) ? inFolder : QString();
}

void CArboExhibitLoader::setImageDirectory(const QString& folder)
{
    const QString trimmed = VbFormat::Trim(folder);
    m_imageDirectory = trimmed.isEmpty() ? trimmed : FileFunctions::AddTrailingBackslash(trimmed);
}
