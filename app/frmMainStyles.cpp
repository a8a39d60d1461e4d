// The seven style lists of the tool panels.
#include "app/frmMain.h"

#include "app/ToolFrames.h"
#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/UtilityWidgets.h"
#include "tools/events/EventPanels.h"
#include "tools/people/PeoplePanels.h"

#include <QComboBox>

#include <set>

// Fills the seven style lists or empties them, and notes in m_stylesNeedLoading which was done
// last. One place list and one name list are read from the style table by FillStyleCombo, and the
// other five are copied from these two, so the table is read once for each group. Without an open
// project a request to load ends in clearing.
void frmMain::LoadStyleCombos(bool load)
{
    // Guards against re-entry: filling a combo sends index signals, and a handler that led back
    // here would start over on half-filled lists.
    if (m_loadingStyles)
        return;
    m_loadingStyles = true;
    // The cast gives null for a missing control or one that is no combo box, hence the null tests
    // below.
    auto combo = [this](const QString& name) { return qobject_cast<QComboBox*>(Frames->Control(name)); };
    QComboBox* places = combo(ChangeStylePanel::cmbCSStyle(0));
    QComboBox* names = combo(ChangeStylePanel::cmbCSStyle(2));
    const QList<QComboBox*> placeCopies{combo(ChangeStylePanel::cmbCSStyle(1)),
                                        combo(AddEventsPanel::cmbAEPlaceStyle)};
    const QList<QComboBox*> nameCopies{combo(ChangeStylePanel::cmbCSStyle(3)),
                                       combo(AddMarriedNamesPanel::cmbAMNStyle),
                                       combo(AddStandardNamesPanel::cmbASNStyle)};
    if (load && ProjectIsOpen()) {
        FillStyleCombo(places, QStringLiteral("P"));
        for (QComboBox* copy : placeCopies)
            if (places && copy)
                Utility::CopyComboItems(places, copy);
        FillStyleCombo(names, QStringLiteral("N"));
        for (QComboBox* copy : nameCopies)
            if (names && copy)
                Utility::CopyComboItems(names, copy);
        m_stylesNeedLoading = false;
    } else {
        for (QComboBox* list :
             {places, placeCopies[0], placeCopies[1], names, nameCopies[0], nameCopies[1], nameCopies[2]})
            if (list)
                list->clear();
        m_stylesNeedLoading = true;
    }
    m_loadingStyles = false;
}

void frmMain::FillStyleCombo(QComboBox* combo, const QString& group)
{
    if (!combo)
        return;
    combo->clear();
    // Group "N" gives "<Choose Name Style>", other groups the Place wording. Its data 0 cannot
    // clash with a style, as IDs of 0 or less are skipped below.
    combo->addItem(QStringLiteral("<Choose ") +
                       (group == QStringLiteral("N") ? QStringLiteral("Name") : QStringLiteral("Place")) +
                       QStringLiteral(" Style>"),
                   0);
    try {
        ProjectDB->OpenTable(QStringLiteral("ST"), QStringLiteral("ST"));
        DATA4* st = ProjectDB->GetTable(QStringLiteral("ST"));
        // Without a tag the records come in file order, which decides the order of the list.
        d4tagSelect(st, nullptr);
        FIELD4* dsid = ProjectDB->GetField(QStringLiteral("st.DSID"));
        FIELD4* styleGroup = ProjectDB->GetField(QStringLiteral("st.Group"));
        FIELD4* styleID = ProjectDB->GetField(QStringLiteral("st.StyleID"));
        FIELD4* styleName = ProjectDB->GetField(QStringLiteral("st.StyleName"));
        std::set<qint32> listed;
        for (int rc = d4top(st); rc == 0 && !d4eof(st); rc = d4skip(st, 1)) {
            if (d4deleted(st))
                continue;
            const qint32 set = f4long(dsid);
            // Data set 0 passes for every project data set.
            if (set != 0 && set != CurrentDSID)
                continue;
            if (CodeBase::FieldString(styleGroup) != group)
                continue;
            const qint32 id = f4long(styleID);
            const QString name = CodeBase::FieldString(styleName).trimmed();
            // The first record of an ID wins: a second record with ID 3 is dropped, even under
            // another name.
            if (id <= 0 || listed.count(id) || name.isEmpty())
                continue;
            listed.insert(id);
            combo->addItem(name, id);
        }
    } catch (const ArbouError& error) {
        // Rows added before the error stay in the list, and the table is still closed below.
        ShowError(error);
    }
    ProjectDB->CloseTable(QStringLiteral("ST"));
    if (combo->count() > 0 && combo->currentIndex() < 0)
        combo->setCurrentIndex(0);
}
