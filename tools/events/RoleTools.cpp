/*
 * Fills the role lists of the panels and changes roles in the project's tables. Lists come from
 * one of two sources: the loaded tag types, which give role names, or the sentence memo in table
 * T, which gives role codes. Both end in the same helper, so a caller can rely on position 0 being
 * a placeholder. The functions that read or rewrite a sentence memo find the record with a shared
 * seek and then use field pointers that follow the table's current record, so nothing may move the
 * table in between.
 */
#include "tools/events/RoleTools.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboSentences.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelHandlers.h"
#include "tools/common/PanelReader.h"
#include "tools/events/EventPanels.h"
#include "tools/events/SentenceTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace RoleTools
{

namespace
{
// Role IDs are compared as text, so the leading zeros count.
const QString kPrincipal = QStringLiteral("00001");
const QString kWitness = QStringLiteral("00002");

// Roles are numbered from 1, and one whose flag is off is left out even when all roles are wanted.
// With visible roles 00001, 00002 and 00003, allRoles false gives just the name of the third.
QStringList roleNames(const CArboTagTypes& types, qint32 tagType, bool allRoles)
{
    QStringList names;
    if (tagType <= 0)
        return names;
    const qint32 count = types.RoleCount(tagType);
    for (qint32 i = 1; i <= count; ++i) {
        if (!types.RoleFlagAt(tagType, i))
            continue;
        const QString id = types.RoleIDAt(tagType, i);
        if (allRoles || (id != kWitness && id != kPrincipal))
            names << types.RoleNameAt(tagType, i);
    }
    return names;
}

// The end every filler shares: "<No roles>" alone, or "<Choose role>" in
// front; the first entry selected.
void finish(QComboBox* combo, const QStringList& names)
{
    if (names.isEmpty()) {
        combo->addItem(QStringLiteral("<No roles>"));
    } else {
        combo->addItem(QStringLiteral("<Choose role>"));
        combo->addItems(names);
    }
    combo->setCurrentIndex(0);
}

// Gives 0 when the panel lacks the list, nothing is selected or the entry's data is no number; the
// fillers turn 0 into "<No roles>".
qint32 selectedType(IMainWindowServices& window, const ControlName<QComboBox>& comboName)
{
    QComboBox* combo = PanelReader::Optional(window, comboName);
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

// Seeks the tag type's first live record of the data set under its name tag;
// False when there is none.
bool seekTagType(CArboDB& db, DATA4* t, FIELD4* dsid, qint32 dataSet, const QString& tagName)
{
    // The key must match the index entry byte for byte: padded to the tag name's width, in
    // capitals and in the table's code page.
    const QByteArray key = Windows1252::encode(db.PadTagName(tagName).toUpper());
    int rc = d4seek(t, key.constData());
    // Several records can share a name, so the walk goes on past deleted ones and those of other
    // data sets. A table without a DSID field accepts the first live record. On success the table
    // stays on the record found, which the callers depend on.
    for (; rc == 0; rc = d4seekNext(t, key.constData())) {
        if (!d4deleted(t) && (!dsid || f4long(dsid) == dataSet))
            return true;
    }
    // The loop also ends on an engine error, so the last code is checked before the result is
    // taken as "not found".
    db.CheckWalkEnd(rc, t);
    return false;
}
} // namespace

void FillRoleCombo(QComboBox* combo, const CArboTagTypes& types, qint32 tagType, bool allRoles)
{
    // Clearing and refilling would otherwise emit index changes and start the handlers tied to
    // this list.
    const QSignalBlocker quiet(combo);
    combo->clear();
    finish(combo, roleNames(types, tagType, allRoles));
}

void FillRoleCombo(IMainWindowServices& window, const QString& comboName, qint32 tagType, bool allRoles)
{
    // The cast gives null for a missing control as well as for one that is no combo box; both are
    // passed over.
    auto* combo = qobject_cast<QComboBox*>(window.OptionControl(comboName));
    if (!combo)
        return;
    // Handled before the other overload is called, because evaluating its arguments would already
    // fetch the window's tag types.
    if (tagType <= 0) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        finish(combo, {});
        return;
    }
    FillRoleCombo(combo, window.DefaultLanguageTagTypes(), tagType, allRoles);
}

QString RoleListText(const CArboTagTypes& types, qint32 tagType, bool allRoles, const QString& separator)
{
    return roleNames(types, tagType, allRoles).join(separator);
}

// The codes are gathered first and put in the list only at the end, so after an error the list
// still gets its placeholder, along with the codes read up to then.
void FillRoleComboFromSentences(QComboBox* combo, CArboDB& db, qint32 dataSet, const QString& tagName,
                                bool allRoles)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    QStringList codes;
    try {
        db.OpenTable(QStringLiteral("T"), QStringLiteral("grft"));
        DATA4* t = db.GetTable(QStringLiteral("grft"));
        db.SelectTag(QStringLiteral("grft.EvtByNam"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("grft.DSID"));
        FIELD4* sentence = db.GetField(QStringLiteral("grft.TSentence"));
        if (seekTagType(db, t, dsid, dataSet, tagName)) {
            CArboSentences sentences;
            sentences.LoadSentences(CodeBase::MemoString(sentence), QString(), QString());
            for (const QString& code : sentences.GetRoleNames()) {
                const QString upper = code.toUpper();
                if (allRoles || (upper != kWitness && upper != kPrincipal))
                    codes << code;
            }
        }
    } catch (const ArbouError&) {
    }
    // Closing has its own try block, so it is attempted after a failed read too, and a failure
    // here does not keep the list from being finished.
    try {
        db.CloseTable(QStringLiteral("grft"));
    } catch (const ArbouError&) {
    }
    finish(combo, codes);
}

void RenameRoleInSentences(CArboDB& db, qint32 dataSet, const QString& tagName, const QString& oldRole,
                           const QString& newRole)
{
    try {
        db.OpenTable(QStringLiteral("T"), QStringLiteral("t"));
        DATA4* t = db.GetTable(QStringLiteral("t"));
        db.SelectTag(QStringLiteral("t.EvtByNam"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("t.DSID"));
        FIELD4* sentence = db.GetField(QStringLiteral("t.TSentence"));
        if (seekTagType(db, t, dsid, dataSet, tagName)) {
            CArboSentences sentences;
            sentences.LoadSentences(CodeBase::MemoString(sentence), QString(), QString());
            sentences.RenameRole(oldRole, newRole);
            // WriteMemo refuses text the code page cannot hold. That error ends in the catch
            // below, and the memo keeps its old text.
            if (sentences.Changed)
                SentenceTools::WriteMemo(db, sentence, sentences.MemoText(),
                                         QStringLiteral("t.TSentence of ") + tagName);
        }
    } catch (const ArbouError&) {
    }
    // Closes all tables, not just "t", so a caller must not go on using tables or field pointers
    // it obtained before this call.
    try {
        db.CloseAllTables();
    } catch (const ArbouError&) {
    }
}

void RefreshRoleCombos(IMainWindowServices& window)
{
    // Runs the handlers the lists have registered, as if the user had picked the event type again.
    // A list without a handler is skipped.
    for (const auto& name :
         {AssignPrincipalRolesPanel::cmbARTags, ChangeRolePanel::cmbCRTags, RenameRolePanel::cmbRRTags})
        if (const PanelHandlers::Handler handler = PanelHandlers::Find(name))
            handler(window);
}

void RenameRoleTagsChanged(IMainWindowServices& window)
{
    // Passing false keeps Principal and Witness out of the list, so they are not offered for
    // renaming.
    if (!window.ProjectIsLoading())
        FillRoleCombo(window, RenameRolePanel::cmbRoles, selectedType(window, RenameRolePanel::cmbRRTags),
                      false);
}

void NewRoleNameChanged(IMainWindowServices& window)
{
    auto* box = PanelReader::Optional(window, RenameRolePanel::txtNewRoleName);
    if (box) {
        // " [Best man] " becomes "Best man". Characters are only taken away, so comparing lengths
        // is enough to detect a change.
        QString text = box->text().trimmed();
        text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        // Written back only when it changed, so the box's own change signal
        // comes back once and stops.
        if (text.length() != box->text().length())
            box->setText(text);
    }
}

void AssignRole(CArboDB& db, FIELD4* role, const QString& roleID, qint32 personNumber)
{
    const QString what = QStringLiteral("writing e.Role of person ") + QString::number(personNumber);
    // CheckError may return a negative code instead of raising; the throw below makes sure that
    // such a failure is not lost either.
    const int rc = db.CheckError(CodeBase::AssignField(role, roleID), what);
    if (rc < 0)
        throw ArbouError(-1, QStringLiteral("CArboDB"),
                         QStringLiteral("Error (") + QString::number(rc) + QStringLiteral(") ") + what);
}

void Register()
{
    PanelHandlers::Register(RenameRolePanel::cmbRRTags, &RenameRoleTagsChanged);
    PanelHandlers::Register(RenameRolePanel::txtNewRoleName, &NewRoleNameChanged);
}

} // namespace RoleTools
