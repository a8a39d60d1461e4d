#pragma once

// The engine's C-style interface, named as the CodeBase engine names its
// functions, over typed handles. A null handle ("handle 0") is accepted
// everywhere: the call does nothing, returns 0 / "" and sets e4parmNull on
// the most recent context. Codes are those of XbError.h.

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbField.h"

using CODE4 = XbContext;
using DATA4 = XbCursor;
using FIELD4 = XbField;

// A field of a table to create; the list ends with a null name.
struct FIELD4INFO {
    const char* name;
    short type; // type letter
    unsigned short len;
    unsigned short dec;
    unsigned short nulls;
};

constexpr int OPEN4DENY_NONE = 0;
constexpr int OPEN4DENY_WRITE = 1;
constexpr int OPEN4DENY_RW = 2;

// Context. Setters return the previous value.
CODE4* code4initVB();
int code4initUndo(CODE4* code);
int code4accessMode(CODE4* code, int mode);
int code4codePage(CODE4* code, int codePage);
int code4autoOpen(CODE4* code, int autoOpen);
int code4safety(CODE4* code, int safety);
int code4memSizeMemo(CODE4* code, int size);
// -5 returns the code unchanged; any other value sets it (0 clears) and
// returns the previous code.
int code4errorCode(CODE4* code, int value);
// Text of an engine code; the context may be null.
const char* error4text(CODE4* code, long errorCode);

// Tables.
DATA4* d4open(CODE4* code, const char* name);
DATA4* d4openClone(DATA4* data);
int d4aliasSet(DATA4* data, const char* alias);
const char* d4alias(DATA4* data);
int d4close(DATA4* data);
int d4unlock(DATA4* data);
// tags: index definitions handed to the index layer (null for none).
DATA4* d4create(CODE4* code, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags);
long d4recCountDo(DATA4* data);
long d4recCount(DATA4* data);
int d4numFields(DATA4* data);
FIELD4* d4fieldJ(DATA4* data, int j); // from 1
FIELD4* d4field(DATA4* data, const char* name);
int d4fieldNumber(DATA4* data, const char* name); // from 1; -1 when none
int d4flush(DATA4* data);
// Write optimisation (1 on, 0 off): appends to a table that no other program
// shares and that keeps no index or memo file are gathered in memory and
// written in large blocks, the header's count once at flush or close (see
// XbTable::setGatherAppends). Off writes what is gathered. 0 or an engine
// code.
int d4optimizeWrite(DATA4* data, int optFlag);

// Positions.
int d4top(DATA4* data);
int d4bottom(DATA4* data);
int d4skip(DATA4* data, long count);
int d4go(DATA4* data, long recNo);
long d4recNoLow(DATA4* data);
long d4recNo(DATA4* data);
int d4eof(DATA4* data);
int d4bof(DATA4* data);
int d4deleted(DATA4* data);
int d4delete(DATA4* data);
int d4recall(DATA4* data);
int d4appendStart(DATA4* data, int useMemoEntries);
int d4blank(DATA4* data);
int d4append(DATA4* data);

// Fields.
long f4long(FIELD4* field);
int f4int(FIELD4* field);
double f4double(FIELD4* field);
int f4true(FIELD4* field);
int f4char(FIELD4* field);
unsigned long f4len_v(FIELD4* field);
const char* f4name(FIELD4* field);
int f4type(FIELD4* field);
int f4decimals(FIELD4* field);
const char* f4ptr(FIELD4* field); // full width, not NUL-terminated
unsigned long f4memoLen(FIELD4* field);
const char* f4memoPtr(FIELD4* field); // NUL-terminated copy of the stored bytes
int f4assignNVB(FIELD4* field, const char* data, int length);
int f4assignN(FIELD4* field, const char* data, unsigned length);
int f4assignLong(FIELD4* field, long value);
int f4assignDouble(FIELD4* field, double value);
int f4assignCharVB(FIELD4* field, int code);
int f4memoAssign(FIELD4* field, const char* text);
int f4memoAssignN(FIELD4* field, const char* data, unsigned length);
