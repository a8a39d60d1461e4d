// Compiling the two lists: names resolved into codes and numbers, field
// tokens encoded, user variables asked for and filled in.

#include "tools/rules/CRulesEngine.h"

void CRulesEngine::compileFailure(const QString& message)
{
    m_errorMessage = message;
}

int CRulesEngine::findListItem(const std::vector<RuleListItem>& list, const QString& text)
{
    for (const RuleListItem& item : list)
        if (item.Text.compare(text, Qt::CaseInsensitive) == 0)
            return item.ItemData;
    return -1;
}

bool CRulesEngine::Compile()
{
    m_errorMessage.clear();
    ClearUserVariables();
    bool result = true;

    // A word the catalogue lacks (only a hand-made rule file has one) fails
    // the compile, so that no record is tested or changed by a line that
    // means something else than it says.
    auto resolved = [&](const ParsedTerm& term) {
        if (term.Empty)
            return true;
        if (term.FieldRow < 0) {
            compileFailure(QStringLiteral("Field '%1' not found.").arg(term.FieldWord));
            return false;
        }
        if (!term.OperatorWord.isEmpty() && term.OperatorRow < 0) {
            compileFailure(QStringLiteral("Operator '%1' not found.").arg(term.OperatorWord));
            return false;
        }
        return true;
    };
    // Looks up a style or tag type name; -1 and the failure when not there.
    auto lookUp = [&](qint32 field, const QString& value) {
        const bool style = field == kStyleField;
        const qint32 id = findListItem(style ? m_styles : m_tagTypes, value);
        if (id == -1) {
            compileFailure((style ? QStringLiteral("Style ") : QStringLiteral("Tag type ")) + value +
                           QStringLiteral(" not found."));
            result = false;
        }
        return id;
    };

    qint32 group = 0;
    const QStringList& filterLines = m_terms[FilterList];
    m_filters.assign(filterLines.size(), CompiledFilter{});
    for (qsizetype i = 0; i < filterLines.size(); ++i) {
        const ParsedTerm term = ParseTerm(filterLines[i], group);
        CompiledFilter& filter = m_filters[i];
        filter.Field = term.FieldCode;
        filter.Operator = term.OperatorCode;
        if (!resolved(term)) {
            result = false;
            filter.Field = -1;
            filter.Operator = -1;
            continue;
        }
        if (!term.IsChoice)
            filter.Value = UserVariables_Process(EncodeFieldTokens(term.Value), true);
        else if (term.FieldCode == kStyleField || term.FieldCode == kTagTypeField)
            filter.ValueID = lookUp(term.FieldCode, term.Value);
    }

    const QStringList& actionLines = m_terms[ActionList];
    m_actions.assign(actionLines.size(), CompiledAction{});
    for (qsizetype i = 0; i < actionLines.size(); ++i) {
        const ParsedTerm term = ParseTerm(actionLines[i], group);
        CompiledAction& action = m_actions[i];
        action.Field = term.FieldCode;
        action.Operator = term.OperatorCode;
        if (!resolved(term)) {
            result = false;
            action.Field = -1;
            action.Operator = -1;
            continue;
        }
        if (term.IsChoice) {
            if (term.FieldCode == kStyleField || term.FieldCode == kTagTypeField) {
                action.ValueID = lookUp(term.FieldCode, term.Value);
            } else if (term.FieldCode < kStyleField) {
                action.ValueID = findListItem(m_sourceFields[ActionList], term.Value);
                // Copying from a part that does not exist would clear the
                // field (or, for places, fail on every record).
                if (action.ValueID == -1) {
                    compileFailure(QStringLiteral("Source field '%1' not found.").arg(term.Value));
                    result = false;
                }
            }
        } else {
            action.Value = UserVariables_Process(EncodeFieldTokens(term.Value), true);
        }
        const QString replacement =
            term.Replacement.isEmpty() ? term.Replacement : EncodeFieldTokens(term.Replacement);
        action.ReplaceValue = UserVariables_Process(replacement, true);
    }
    return result;
}
