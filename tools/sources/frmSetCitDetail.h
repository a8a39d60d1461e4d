#pragma once

#include "tools/sources/ISetCitDetail.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Set Citation Values": the current values of a citation (read-only, on
// the left) beside the values a tool proposes (editable, on the right), the
// context of the cited tag below, and three buttons that are the only way
// out: "&Save and Next" (the default), "Skip" and "Stop". There is no close
// box and Escape does nothing. Whenever the new source number changes,
// "&Save and Next" is enabled only while it names a source, whose
// abbreviation is then shown under it.
class frmSetCitDetail : public QDialog, public ISetCitDetail
{
    Q_OBJECT

  public:
    explicit frmSetCitDetail(QWidget* owner = nullptr);
    ~frmSetCitDetail() override;

    qint16 Result() const override { return m_result; }
    QString NewPartValue(int index) const override;
    void setNewPartValue(int index, const QString& value) override;
    QString OldPartValue(int index) const override;
    void setOldPartValue(int index, const QString& value) override;
    void setCitationLoader(std::shared_ptr<CArboCitationLoader> loader) override;
    std::shared_ptr<CArboCitationLoader> CitationLoader() const { return m_citations; }
    QString Context() const override;
    void setContext(const QString& text) override;
    void ShowModal() override;

    // Escape and the window manager's close end nothing.
    void reject() override {}

    // Boxes by part number (0 to 8): the current side's and the new side's.
    QWidget* txtOld[kBoxes] = {};
    QWidget* txtNew[kBoxes] = {};
    // The abbreviation of each side's source.
    QLabel* lblSource[2] = {};
    QPlainTextEdit* txtContext = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdSkip = nullptr;
    QPushButton* cmdStop = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void finish(qint16 result);
    void checkSource();

    qint16 m_result = Stop;
    std::shared_ptr<CArboCitationLoader> m_citations;
};
