// What the main window keeps for the open project and hands to the tools:
// the Set Person Field list and the Find and Replace catalogue built at each
// project open, the tag types by language, help, the log window and the
// desktop.
#include "app/frmMain.h"

#include "app/ToolFrames.h"
#include "core/ArbouError.h"
#include "core/Module1.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Log.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/CEventList.h"
#include "tools/common/Desktop.h"
#include "tools/common/Module1Help.h"
#include "tools/people/PeoplePanels.h"
#include "tools/reports/ReportPanels.h"

#include <QComboBox>
#include <QDir>

namespace
{

[[noreturn]] void raiseNoProject(const QString& method)
{
    throw ArbouError(-1, QStringLiteral("[frmMain.") + method + QLatin1Char(']'),
                     QStringLiteral("No project is open."));
}

} // namespace

void frmMain::LoadPersonFieldList()
{
    PersonFieldData.LoadPersonFieldList(*ProjectDB, FlagFieldLabels, FlagFieldNames, FlagFieldCount);
    QComboBox* fields = Frames->Combo(SetPersonFieldPanel::cmbSPFFields);
    fields->clear();
    fields->addItems(PersonFieldData.Names());
    fields->setCurrentIndex(fields->count() > 0 ? 0 : -1);
}

void frmMain::LoadFindReplaceFieldList()
{
    FindReplaceFields.LoadFindReplaceFieldList(*ProjectDB);
    QComboBox* fields = Frames->Combo(FindAndReplacePanel::cmbFindReplaceField);
    fields->clear();
    fields->addItems(FindReplaceFields.ListEntries());
    fields->setCurrentIndex(fields->count() > 0 ? 0 : -1);
    // The two tag lists share one place; neither shows until a field with a
    // tag filter is chosen.
    Frames->Combo(FindAndReplacePanel::cmbFRNameTags)->setVisible(false);
    Frames->Combo(FindAndReplacePanel::cmbFREventTags)->setVisible(false);
}

bool frmMain::FindReplaceField(const QString& key, bool& isDateField, QString& contentField,
                               QString& tableSuffix) const
{
    const CArboFindReplace* row = FindReplaceFields.Find(key);
    if (!row)
        return false;
    isDateField = row->IsDateField;
    contentField = row->ContentField;
    tableSuffix = row->TableSuffix;
    return true;
}

bool frmMain::PersonFieldClearValue(int position, QString& clearValue) const
{
    const CSPFData* entry = PersonFieldData.At(position);
    if (!entry)
        return false;
    clearValue = entry->ClearValue;
    return true;
}

CArboCrossIndex& frmMain::PersonCrossIndex()
{
    CArboCrossIndex* index = loadedCrossIndex();
    if (!index)
        raiseNoProject(QStringLiteral("PersonCrossIndex"));
    return *index;
}

CArboCrossIndex* frmMain::loadedCrossIndex() const
{
    if (!CrossIndex)
        return nullptr;
    if (!m_crossIndexLoaded) {
        // A load that fails is tried again at the next use.
        CrossIndex->LoadPerNoToRefID(*ProjectDB);
        m_crossIndexLoaded = true;
    }
    return CrossIndex.get();
}

QStringList frmMain::KnownLanguageNames() const
{
    return Module1::KnownLanguages;
}

std::shared_ptr<CArboTagTypes> frmMain::LanguageTagTypes(const QString& language)
{
    return TagTypesByLanguage.value(language);
}

CArboTagTypes& frmMain::DefaultLanguageTagTypes()
{
    if (!DefaultTagTypes)
        raiseNoProject(QStringLiteral("DefaultLanguageTagTypes"));
    return *DefaultTagTypes;
}

void frmMain::SetDefaultLanguageTagTypes(std::shared_ptr<CArboTagTypes> types)
{
    DefaultTagTypes = types ? std::move(types) : TagTypesByLanguage.value(QStringLiteral("ENGLISH"), TagTypes);
}

CEventList* frmMain::SortDateList()
{
    return EventList.get();
}

void frmMain::ShowHelp(const QString& page)
{
    ShowHelpPage(page);
}

void frmMain::ShowFileInLog(const QString& path)
{
    Log& window = Log::Instance();
    window.LoadFile(path, 1);
    window.show();
}

void frmMain::OpenWithDesktop(const QString& target, const QString& folder)
{
    // What a tool wrote is there either way; the user is told where it is
    // when nothing could show it, as help is.
    if (Desktop::Open(target, folder) != 42)
        Questions().ShowMessage(this,
                                QStringLiteral("No program is set up to show ") +
                                    QDir::toNativeSeparators(target) +
                                    QStringLiteral(".\r\n\r\nThe file is written: open it with a program of "
                                                   "your choice."),
                                Module1::ProgramTitle());
}
