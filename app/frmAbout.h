#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

// The About box: the program, its version, the range of Arbo project
// versions it supports and the reminder to back up the project first. Shown
// at every start and from Help, "&About...".
class frmAbout : public QDialog
{
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);

    // versions: the lowest and the highest supported project version
    // ("007.004.000"). Builds the version sentence; call before Form_Load.
    void SetArboVersionRange(const QStringList& versions);
    // Fills the caption and the labels.
    void Form_Load();

    // "versions 7.4 to 7.5.10", or "version 8.0.1" when both ends read alike.
    static QString VersionSentence(const QString& low, const QString& high);
    // A stored version as the sentence shows it: each part in plain decimal,
    // a last part of 0 left out.
    static QString ShortVersion(const QString& version);
    // "Version " + major.minor, and " Build " + the revision as "00" unless
    // it is 0.
    static QString VersionLabel(qint32 major, qint32 minor, qint32 revision);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;

  private:
    QString m_versionSentence;
};
