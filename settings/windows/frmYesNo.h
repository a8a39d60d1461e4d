#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QTextEdit;

// The four-way question dialog: Yes, Yes to All, No and No to All, captioned
// "Confirm". A button stores its index in Result and hides the dialog, which
// ends the modal display.
class frmYesNo : public QDialog
{
    Q_OBJECT
  public:
    explicit frmYesNo(QWidget* parent = nullptr);

    void setMessage(const QString& text);

    // Index of the button last pressed (0 Yes, 1 Yes to All, 2 No, 3 No to
    // All); -1 before any.
    qint16 Result = -1;

    QLabel* Image1;
    QTextEdit* txtMessage;
    std::array<QPushButton*, 4> cmds{};

  public slots:
    // Esc or the window manager's close leave without an answer.
    void reject() override;
};
