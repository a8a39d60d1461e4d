#pragma once

#include "tools/sources/IAreaPropertiesDialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "AREA Properties": the href, title and alt of one image-map area, with
// every other attribute of the area carried through unchanged (written
// first, names in capitals). The values are shown unescaped ("&quot;" then
// "&amp;") and written back quoted ("&" then the double quote). The dialog
// has no close box: it ends through OK or Cancel (Esc).
class frmEditAreaProperties : public QDialog, public IAreaPropertiesDialog
{
    Q_OBJECT

  public:
    explicit frmEditAreaProperties(QWidget* owner = nullptr);

    void LoadAreaTag(const QString& tagText) override;
    void ShowModal() override;
    qint16 resultCode() const override { return m_resultCode; }
    // The other attributes, then href, title and alt, always all three.
    QString AttributeText() const override;

    static QString UnescapeValue(const QString& value);
    // Escaped and between double quotes.
    static QString QuoteValue(const QString& value);

    void accept() override;
    void reject() override;

    // The captions "&HREF:", "&Title:", "&Alt:" and their boxes.
    QLabel* lbls[3] = {};
    QLineEdit* txtParms[3] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The attribute name a box writes: its caption in lower case without
    // ":" and "&".
    QString attributeName(int box) const;

    qint16 m_resultCode = ResultCancel;
    QString m_otherAttributes;
};
