#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text with a prompt, OK and Cancel. OK and Cancel hide
// the window (ending the modal display), so the caller still reads InputText
// and Cancelled afterwards.
//
// Laid out by Qt layouts in the designed arrangement (the prompt with OK and
// Cancel stacked at its right, the answer across the bottom) and sized from
// the fonts in use; the size is then fixed.
class frmInputBox : public QDialog
{
    Q_OBJECT
  public:
    explicit frmInputBox(QWidget* parent = nullptr);

    QString Prompt() const;
    void setPrompt(const QString& prompt);

    QString InputText() const;
    // A non-empty text is selected whole, so typing replaces it.
    void setInputText(const QString& text);

    // True when the window was closed with Cancel (or Esc).
    bool Cancelled() const { return m_cancelled; }

    QLabel* lblPrompt;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLineEdit* Text1;

  public slots:
    void accept() override;
    void reject() override;

  private:
    bool m_cancelled = false;
};
