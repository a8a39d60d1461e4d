// Evaluating the compiled rules on the record a loader holds: the filters
// (joined by AND, counted per filter) and the actions (in list order, each
// seeing what the ones before it left).

#include "tools/rules/CRulesEngine.h"

#include "core/VbFormat.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPlaceLoader.h"

namespace
{

// Operator codes.
enum : qint32 {
    // Text tests in CompareValue take codes 0 to 6 and 16 to 21, applyTextOperator takes 7 to 15,
    // and 22 to 27 belong to the flags. frmRulesEditor.cpp holds its own copies of codes 14 and
    // 15, so renumbering either here means changing them there too.
    kEqual = 0,
    kNotEqual = 1,
    kStartsWith = 2,
    kContains = 3,
    kNotContains = 4,
    kLike = 5,
    kEndsWith = 6,
    kPrepend = 7,
    kDeletePrefix = 8,
    kSetTo = 9,
    kCopy = 10,
    kSetToSoundex = 11,
    kAppend = 12,
    kDeleteSuffix = 13,
    kReplace = 14,
    kReplacePattern = 15,
    kIsEmpty = 16,
    kIsNotEmpty = 17,
    kLess = 18,
    kLessOrEqual = 19,
    kGreater = 20,
    kGreaterOrEqual = 21,
    kIsPrimary = 22,
    kIsNotPrimary = 23,
    kIsInferred = 24,
    kIsNotInferred = 25,
    kExcluded = 26,
    kNotExcluded = 27,
};

// Number and flag fields: equal and not equal, or a yes and a no operator.
bool idTest(qint32 op, qint32 actual, qint32 wanted)
{
    // An operator other than these two gives false, so the filter holding it rejects the record.
    return op == kEqual ? actual == wanted : op == kNotEqual ? actual != wanted : false;
}

// The caller passes the pair of codes that fits its field, for example 22 and 23 for the primary
// flag. With flag false, code 23 gives true and code 22 false; a code outside the pair gives false
// whatever the flag is.
bool flagTest(qint32 op, bool flag, qint32 yes, qint32 no)
{
    return op == yes ? flag : op == no ? !flag : false;
}

} // namespace

// --- Text tests ---------------------------------------------------------------------

bool CRulesEngine::textEquals(QStringView a, QStringView b) const
{
    return a.compare(b, m_compareMethod == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// The one matcher serves the "like" test and both replace operators, so each use must set the mode
// and pattern again. Settings that already agree are left alone, which spares the setter calls
// when one rule runs over many records. A null and an empty pattern compare equal in Qt, hence the
// extra isNull test to tell them apart.
void CRulesEngine::usePattern(bool regExp, const QString& pattern)
{
    if (m_matcher.UseRegExp() != regExp)
        m_matcher.setUseRegExp(regExp);
    if (m_matcher.Pattern() != pattern || m_matcher.Pattern().isNull() != pattern.isNull())
        m_matcher.setPattern(pattern);
}

// Both sides become whole numbers first, so "10" is greater than "9" although it sorts before it
// as text. The default branch stands for kGreaterOrEqual, because CompareValue passes only the
// four ordering codes.
bool CRulesEngine::numberTest(const QString& text, qint32 op, const QString& value) const
{
    const qint32 v = VbFormat::CLng(value);
    const qint32 p = VbFormat::CLng(text);
    switch (op) {
    case kLess:
        return p < v;
    case kLessOrEqual:
        return p <= v;
    case kGreater:
        return p > v;
    default:
        return p >= v;
    }
}

bool CRulesEngine::CompareValue(const QString& text, qint32 op, const QString& value)
{
    const Qt::CaseSensitivity cs = m_compareMethod == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (op) {
    case kEqual:
        return textEquals(text, value);
    case kNotEqual:
        return !textEquals(text, value);
    // A text shorter than the value is compared whole and so differs. An empty value matches every
    // text here and in the ends-with test, even an empty one, because zero characters are compared
    // with zero characters.
    case kStartsWith:
        return textEquals(QStringView(text).left(value.size()), value);
    case kEndsWith:
        return textEquals(QStringView(text).right(value.size()), value);
    // A search in an empty text finds nothing, not even the empty text.
    case kContains:
        return !text.isEmpty() && text.indexOf(value, 0, cs) >= 0;
    // The exact opposite of kContains: an empty text passes, and an empty value passes only on an
    // empty text.
    case kNotContains:
        return text.isEmpty() || text.indexOf(value, 0, cs) < 0;
    case kLike:
        usePattern(true, value);
        return m_matcher.IsMatch(text);
    case kIsEmpty:
        return text.isEmpty();
    case kIsNotEmpty:
        return !text.isEmpty();
    case kLess:
    case kLessOrEqual:
    case kGreater:
    case kGreaterOrEqual:
        return numberTest(text, op, value);
    default:
        return false;
    }
}

// For fields whose code is also their part number. The filter value is expanded against this same
// record, so a filter can compare one part with another.
template <class Loader>
bool CRulesEngine::textTest(const Loader& loader, qint32 part, const CompiledFilter& filter)
{
    return CompareValue(loader.PartValue(part), filter.Operator, ExpandFieldTokens(loader, filter.Value));
}

// One passing part is enough, also for negative operators: with the parts "a" and "b", "not equal
// to a" passes because of "b". No parts, or a count of 0, gives false; a count beyond the list is
// cut to its size.
bool CRulesEngine::MatchAnyCitationPart(const std::vector<qint32>& parts, int count,
                                        const CArboCitationLoader& loader, qint32 op, const QString& value)
{
    for (int i = 0; i < count && i < int(parts.size()); ++i)
        if (CompareValue(loader.PartValue(parts[i]), op, value))
            return true;
    return false;
}

// --- Filters ------------------------------------------------------------------------

bool CRulesEngine::MatchNameFilters(const CArboNameLoader& loader)
{
    // An empty filter list matches no record, so rules without filters leave the data unchanged.
    if (m_filters.empty())
        return false;
    for (CompiledFilter& f : m_filters) {
        bool passed = false;
        if (f.Field >= 0 && f.Field <= 8) {
            passed = textTest(loader, f.Field, f);
        } else {
            switch (f.Field) {
            case kAnyPart: {
                // The value depends on the record but not on the part, so it is expanded once
                // before the loop, which stops at the first part that passes.
                const QString v = ExpandFieldTokens(loader, f.Value);
                for (qint32 part = 0; part <= 8 && !passed; ++part)
                    passed = CompareValue(loader.PartValue(part), f.Operator, v);
                break;
            }
            case kStyleField:
                passed = idTest(f.Operator, loader.StyleID, f.ValueID);
                break;
            case kTagTypeField:
                passed = idTest(f.Operator, loader.ALType, f.ValueID);
                break;
            case kTagField:
                passed = flagTest(f.Operator, loader.Primary, kIsPrimary, kIsNotPrimary);
                break;
            case kGivenInferredField:
                passed = flagTest(f.Operator, loader.InfG, kIsInferred, kIsNotInferred);
                break;
            case kSurnameInferredField:
                passed = flagTest(f.Operator, loader.InfS, kIsInferred, kIsNotInferred);
                break;
            default:
                break;
            }
        }
        if (!passed)
            return false;
        // Counted before the later filters are tried, so each count tells how many records passed
        // this filter and those before it. If 40 of 100 records pass the first filter and 10 of
        // these the second, the counts are 40 and 10, and the last count is the number of full
        // matches.
        ++f.PassCount;
    }
    return true;
}

bool CRulesEngine::MatchPlaceFilters(const CArboPlaceLoader& loader)
{
    if (m_filters.empty())
        return false;
    for (CompiledFilter& f : m_filters) {
        bool passed = false;
        // Parts 10 to 12 can be filtered by their own codes, but the any-part test below looks
        // only at parts 0 to 9.
        if (f.Field >= 0 && f.Field <= 12) {
            passed = textTest(loader, f.Field, f);
        } else if (f.Field == kAnyPart) {
            const QString v = ExpandFieldTokens(loader, f.Value);
            for (int part = 0; part <= 9 && !passed; ++part)
                passed = CompareValue(loader.PartValue(part), f.Operator, v);
        } else if (f.Field == kStyleField) {
            passed = idTest(f.Operator, loader.StyleID(), f.ValueID);
        }
        if (!passed)
            return false;
        ++f.PassCount;
    }
    return true;
}

bool CRulesEngine::MatchCitationFilters(const CArboCitationLoader& loader)
{
    if (m_filters.empty())
        return false;
    for (CompiledFilter& f : m_filters) {
        // Expanded ahead of the switch because each case but the excluded flag uses it.
        const QString v = ExpandFieldTokens(loader, f.Value);
        bool passed = false;
        switch (f.Field) {
        case 9:
            passed = flagTest(f.Operator, loader.Excluded, kExcluded, kNotExcluded);
            break;
        case kAnyTextField:
            passed = MatchAnyCitationPart(AnyTextFieldParts(), int(AnyTextFieldParts().size()), loader,
                                          f.Operator, v);
            break;
        case kAnySurety:
            passed =
                MatchAnyCitationPart(AnySuretyParts(), int(AnySuretyParts().size()), loader, f.Operator, v);
            break;
        case kAnyDetailSegment:
            passed = MatchAnyCitationPart(AnyDetailSegmentParts(), int(AnyDetailSegmentParts().size()),
                                          loader, f.Operator, v);
            break;
        // Any code without a case of its own is taken as a part number and handed to the loader.
        default:
            passed = CompareValue(loader.PartValue(f.Field), f.Operator, v);
            break;
        }
        if (!passed)
            return false;
        ++f.PassCount;
    }
    return true;
}

QString CRulesEngine::FilterCountsText()
{
    QString text;
    const QStringList& lines = m_terms[FilterList];
    // Counts and rule lines are paired by position, so m_filters must be in the order of the
    // filter lines. A missing line reads as an empty text. A count of 1234 ends its line with " =
    // 1,234".
    for (qsizetype i = 0; i < qsizetype(m_filters.size()); ++i) {
        text += UserVariables_Process(lines.value(i), false);
        text += QStringLiteral(" = ");
        text += VbFormat::Format(m_filters[i].PassCount, QStringLiteral("#,##0"));
        text += QStringLiteral("\r\n");
    }
    return text;
}

// --- Actions ------------------------------------------------------------------------

template <class Loader>
bool CRulesEngine::applyTextOperator(const Loader& loader, const CompiledAction& action, QString& text)
{
    const qint32 op = action.Operator;
    // Copy and Soundex read another part, whose number is in ValueID; the other operators start
    // from the part they change.
    const qint32 part = op == kCopy || op == kSetToSoundex ? action.ValueID : action.Field;
    const QString p = loader.PartValue(part);
    switch (op) {
    case kPrepend:
        text = VbFormat::Trim(ExpandFieldTokens(loader, action.Value) + p);
        return true;
    case kAppend:
        text = VbFormat::Trim(p + ExpandFieldTokens(loader, action.Value));
        return true;
    case kDeletePrefix: {
        const QString v = ExpandFieldTokens(loader, action.Value);
        // An empty value counts as a prefix of any text, so the action then only trims the part.
        // The same holds for the suffix below when the part is not empty.
        if (!textEquals(QStringView(p).left(v.size()), v))
            return false;
        text = VbFormat::Trim(p.mid(v.size()));
        return true;
    }
    case kDeleteSuffix: {
        const QString v = ExpandFieldTokens(loader, action.Value);
        if (!textEquals(QStringView(p).right(v.size()), v))
            return false;
        // With "Smith Jr." and "Jr." the first 9 - 3 = 6 characters stay, and trimming gives
        // "Smith". When the suffix is the whole text the result is a null string.
        text = v.size() < p.size() ? VbFormat::Trim(p.left(p.size() - v.size())) : QString();
        return true;
    }
    case kSetTo:
        // Trimmed before expansion, unlike the other operators, so blanks that come from the
        // record's own fields are kept.
        text = ExpandFieldTokens(loader, VbFormat::Trim(action.Value));
        return true;
    case kCopy:
        text = p;
        return true;
    case kSetToSoundex:
        if (m_mode != Names)
            return false;
        text = m_soundex.SoundexFirstWord(p);
        return true;
    case kReplace:
    case kReplacePattern:
        usePattern(op == kReplacePattern, ExpandFieldTokens(loader, action.Value));
        text = m_matcher.ReplaceAll(p, ExpandFieldTokens(loader, action.ReplaceValue));
        return true;
    default:
        return false;
    }
}

void CRulesEngine::ApplyNameActions(CArboNameLoader& loader)
{
    for (const CompiledAction& a : m_actions) {
        // Codes above 8 are not text parts: style and tag type take the number in ValueID whatever
        // the operator is, and other codes are passed over. This leaves 0 to 8 for setPartValue.
        if (a.Field > 8) {
            if (a.Field == kStyleField)
                loader.StyleID = a.ValueID;
            else if (a.Field == kTagTypeField)
                loader.ALType = a.ValueID;
            continue;
        }
        QString text;
        if (a.Field >= 0 && applyTextOperator(loader, a, text))
            loader.setPartValue(a.Field, text);
    }
}

void CRulesEngine::ApplyPlaceActions(CArboPlaceLoader& loader)
{
    for (const CompiledAction& a : m_actions) {
        // Taken out first because a style is set by its number and never goes through the text
        // operators.
        if (a.Field == kStyleField) {
            loader.setStyleID(a.ValueID);
            continue;
        }
        QString text;
        if (a.Field >= 0 && a.Field <= 12 && applyTextOperator(loader, a, text))
            loader.setPartValue(a.Field, text);
    }
}

void CRulesEngine::ApplyCitationActions(CArboCitationLoader& loader)
{
    for (const CompiledAction& a : m_actions) {
        // The operator alone decides here; the action's field is not looked at. Code 26 sets the
        // flag and code 27 clears it.
        if (a.Operator == kExcluded || a.Operator == kNotExcluded) {
            loader.Excluded = a.Operator == kExcluded;
            continue;
        }
        QString text;
        if (a.Field >= 0 && applyTextOperator(loader, a, text))
            loader.setPartValue(a.Field, text);
    }
}
