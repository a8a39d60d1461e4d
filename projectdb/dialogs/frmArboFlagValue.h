#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class CArboFlagFilter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Set Flag Value Filter": the user picks a custom flag field (or
// "<No flag field filter>"), Include or Exclude, and the values, one
// character each. OK needs values while a flag is chosen. OK and Cancel set
// ReturnCode (1, 2) and hide the dialog, which ends the modal display.
class frmArboFlagValue : public QDialog
{
    Q_OBJECT
  public:
    explicit frmArboFlagValue(QWidget* parent = nullptr);

    // 1 after OK, 2 after Cancel, 0 before either.
    qint16 ReturnCode() const { return m_returnCode; }

    // Offers the first `count` flag fields of the three parallel lists
    // (from index 0) and chooses "<No flag field filter>".
    void SetFlagFields(const QStringList& flagLabels, const QStringList& flagFields,
                       const QStringList& flagAllValues, qint16 count);
    bool IncludeValues() const;
    void setIncludeValues(bool includeValues);
    // "" while "<No flag field filter>" is chosen.
    QString FlagField() const;
    // Chooses the flag of that field name (compared without case); a name
    // not offered chooses "<No flag field filter>" and tells the user.
    void setFlagField(const QString& fieldName);
    QString FlagValues() const;
    void setFlagValues(const QString& values);

    // The main window's "Set Flag Filter...": shows the dialog over the
    // filter and, after OK, stores the choice in it. True when stored.
    static bool EditFilter(CArboFlagFilter& filter, const QStringList& flagLabels,
                           const QStringList& flagFields, const QStringList& flagAllValues, qint16 count,
                           QWidget* owner);

    // Tells the user about a field that is not offered; a message box with
    // the program's title unless replaced (tests observe it here).
    std::function<void(const QString&)> ShowMessage;

    std::array<QLabel*, 2> lblFV{};
    QComboBox* cmbFlagLabels;
    QComboBox* cmbInclude;
    QLineEdit* txtValues;
    QLabel* lblValues;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  public slots:
    void accept() override;
    void reject() override;

  private:
    void UpdateControls();
    void txtValuesChange();

    // Entry 0 belongs to "<No flag field filter>" and stays empty; entry
    // i + 1 to the i-th flag field.
    QStringList m_flagFields{QString()};
    QStringList m_flagAllValues{QString()};
    qint16 m_returnCode = 0;
};
