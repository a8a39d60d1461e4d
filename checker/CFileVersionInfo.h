#pragma once

#include <QString>
#include <QtGlobal>

// The version resource of one file: the fixed part (structure, file and
// product versions, flags, target system, type and subtype), the language of
// the first translation and the values of its string table, all as text.
//
// Writing FullPathName reads the file. A file without a version resource, or
// without a translation, leaves the values it does not have as they were, so
// a caller uses a fresh object per file. Nothing here raises.
class CFileVersionInfo
{
  public:
    QString FullPathName() const { return m_fullPathName; }
    void setFullPathName(const QString& path);

    bool Available() const { return m_available; }
    QString FileFlags() const { return m_fileFlags; }
    QString FileOS() const { return m_fileOS; }
    QString FileType() const { return m_fileType; }
    QString FileSubType() const { return m_fileSubType; }
    // "1.01.0028" for 1.1.0.28, "7.00.1203" for 7.0.12.3.
    QString VerFile() const { return m_verFile; }
    QString VerProduct() const { return m_verProduct; }
    QString VerStructure() const { return m_verStructure; }

    // The names and values of entries 0 to 14 (Language, the string-table
    // values, LegalTrademarks1 and 2); empty text for any other index.
    static QString PredefinedName(int index);
    QString PredefinedValue(int index) const;

    QString Comments() const { return m_values[1]; }
    QString CompanyName() const { return m_values[2]; }
    QString FileDescription() const { return m_values[3]; }
    QString FileVersion() const { return m_values[4]; }
    QString InternalName() const { return m_values[5]; }
    QString Language() const { return m_values[0]; }
    QString LegalCopyright() const { return m_values[6]; }
    QString LegalTrademarks() const { return m_values[7]; }
    QString OriginalFilename() const { return m_values[8]; }
    QString ProductName() const { return m_values[9]; }
    QString ProductVersion() const { return m_values[10]; }
    QString PrivateBuild() const { return m_values[11]; }
    QString SpecialBuild() const { return m_values[12]; }

    // Rereads the file named by FullPathName.
    void Refresh();

    // Upper-case hexadecimal digits of value, padded with "0" on the left and
    // cut to the last width digits.
    static QString HexPadded(quint32 value, int width);
    // major + "." + minor as "00" + "." + (fourth as "0000" when the third is
    // 0, else third as "00" followed by fourth as "00").
    static QString VersionText(quint32 high, quint32 low);

  private:
    static constexpr int kValueCount = 15;

    QString m_fullPathName;
    bool m_available = false;
    QString m_verStructure, m_verFile, m_verProduct, m_fileFlags, m_fileOS, m_fileType, m_fileSubType;
    QString m_values[kValueCount];
};
