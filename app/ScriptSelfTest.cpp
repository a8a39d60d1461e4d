/*
 * Runs one known pattern over one known text and accepts the engine only if the result is exactly
 * the expected match. Failed checks are thrown as ArbouError inside the function, so they leave by
 * the same path as errors raised by the engine itself.
 */
#include "app/ScriptSelfTest.h"

#include "core/ArbouError.h"
#include "core/RegExp.h"

namespace Arbo_Utilities
{

QString SelfTestText()
{
    // The pattern must match once here: the later "[L]" has no "=" and so is no marker.
    return QStringLiteral("[L=ENGLISH][R=Principal][P] ") +
           QStringLiteral("<was|and [PO] were> adopted <[D]><[L]>") +
           QStringLiteral("[R=Witness][W] witnessed the adoption of [P] <and [PO]> <[D]> <[L]>");
}

bool WindowsScriptWorks(QString* failure)
{
    try {
        RegExp regExp;
        regExp.setPattern(SelfTestPattern);
        regExp.setGlobal(true);
        const RegExpMatches matches = regExp.Execute(SelfTestText());
        for (const RegExpMatch& match : matches) {
            // Tested before the general check so that a wild position is reported under its own
            // description.
            if (match.FirstIndex > 1000)
                throw ArbouError(-1, QStringLiteral("Check Windows Script"),
                                 QStringLiteral("FirstIndex>1000"));
        }
        // An engine that finds nothing, or something else, does not work
        // either: the sentence-language scan would find no language.
        if (matches.size() != 1 || matches[0].FirstIndex != 0 ||
            matches[0].Value != QLatin1String("[L=ENGLISH]"))
            throw ArbouError(-1, QStringLiteral("Check Windows Script"),
                             QStringLiteral("%1 matches of the language marker").arg(matches.size()));
        return true;
    } catch (const ArbouError& error) {
        // failure may be null, and it is left untouched on success, so callers should go by the
        // return value.
        if (failure)
            *failure = error.description();
        return false;
    } catch (const std::exception& error) {
        if (failure)
            *failure = QString::fromLocal8Bit(error.what());
        return false;
    }
}

} // namespace Arbo_Utilities
