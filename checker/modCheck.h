#pragma once

#include "checker/CheckSettings.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class ArbouError;
class FileSystem;
class WinRegistry;

// The checker's checks and its report. The report is plain text, one
// CheckReportLine per result, only ever appended to (SetReport replaces it
// for the console commands). Every check catches its own errors and reports
// them on the report; no check stops the sequence.
class modCheck
{
  public:
    static const QString Failed;       // "***FAILED***"
    static const QString NotFound;     // "***Not found***"
    static const QString OK;           // "OK"
    static const QString NoRegistry;   // "***Could not create instance of WinRegistry***"
    static const QString KeyNotOpened; // "***Could not open key***"
    static const QString ValueNotRead; // "***Could not read value***"

    explicit modCheck(CheckSettings settings);
    ~modCheck();
    modCheck(const modCheck&) = delete;
    modCheck& operator=(const modCheck&) = delete;

    const QString& Report() const { return m_report; }
    void SetReport(const QString& report) { m_report = report; }

    // The whole check sequence, in order, on an emptied report.
    void RunSequence();

    void ReportLine(const QString& label, const QString& value);
    void ReportError(const ArbouError& error);
    QString ReportEnvironmentValue(const QString& name);
    QString ReportRegistryValue(qint32 hive, const QString& key, const QString& valueName,
                                const QString& label);
    void ReportObjectCreation(const QString& progID, const QString& label);
    bool ReportXMLDocument(const QString& progID);
    void ReportFileSystemObject();
    void ReportSystemFolders(FileSystem& fso);
    void ReportSpecialFolder(const QString& name, qint32 csidl);
    // Reports the file's version and size; returns its major version.
    qint32 ReportFileVersion(const QString& folder, const QString& fileName);
    static qint32 MajorVersion(const QString& versionText);

    void TestRegExp();
    void TestScriptControl();
    void TestSizeAndPosition(const QString& key);
    void TestTiming();
    void TestRecentFileList(const QString& auxletKey);
    void CheckLocaleNumbers();
    void CheckOutlook();

    // The maker's program beside the checker: the file name found (with or
    // without ".exe") goes to fileName and its registry key is returned;
    // both empty when there is none.
    static QString FindAuxletProgram(const QString& folder, QString* fileName);
    // "'" + text + "'" (or in double quotes when text is "'"), " (", the code
    // of its first character, ")". Empty text raises 5.
    static QString QuoteSeparator(const QString& text);
    // Called back by the script-control probe.
    void ScriptOK() { m_scriptResult = OK; }

  private:
    CheckSettings m_settings;
    QString m_report;
    std::unique_ptr<WinRegistry> m_registry;
    QString m_scriptResult;
};
