#include "core/CFindURL.h"

namespace
{

std::unique_ptr<FindAndReplace> makeFinder(const QString& pattern)
{
    auto finder = std::make_unique<FindAndReplace>();
    finder->setUseRegExp(true);
    finder->setWholeWord(false);
    finder->setMatchCase(true);
    finder->setPattern(pattern);
    return finder;
}

// The text of every match, each followed by CR LF, as CTextLines.
CTextLines allMatches(FindAndReplace& finder, const QString& text, const QString& mustContain)
{
    QString found;
    if (text.contains(mustContain, Qt::CaseSensitive)) {
        for (const RegExpMatch& match : finder.FindAll(text))
            found += match.Value + QStringLiteral("\r\n");
    }
    CTextLines lines;
    lines.setText(found);
    return lines;
}

} // namespace

CFindURL::CFindURL()
    : m_webAddressFinder(
          makeFinder(QStringLiteral(R"((https{0,1}:\/\/[-/()~._&?#=%:a-zA-Z0-9]+[-/~_&?=%:a-zA-Z0-9]))"))),
      m_emailFinder(makeFinder(QStringLiteral(
          R"(([a-zA-Z0-9\xc0-\xff][-_.a-zA-Z0-9\xc0-\xff]+)@([a-zA-Z0-9][-_.a-zA-Z0-9]+[a-zA-Z0-9]))")))
{
}

CFindURL::~CFindURL() = default;

CTextLines CFindURL::FindURLs(const QString& text)
{
    return allMatches(*m_webAddressFinder, text, QStringLiteral("http"));
}

CTextLines CFindURL::FindEmailAddresses(const QString& text)
{
    return allMatches(*m_emailFinder, text, QStringLiteral("@"));
}
