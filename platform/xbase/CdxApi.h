#pragma once

// The index side of the engine's C-style interface: tags, seeks, index files
// and relations, over typed handles as in XbApi.h. A null handle sets
// e4parmNull and returns 0 / null. Codes are those of XbError.h.

#include "platform/xbase/CdxIndex.h"
#include "platform/xbase/CdxRelation.h"
#include "platform/xbase/CdxTagOrder.h"
#include "platform/xbase/XbApi.h"

#include <QList>
#include <QString>

using INDEX4 = CdxIndex;
using TAG4 = CdxTagOrder;
using RELATE4 = CdxRelation;

// A tag to create; a list of them ends with a null name.
struct TAG4INFO {
    const char* name;
    const char* expression;
    const char* filter; // null or "" for none
    short unique;
    unsigned short descending;
};

// Installs the index layer on a context: the production index (the table's
// .cdx of the same name) opens with every d4open while code4autoOpen is on,
// and d4create's tag list creates it.
namespace CdxEngine
{
void install(XbContext& context);
}

// Tags. d4tag finds a tag of the table's open index files by name without
// regard to case (null when none; no error is set). A null tag selects
// record order.
TAG4* d4tag(DATA4* data, const char* name);
int d4tagSelect(DATA4* data, TAG4* tag);
TAG4* d4tagSelected(DATA4* data);
// The tag after `tag` (the first for null) over all open files in order.
TAG4* d4tagNext(DATA4* data, TAG4* tag);
const char* t4alias(TAG4* tag);
const char* t4expr(TAG4* tag);
const char* t4filter(TAG4* tag);

// Seeks in the selected tag (the first tag when none is selected): 0 found,
// r4after on the next greater key, r4eof at the end of file. A character key
// shorter than the tag's key matches as a prefix.
int d4seek(DATA4* data, const char* key);
int d4seekN(DATA4* data, const char* key, short length);
int d4seekDouble(DATA4* data, double key);
// The next record with the key after the current one (a seek when the
// current record does not have it).
int d4seekNext(DATA4* data, const char* key);
int d4seekNextDouble(DATA4* data, double key);
// Rebuilds every tag of every open index file of the table from its records
// and the tag definitions alone (nothing of the old trees is read), or
// returns an error; a file that fails is left as it was.
int d4reindex(DATA4* data);

// Index files. A name without extension gets ".cdx"; i4create with a null
// or empty name creates the production index. Under code4safety an existing
// file is refused (e4create); with safety off it is replaced.
INDEX4* i4open(DATA4* data, const char* fileName);
INDEX4* i4create(DATA4* data, const char* fileName, const TAG4INFO* tags);
int i4close(INDEX4* index);
TAG4* i4tag(INDEX4* index, const char* name);

// Relations.
RELATE4* relate4init(DATA4* data);
RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpression, TAG4* slaveTag);
int relate4typeVB(RELATE4* relation, short type);
int relate4errorActionVB(RELATE4* relation, short action);
int relate4querySet(RELATE4* relation, const char* query);
int relate4top(RELATE4* relation);
int relate4bottom(RELATE4* relation);
int relate4skip(RELATE4* relation, long count);
int relate4doAll(RELATE4* relation);
// Frees the whole relation set the handle belongs to; with closeFiles the
// set's tables are closed too. A handle already freed does nothing.
int relate4freeVB(RELATE4* relation, short closeFiles);

namespace CodeBase
{

struct TagDefinition {
    QString name;
    QString expression;
    QString filter;
    short unique = 0;
    short descending = 0;
};

// Creates an index file on the table from the tag definitions; null with the
// engine code set on failure.
INDEX4* CreateIndexFile(DATA4* data, const QString& fileName, const QList<TagDefinition>& tags);
// A tag's name and key expression; "" for a null handle.
QString TagAlias(TAG4* tag);
QString TagExpression(TAG4* tag);

} // namespace CodeBase
