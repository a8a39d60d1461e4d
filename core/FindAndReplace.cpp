#include "core/FindAndReplace.h"

#include "core/ArbouError.h"

FindAndReplace::FindAndReplace() : m_expression(std::make_unique<RegExp>())
{
    resetEffectivePattern();
}

FindAndReplace::~FindAndReplace() = default;

void FindAndReplace::CheckError(const ArbouError& error) const
{
    switch (error.number()) {
    case RegExpError::Syntax:
    case RegExpError::UnexpectedQuantifier:
    case RegExpError::MissingBracket:
        throw ArbouError(error.number(), error.source(), QStringLiteral("Invalid Pattern: ") + m_pattern);
    default:
        throw error;
    }
}

RegExpMatches FindAndReplace::FindFirst(const QString& text)
{
    m_expression->setGlobal(false);
    try {
        return m_expression->Execute(text);
    } catch (const ArbouError& error) {
        CheckError(error);
    }
}

RegExpMatches FindAndReplace::FindAll(const QString& text)
{
    m_expression->setGlobal(true);
    try {
        return m_expression->Execute(text);
    } catch (const ArbouError& error) {
        CheckError(error);
    }
}

QString FindAndReplace::ReplaceFirst(const QString& text, const QString& replacement)
{
    m_expression->setGlobal(false);
    try {
        return m_expression->Replace(text, replacement);
    } catch (const ArbouError& error) {
        CheckError(error);
    }
}

bool FindAndReplace::IsMatch(const QString& text)
{
    m_expression->setGlobal(false);
    try {
        return m_expression->Test(text);
    } catch (const ArbouError& error) {
        CheckError(error);
    }
}

QString FindAndReplace::ReplaceAll(const QString& text, const QString& replacement)
{
    m_expression->setGlobal(true);
    try {
        return m_expression->Replace(text, replacement);
    } catch (const ArbouError& error) {
        CheckError(error);
    }
}

void FindAndReplace::setUseRegExp(bool useRegExp)
{
    m_useRegExp = useRegExp;
    resetEffectivePattern();
}

void FindAndReplace::setWholeWord(bool wholeWord)
{
    m_wholeWord = wholeWord;
    resetEffectivePattern();
}

void FindAndReplace::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    resetEffectivePattern();
}

void FindAndReplace::resetEffectivePattern()
{
    m_expression->setPattern(EffectivePattern());
}

QString FindAndReplace::EffectivePattern() const
{
    if (m_useRegExp)
        return m_pattern;
    const QString escaped = EscapePattern(m_pattern);
    return m_wholeWord ? QStringLiteral("\\b") + escaped + QStringLiteral("\\b") : escaped;
}

QString FindAndReplace::EscapePattern(const QString& pattern)
{
    static const QString metaCharacters = QStringLiteral("\\^$*+?.()|{}[]");
    QString escaped;
    escaped.reserve(pattern.size() * 2);
    for (const QChar c : pattern) {
        if (metaCharacters.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}
