#pragma once

// Engine result and error codes. Positive results of moves and seeks say
// where a walk ended; negative codes are errors, set on the context
// (code4errorCode) and kept there until cleared.
namespace XbError
{

// Move results: 0 means positioned on a record.
constexpr int r4success = 0;
constexpr int r4found = 1;
constexpr int r4after = 2;
constexpr int r4bof = 2;
constexpr int r4eof = 3;
constexpr int r4entry = 5; // no record of that number

// Errors.
constexpr int e4close = -10;
constexpr int e4create = -20; // cannot create (exists under safety, or the system refused)
constexpr int e4len = -30;    // a file's length is not what its header says
constexpr int e4open = -60;   // cannot open (missing, not readable)
constexpr int e4access = -61; // another program holds the files
constexpr int e4read = -70;   // a read failed
constexpr int e4write = -120; // a write failed or the table is read-only
constexpr int e4data = -200;  // not a valid data file (damaged header or field list)
constexpr int e4fieldName = -210;
constexpr int e4fieldType = -220;
constexpr int e4recordLen = -230;
constexpr int e4append = -240;
constexpr int e4index = -310; // an index file or its collation is not usable
constexpr int e4tagName = -330;
constexpr int e4unique = -340;
constexpr int e4commaExpected = -400;
constexpr int e4complete = -410; // expression ends too early
constexpr int e4dataName = -420; // unknown alias in an expression
constexpr int e4numParms = -430;
constexpr int e4overflow = -440; // expression too complex / value too long
constexpr int e4rightMissing = -450;
constexpr int e4typeSub = -460; // operand or argument of the wrong type
constexpr int e4unrecFunction = -470;
constexpr int e4unrecOperator = -480;
constexpr int e4unrecValue = -490;  // unknown field or unreadable token
constexpr int e4memoCorrupt = -520; // memo block outside the memo file or damaged
constexpr int e4memo = -530;        // memo file missing or not usable
constexpr int e4info = -910;        // unexpected state
constexpr int e4memory = -920;
constexpr int e4parm = -930;     // bad argument
constexpr int e4parmNull = -935; // null handle
constexpr int e4notSupported = -1090;

// A short English text naming the code; every code above has one.
const char* text(int code);

} // namespace XbError
