#pragma once

#include "core/CTextLines.h"
#include "core/FindAndReplace.h"

#include <memory>

// Finds web addresses ("http://" or "https://") and e-mail addresses in a
// text. Each finder returns every occurrence in text order, one per line,
// duplicates included; a full stop or closing parenthesis right after an
// address is not part of it.
class CFindURL
{
  public:
    CFindURL();
    ~CFindURL();
    CFindURL(const CFindURL&) = delete;
    CFindURL& operator=(const CFindURL&) = delete;

    CTextLines FindURLs(const QString& text);
    CTextLines FindEmailAddresses(const QString& text);

  private:
    std::unique_ptr<FindAndReplace> m_webAddressFinder;
    std::unique_ptr<FindAndReplace> m_emailFinder;
};
