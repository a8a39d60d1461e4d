/*
 * Turns a numeric engine code into a fixed English text through one switch. It keeps no state and
 * builds nothing at run time: each text is a string literal, so the returned pointer stays valid
 * for the whole run and must not be freed or written to. A code without a case of its own gets a
 * general text instead of a null pointer.
 */
#include "platform/xbase/XbError.h"

namespace XbError
{

const char* text(int code)
{
    switch (code) {
    // Zero is r4success, written here as a number.
    case 0:
        return "No error";
    case r4found:
        return "Key found";
    case r4eof:
        return "End of file";
    case r4entry:
        return "Record does not exist";
    case e4close:
        return "Closing file";
    case e4create:
        return "Creating file (it may exist already)";
    case e4len:
        return "File length is not what its header says";
    case e4open:
        return "Opening file";
    case e4access:
        return "File is in use by another program";
    case e4read:
        return "Reading file";
    case e4write:
        return "Writing file";
    // The two index layer codes are plain numbers because XbError.h does not define them. A new
    // constant there must not take the value -100 or -150, since two equal case labels do not
    // compile.
    case -100: // the index layer's own (CdxFile::kErrorRead)
        return "Reading index file";
    case -150: // the index layer's own (CdxFile::kErrorWrite)
        return "Writing index file";
    case e4data:
        return "File is not a valid data file";
    case e4fieldName:
        return "Unknown field name";
    case e4fieldType:
        return "Wrong field type";
    case e4recordLen:
        return "Record length does not match the fields";
    case e4append:
        return "Appending record";
    case e4index:
        return "Index file or its collation is not usable";
    case e4tagName:
        return "Unknown tag name";
    case e4unique:
        return "Unique key already present";
    case e4commaExpected:
        return "Expression: comma or bracket expected";
    case e4complete:
        return "Expression is not complete";
    case e4dataName:
        return "Expression: unknown alias";
    case e4numParms:
        return "Expression: wrong number of arguments";
    case e4overflow:
        return "Expression: value or expression too long";
    case e4rightMissing:
        return "Expression: right bracket missing";
    case e4typeSub:
        return "Expression: value of the wrong type";
    case e4unrecFunction:
        return "Expression: unknown function";
    case e4unrecOperator:
        return "Expression: unknown operator";
    case e4unrecValue:
        return "Expression: unknown field or value";
    case e4memoCorrupt:
        return "Memo file is damaged";
    case e4memo:
        return "Memo file is missing or not usable";
    case e4info:
        return "Unexpected engine state";
    case e4memory:
        return "Out of memory";
    case e4parm:
        return "Invalid argument";
    case e4parmNull:
        return "Null handle passed to the engine";
    case e4notSupported:
        return "Operation not supported";
    default:
        break;
    }
    // Reached through the default branch, so a caller can put the result straight into a message
    // without testing it for null.
    return "Unknown engine error";
}

} // namespace XbError
