/*
 * Lists the project's exhibits that have an image file name and keeps the record number of the one
 * the user picks. LoadExhibits must fill the list before ShowModal; it walks the exhibit table and
 * describes each exhibit by what it is attached to. Every list line carries its record number as
 * user data, which is how ok gets from the current line to m_recNo. m_resultCode becomes 1 for OK
 * and 2 for Cancel.
 */
#include "tools/sources/frmChooseExtImageExhibit.h"

#include "core/ArbouError.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboExhibitLoader.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tools/common/CaughtError.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/sources/ProjectExhibitFolder.h"
#include "values/CArboDate.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// LoadExhibits opens, walks and closes the exhibit table under this alias, apart from the loaders
// it uses.
const QString kAlias = QStringLiteral("ichoose");
}

frmChooseExtImageExhibit::frmChooseExtImageExhibit(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmChooseExtImageExhibit"));
    setWindowTitle(QStringLiteral("Choose External Image Exhibit"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(true);

    lstExhibits = new QListWidget(this);
    lstExhibits->setObjectName(QStringLiteral("lstExhibits"));
    txtValue = new QPlainTextEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setReadOnly(true);
    txtValue->setBackgroundRole(QPalette::Button);
    txtValue->viewport()->setBackgroundRole(QPalette::Button);
    // Room for three lines of text, as a long description may wrap, with 12 pixels to spare for
    // the frame and margins.
    txtValue->setFixedHeight(txtValue->fontMetrics().lineSpacing() * 3 + 12);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(txtValue, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstExhibits, 1);
    layout->addLayout(bottom);
    // 9450 x 5640 twips at 96 dpi.
    resize(630, 376);

    connect(lstExhibits, &QListWidget::itemClicked, this, &frmChooseExtImageExhibit::itemClicked);
    // Moving through the list with the keyboard sends no click, so the change of the current item
    // is followed as well.
    connect(lstExhibits, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { itemClicked(item); });
    connect(lstExhibits, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click obeys the same condition as the OK button.
        if (cmdOK->isEnabled())
            ok();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmChooseExtImageExhibit::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChooseExtImageExhibit::cancel);
}

void frmChooseExtImageExhibit::itemClicked(QListWidgetItem* item)
{
    // The item is null when the list has no current line; the text is then emptied and OK
    // disabled.
    txtValue->setPlainText(item ? item->text() : QString());
    cmdOK->setEnabled(item != nullptr && item->isSelected());
}

void frmChooseExtImageExhibit::ok()
{
    QListWidgetItem* item = lstExhibits->currentItem();
    m_resultCode = 1;
    // CodeBase numbers records from 1, so 0 can stand for no choice.
    m_recNo = item ? item->data(Qt::UserRole).toInt() : 0;
    // Hiding a modal dialog ends its exec loop. The outcome is held in m_resultCode, not in the
    // dialog's own result.
    hide();
}

void frmChooseExtImageExhibit::cancel()
{
    m_resultCode = 2;
    hide();
}

void frmChooseExtImageExhibit::ShowModal()
{
    exec();
}

void frmChooseExtImageExhibit::LoadExhibits(IMainWindowServices& window)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    CArboDB& db = window.Project();
    try {
        CArboCrossIndex sourceIDs;
        // Turns a source's record key into the reference number shown after "#" in the source
        // lines.
        sourceIDs.LoadMajNumToRefID(db);
        CArboEventLoader events;
        events.OpenTable(db);
        CArboCitationLoader sources;
        sources.OpenTable(db);
        CArboExhibitLoader exhibits;
        exhibits.setImageDirectory(ProjectExhibitFolder(db));
        exhibits.setCheckFilePaths(true);
        exhibits.OpenTable(db);
        const CArboTagTypes& tags = window.ProjectTagTypes();
        const CArboDate dates;

        db.OpenTable(QStringLiteral("I"), kAlias);
        DATA4* table = db.GetTable(kAlias);
        // The field is optional: without it no record is filtered by data set.
        FIELD4* dsid = db.GetFieldIfExists(kAlias + QStringLiteral(".DSID"));
        // The walk, and with it the list, follows the order of this index tag.
        db.SelectTag(kAlias + QStringLiteral(".XNAME"));
        int rc = d4top(table);
        for (; rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
            // The CodeBase walk also stops at records marked as deleted, so they are passed over
            // here.
            if (d4deleted(table) || (dsid && f4long(dsid) != window.DataSetID()))
                continue;
            const qint32 recNo = qint32(d4recNo(table));
            if (!exhibits.LoadExhibit(recNo) || exhibits.IFilename.isEmpty())
                continue;
            QString label = exhibits.XName.trimmed();
            if (!label.isEmpty())
                label += QStringLiteral(", ");
            // The type letter says what kind of record RlNum refers to. An exhibit with another
            // letter, or whose event or source does not load, gets no line.
            const QString type = exhibits.RLType.trimmed();
            const qint32 number = exhibits.RlNum;
            if (type == u'_') {
                label += QStringLiteral("Person exhibit, ") + window.PersonID(number);
            } else if (type == u'G') {
                if (!events.LoadEvent(number))
                    continue;
                label += QStringLiteral("Event exhibit, ") + tags.TagName(events.EType);
                const QString date = events.EDate.trimmed().isEmpty() ? QString() : dates.FormatDate(events.EDate);
                if (!date.isEmpty())
                    label += QStringLiteral(" (") + date + QStringLiteral(")");
                // The first principal is named, or the second when the first is 0.
                const qint32 principal = events.Per1 != 0 ? events.Per1 : events.Per2;
                label += principal != 0 ? QStringLiteral(" for ") + window.PersonID(principal)
                                        : QStringLiteral(" with no principals");
            } else if (type == u'M') {
                if (!sources.LoadSource(number))
                    continue;
                label += QStringLiteral("Source exhibit, ") + sources.Abbrev.trimmed() + QStringLiteral(", #") +
                         QString::number(sourceIDs.Lookup(number));
            } else if (type == u'P') {
                label += QStringLiteral("Place exhibit, #") + QString::number(number);
            } else if (type == u'S') {
                label += QStringLiteral("Citation exhibit, #") + QString::number(number);
            } else if (type == u'R') {
                label += QStringLiteral("Repository exhibit, #") + QString::number(number);
            } else {
                continue;
            }
            // A source exhibit named "Map" with abbreviation "Census", reference number 12 and
            // file map.jpg reads "Map, Source exhibit, Census, #12, map.jpg".
            auto* item = new QListWidgetItem(label + QStringLiteral(", ") + exhibits.IFilename, lstExhibits);
            item->setData(Qt::UserRole, recNo);
        }
        // rc holds the last result of the walk, which tells the end of the table from a failed
        // step. Inside the try, an error thrown here is reported like the others.
        db.CheckWalkEnd(rc, table);
    } catch (...) {
        // The wait cursor goes before the message is shown. Lines added before the failure stay in
        // the list.
        QGuiApplication::restoreOverrideCursor();
        db.CloseTable(kAlias);
        window.ShowError(CaughtError::Current(QStringLiteral("[frmChooseExtImageExhibit.LoadExhibits]")));
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    db.CloseTable(kAlias);
}
