// The helpers of the main window that the tools call: person IDs, typed
// numbers, the status text, the sentence languages and the tag-type lists.
#include "app/frmMain.h"

#include "app/MainHelpers.h"
#include "app/ScriptSelfTest.h"
#include "app/ToolFrames.h"
#include "core/ArbouError.h"
#include "core/FindAndReplace.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/ProjectFiles.h"
#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/UtilityWidgets.h"
#include "tools/events/EventPanels.h"
#include "tools/people/PeoplePanels.h"
#include "tools/reports/ReportPanels.h"
#include "tools/sources/SourcePanels.h"

#include <QComboBox>
#include <QLabel>

// The reference ID comes from the person cross index. It stays 0 when no project is open, when the
// number is negative or above HighValue, or when the lookup raises. No lookup error reaches the
// caller, so tools can use the result directly while building text.
QString frmMain::FormatPersonID(qint32 personNumber) const
{
    qint32 referenceId = 0;
    const CArboCrossIndex* index = CrossIndex ? loadedCrossIndex() : nullptr;
    // HighValue itself is a valid number, so the upper bound is inclusive. The null test must come
    // first because the bound is read through the pointer.
    if (index && personNumber >= 0 && personNumber <= index->HighValue) {
        try {
            referenceId = index->Lookup(personNumber);
        } catch (const ArbouError&) {
            referenceId = 0;
        }
    }
    return MainHelpers::FormatPersonID(referenceId);
}

qint32 frmMain::ParsePositiveNumber(const QString& text) const
{
    return MainHelpers::ParsePositiveNumber(text);
}

void frmMain::SetStatusText(const QString& text)
{
    const bool open = ProjectIsOpen();
    // The folder and prefix are read only while a project is open; ProjectDB is not touched
    // otherwise.
    QString shown = MainHelpers::StatusText(text, open, open ? ProjectDB->ProjectFolder() : QString(),
                                            open ? ProjectDB->ProjectPrefix() : QString());
    // Said where the project is named: a real run would fail on its first
    // write (ToolRun stops it before it starts).
    if (text.isEmpty() && open) {
        // Only an empty text gets the read-only note. A message passed by a tool is shown without
        // it.
        const QString readOnly = ProjectFiles::ReadOnlyReason(*ProjectDB, true);
        if (!readOnly.isEmpty())
            shown += QStringLiteral("  (read-only: ") + readOnly + QLatin1Char(')');
    }
    sbPanel[0]->setText(shown);
}

// Walks the tag-type table of the current data set and collects each language found in the
// sentence memos, in the order first met. An error is shown here instead of raised, and the
// languages gathered up to then are still returned.
QStringList frmMain::GetLanguagesInUse()
{
    QStringList languages;
    const QString alias = QStringLiteral("t.");
    try {
        FindAndReplace matcher;
        matcher.setUseRegExp(true);
        matcher.setWholeWord(false);
        matcher.setPattern(Arbo_Utilities::SelfTestPattern);
        ProjectDB->OpenTable(QStringLiteral("T"), alias);
        DATA4* data = ProjectDB->GetTable(alias);
        // Structures before data sets have no DSID: every tag type counts.
        FIELD4* dsid = ProjectDB->GetFieldIfExists(alias + QStringLiteral("DSID"));
        FIELD4* sentence = ProjectDB->GetField(alias + QStringLiteral("TSentence"));
        for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
            // Deleted records stay in the table until it is packed, so the scan has to skip them
            // itself.
            if (d4deleted(data) || (dsid && f4long(dsid) != CurrentDSID))
                continue;
            for (const RegExpMatch& match : matcher.FindAll(CodeBase::MemoString(sentence))) {
                // "[L=" and "]" around the language.
                const QString language = match.Value.mid(3, match.Value.size() - 4);
                // For the match "[L=FRENCH]", 10 characters long, mid(3, 6) leaves "FRENCH". The
                // comparison is case-sensitive, so two spellings that differ in case count as two
                // languages.
                if (!languages.contains(language))
                    languages << language;
            }
        }
    } catch (const ArbouError& error) {
        Module1::ShowErrorMessage(error, 0, this);
    }
    // Placed after the catch so that the table is closed whether or not the scan failed.
    ProjectDB->CloseTable(alias);
    return languages;
}

// Works from the LanguagesInUse member and does not scan the table, so that list must be up to
// date before the call.
void frmMain::FillLanguageCombos()
{
    const ControlName<QComboBox> lists[] = {
        RenameLanguagePanel::cmbRLLanguage, CopyCustomSentencesPanel::cmbCCSSrcLang,
        CopyCustomSentencesPanel::cmbCCSDstLang, ExportSentencesPanel::cmbSRLanguage};
    // The order of the array matters: the first three lists ask for one language, while the last,
    // at index 3, offers all of them.
    for (int i = 0; i < 4; ++i) {
        QComboBox* combo = Frames->Combo(lists[i]);
        combo->clear();
        combo->addItem(i < 3 ? QStringLiteral("<Choose a language>") : QStringLiteral("<All Languages>"));
        combo->addItems(LanguagesInUse);
        combo->setCurrentIndex(0);
    }
}

// Fills the list with the current data set's tag types that pass the filter, storing ETypeNum as
// each entry's data. An empty filter lets every group through. After an error the entries added so
// far stay. No prompt entry is added; FillTagTypeLists puts one in front.
void frmMain::FillTagCombo(QComboBox* combo, const QString& filter)
{
    combo->clear();
    QString alias;
    try {
        // The trailing dot lets field and tag names be appended directly. A fresh alias keeps this
        // table apart from one already open under another alias.
        alias = ProjectDB->NewAlias() + QLatin1Char('.');
        ProjectDB->OpenTable(QStringLiteral("T"), alias);
        // Nothing sorts the entries afterwards, so their order is the one this index tag gives.
        ProjectDB->SelectTag(alias + QStringLiteral("EVTBYNAM"));
        FIELD4* name = ProjectDB->GetField(alias + QStringLiteral("ETypeName"));
        FIELD4* number = ProjectDB->GetField(alias + QStringLiteral("ETypeNum"));
        FIELD4* dsid = ProjectDB->GetFieldIfExists(alias + QStringLiteral("DSID"));
        DATA4* data = ProjectDB->GetTable(alias);
        ProjectDB->MakeRelations();
        RELATE4* relation = ProjectDB->GetRelation(alias);
        // The query must be set before relate4top, which applies it when it positions on the first
        // record.
        if (!filter.isEmpty())
            ProjectDB->CheckError(relate4querySet(relation, filter.toLatin1().constData()),
                                  QStringLiteral("setting the tag-type filter"));
        for (int rc = relate4top(relation); rc == 0; rc = relate4skip(relation, 1)) {
            if (d4deleted(data) || (dsid && f4long(dsid) != CurrentDSID))
                continue;
            const QString text = CodeBase::FieldString(name).trimmed();
            if (!text.isEmpty())
                combo->addItem(text, qint32(f4long(number)));
        }
    } catch (const ArbouError& error) {
        Module1::ShowErrorMessage(error, 0, this);
    }
    // The alias is empty only if NewAlias raised, and then there is no table to close.
    if (!alias.isEmpty())
        ProjectDB->CloseTable(alias);
    if (combo->count() > 0 && combo->currentIndex() < 0)
        combo->setCurrentIndex(0);
}

// The order of the steps matters: many lists are copied from lists filled earlier, which saves
// reading the table again for the same groups.
void frmMain::FillTagTypeLists()
{
    const auto combo = [this](const ControlName<QComboBox>& name) { return Frames->Combo(name); };
    // The prompt carries 0 as its data. Inserting above a selected entry moves the selection down
    // with that entry, so index 0 has to be selected again.
    const auto first = [](QComboBox* list, const char* text) {
        list->insertItem(0, QString::fromLatin1(text), 0);
        list->setCurrentIndex(0);
    };
    const auto fill = [&](const ControlName<QComboBox>& name, const QString& filter, const char* text) {
        QComboBox* list = combo(name);
        FillTagCombo(list, filter);
        first(list, text);
        return list;
    };
    // Swaps the source's prompt for the list's own. The source must already have its prompt at
    // index 0, or a real tag type would be dropped.
    const auto copyWithoutFirst = [&](QComboBox* from, const ControlName<QComboBox>& name, const char* text) {
        QComboBox* list = combo(name);
        Utility::CopyComboItems(from, list);
        if (list->count() > 0)
            list->removeItem(0);
        first(list, text);
        return list;
    };
    using MainHelpers::GroupFilter;

    QComboBox* nameTags = fill(FindAndReplacePanel::cmbFRNameTags, GroupFilter({1}), "<All name tag types>");
    // A plain copy, so this list keeps the "<All name tag types>" entry.
    Utility::CopyComboItems(nameTags, combo(ChangeStylePanel::cmbCNSNameTag));
    fill(MakeP1MalePanel::cmbMPMTags, GroupFilter({6, 7, 9, 10, 99}), "<All two-principal events>");
    QComboBox* eventTags =
        fill(FindAndReplacePanel::cmbFREventTags, GroupFilter({4, 5, 6, 7, 9, 10, 99}), "<All event types>");
    copyWithoutFirst(eventTags, ChangeEventTypePanel::cmbCEEventTags1, "<Choose 'from' Event>");
    copyWithoutFirst(eventTags, ChangeEventTypePanel::cmbCEEventTags2, "<Choose 'to' Event>");
    fill(DeleteTagsByTypePanel::cmbDTTags, GroupFilter({4, 5, 6, 7, 9, 10, 99, 1}), "<Choose Tag>");
    QComboBox* fromName =
        copyWithoutFirst(nameTags, ChangeNameTypePanel::cmbCNTags1, "<Choose 'from' Name Tag>");
    copyWithoutFirst(fromName, ChangeNameTypePanel::cmbCNTags2, "<Choose 'to' Name Tag>");

    QComboBox* married =
        copyWithoutFirst(fromName, AddMarriedNamesPanel::cmbAMNNameTags, "<Choose name tag>");
    const QString marriedTag =
        Preferences::GetIniString(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                  ProgramIniFile::NameMarrTagKey, ProgramIniFile::NameMarrTagDefault);
    // A negative result means the configured tag is not in the list, and the prompt then stays
    // selected.
    const qint32 marriedAt = Utility::FindComboItem(married, marriedTag, false);
    if (marriedAt >= 0)
        married->setCurrentIndex(marriedAt);
    QComboBox* standard = combo(AddStandardNamesPanel::cmbASNNameTags);
    Utility::CopyComboItems(married, standard);
    const qint32 standardAt = Utility::FindComboItem(standard, QStringLiteral("Name-Std"), false);
    // Set in both cases, so the selection never depends on what the copy left selected.
    standard->setCurrentIndex(standardAt >= 0 ? standardAt : 0);

    fill(ExcludeCitationsByTagTypePanel::cmbECTags, QString(), "<Choose tag>");
    fill(AddMarriagesPanel::cmbAddMarriageTag, GroupFilter({6}), "<Choose marriage tag>");
    // Unlike the event list above, this one includes group 8, so it is read from the table
    // separately.
    QComboBox* roleEvents =
        fill(RenameRolePanel::cmbRRTags, GroupFilter({4, 5, 6, 7, 8, 9, 10, 99}), "<Choose event tag>");
    for (const auto& name :
         {AssignPrincipalRolesPanel::cmbARTags, AddEventsPanel::cmbAEEvent, ChangeRolePanel::cmbCRTags})
        Utility::CopyComboItems(roleEvents, combo(name));
}
