#pragma once

#include "platform/xbase/XbApi.h"

#include <QString>

class CArboDB;

// What the sentence tools share: the sentence file last chosen, and the
// one way they write a sentence memo back.
namespace SentenceTools
{

// The sentence file last chosen by Export or Import Sentences, offered as
// the next file name by both; empty when the program starts.
QString& SentenceFileName();
// The name the file questions offer: SentenceFileName, else "sentence.txt".
QString OfferedFileName();

// Writes the memo of the current record. A character the project's code
// page cannot hold is refused with an error naming it and the context
// ("t.TSentence of tag type 12"), before anything is assigned; an engine
// failure raises with the context.
void WriteMemo(CArboDB& db, FIELD4* field, const QString& text, const QString& context);

} // namespace SentenceTools
