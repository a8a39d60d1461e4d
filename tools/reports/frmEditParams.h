#pragma once

#include "tools/reports/CXMLParam.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// "Set Parameter Values": one row per stylesheet parameter, its label and a
// list of its choices or a text box, with OK and Cancel. Every change of a
// row sets the parameter's Value at once; the dialog closes only through its
// buttons (Enter is OK, Escape Cancel) and leaves Result 1 or 2.
class frmEditParams : public QDialog
{
    Q_OBJECT

  public:
    enum : int { ResultNone = 0, ResultOK = 1, ResultCancel = 2 };

    explicit frmEditParams(QWidget* owner = nullptr);
    ~frmEditParams() override;

    // Stores the parameters and builds their rows, in order.
    void setParams(std::vector<std::shared_ptr<CXMLParam>> params);
    const std::vector<std::shared_ptr<CXMLParam>>& Params() const { return m_params; }

    // Shows the dialog modally over its owner. Tests make a dialog that
    // drives its own controls instead.
    virtual void ShowModal();

    int Result = ResultNone;

    // The controls of row r (null when the row has none of that kind).
    QLabel* lblParam(int r) const;
    QComboBox* cmbValue(int r) const;
    QLineEdit* txtValue(int r) const;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void reject() override;

  private:
    void AddParameterRow(int r);

    std::vector<std::shared_ptr<CXMLParam>> m_params;
    QGridLayout* m_rows = nullptr;
    std::vector<QLabel*> m_labels;
    std::vector<QComboBox*> m_combos;
    std::vector<QLineEdit*> m_texts;
};
