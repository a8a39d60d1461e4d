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
#include "settings/windows/Module1Boxes.h"

#include <QComboBox>
#include <QLabel>

QString frmMain::FormatPersonID(qint32 personNumber) const
{
    qint32 referenceId = 0;
    if (CrossIndex && personNumber >= 0 && personNumber <= CrossIndex->HighValue) {
        try {
            referenceId = CrossIndex->Lookup(personNumber);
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
    sbPanel[0]->setText(MainHelpers::StatusText(text, open, open ? ProjectDB->ProjectFolder() : QString(),
                                                open ? ProjectDB->ProjectPrefix() : QString()));
}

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
        FIELD4* dsid = ProjectDB->GetField(alias + QStringLiteral("DSID"));
        FIELD4* sentence = ProjectDB->GetField(alias + QStringLiteral("TSentence"));
        for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
            if (d4deleted(data) || f4long(dsid) != CurrentDSID)
                continue;
            for (const RegExpMatch& match : matcher.FindAll(CodeBase::MemoString(sentence))) {
                // "[L=" and "]" around the language.
                const QString language = match.Value.mid(3, match.Value.size() - 4);
                if (!languages.contains(language))
                    languages << language;
            }
        }
    } catch (const ArbouError& error) {
        Module1::ShowErrorMessage(error, 0, this);
    }
    ProjectDB->CloseTable(alias);
    return languages;
}

void frmMain::FillLanguageCombos()
{
    const char* lists[] = {"cmbRLLanguage", "cmbCCSSrcLang", "cmbCCSDstLang", "cmbESLanguage"};
    for (int i = 0; i < 4; ++i) {
        QComboBox* combo = Frames->Combo(QString::fromLatin1(lists[i]));
        combo->clear();
        combo->addItem(i < 3 ? QStringLiteral("<Choose a language>") : QStringLiteral("<All Languages>"));
        combo->addItems(LanguagesInUse);
        combo->setCurrentIndex(0);
    }
}

void frmMain::FillTagCombo(QComboBox* combo, const QString& filter)
{
    combo->clear();
    QString alias;
    try {
        alias = ProjectDB->NewAlias() + QLatin1Char('.');
        ProjectDB->OpenTable(QStringLiteral("T"), alias);
        ProjectDB->SelectTag(alias + QStringLiteral("EVTBYNAM"));
        FIELD4* name = ProjectDB->GetField(alias + QStringLiteral("ETypeName"));
        FIELD4* number = ProjectDB->GetField(alias + QStringLiteral("ETypeNum"));
        FIELD4* dsid = ProjectDB->GetField(alias + QStringLiteral("DSID"));
        DATA4* data = ProjectDB->GetTable(alias);
        ProjectDB->MakeRelations();
        RELATE4* relation = ProjectDB->GetRelation(alias);
        if (!filter.isEmpty())
            ProjectDB->CheckError(relate4querySet(relation, filter.toLatin1().constData()),
                                  QStringLiteral("setting the tag-type filter"));
        for (int rc = relate4top(relation); rc == 0; rc = relate4skip(relation, 1)) {
            if (d4deleted(data) || f4long(dsid) != CurrentDSID)
                continue;
            const QString text = CodeBase::FieldString(name).trimmed();
            if (!text.isEmpty())
                combo->addItem(text, qint32(f4long(number)));
        }
    } catch (const ArbouError& error) {
        Module1::ShowErrorMessage(error, 0, this);
    }
    if (!alias.isEmpty())
        ProjectDB->CloseTable(alias);
    if (combo->count() > 0 && combo->currentIndex() < 0)
        combo->setCurrentIndex(0);
}
