#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QStatusBar;
class QTextEdit;

// The program's message box: a read-only, scrollable text with OK and
// "Copy Text to Clipboard", so the user can paste an error report. Modal;
// OK hides it, which ends the modal display. Callers set the caption.
//
// Laid out by Qt layouts in the designed arrangement (icon at the left, the
// text beside it, OK under the text's left edge and Copy under its right
// edge, a status bar along the bottom) and sized from the fonts in use, so
// no caption is cut at a large desktop font; the size is then fixed.
class frmErrorMessage : public QDialog
{
    Q_OBJECT
  public:
    explicit frmErrorMessage(QWidget* parent = nullptr);

    // The whole text, line ends as given (CR LF stays CR LF).
    QString Message() const { return m_message; }
    void setMessage(const QString& text);

    // The plain-message box hides the exclamation icon.
    void setIconVisible(bool visible);

    QLabel* imgIcon;
    QTextEdit* txtMessage;
    QPushButton* cmdOK;
    QPushButton* cmdCopyText;
    QStatusBar* StatusBar1;

  private:
    void copyText();

    QString m_message;
};
