#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

// "Choose Arbo Dataset from Project": a drop-down list of the project's data
// sets ("number: name") with OK and Cancel. Both buttons hide the dialog, so
// the caller reads ReturnCode and DSID afterwards.
class frmArboDataSetID : public QDialog
{
    Q_OBJECT
  public:
    explicit frmArboDataSetID(QWidget* parent = nullptr);

    // 1 after OK, 2 after Cancel (0 before either).
    qint16 ReturnCode() const { return m_returnCode; }
    // The chosen data set number; -1 after Cancel.
    qint32 DSID() const { return m_dsid; }

    void ClearDatasets();
    // Adds "number: name" and selects the first entry of the list.
    void AddDataSet(const QString& name, qint32 number);

    QLabel* lblFV;
    QComboBox* cmbDataSets;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  public slots:
    void accept() override;
    void reject() override;

  private:
    qint16 m_returnCode = 0;
    qint32 m_dsid = -1;
};
