#include "projectdb/dialogs/frmArboDataSetID.h"

#include "settings/windows/Twips.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>

frmArboDataSetID::frmArboDataSetID(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Choose Arbo Dataset from Project"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    setFont(font);

    lblFV = new QLabel(QStringLiteral("&Dataset:"), this);
    lblFV->setObjectName(QStringLiteral("lblFV"));
    lblFV->setGeometry(Twips::ToPixels(120, 240, 1275, 375, this));

    cmbDataSets = new QComboBox(this);
    cmbDataSets->setObjectName(QStringLiteral("cmbDataSets"));
    cmbDataSets->setEditable(false);
    cmbDataSets->setGeometry(Twips::ToPixels(1440, 240, 4035, 360, this));
    lblFV->setBuddy(cmbDataSets);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::ToPixels(2760, 780, 1230, 375, this));
    cmdOK->setDefault(true);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::ToPixels(4200, 780, 1230, 375, this));
    cmdCancel->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmArboDataSetID::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmArboDataSetID::reject);

    setFixedSize(Twips::ToPixelsX(5595, this), Twips::ToPixelsY(1290, this));
}

void frmArboDataSetID::ClearDatasets()
{
    cmbDataSets->clear();
}

void frmArboDataSetID::AddDataSet(const QString& name, qint32 number)
{
    cmbDataSets->addItem(QString::number(number) + QStringLiteral(": ") + name, QVariant(number));
    cmbDataSets->setCurrentIndex(0);
}

void frmArboDataSetID::accept()
{
    m_returnCode = 1;
    const int i = cmbDataSets->currentIndex();
    m_dsid = i < 0 ? -1 : cmbDataSets->itemData(i).toInt();
    hide();
    QDialog::accept();
}

void frmArboDataSetID::reject()
{
    m_returnCode = 2;
    m_dsid = -1;
    hide();
    QDialog::reject();
}
