#pragma once

// The .dbf table layout (dBASE III/IV, FoxPro 2.x, Visual FoxPro), all
// integers little-endian.
//
// Header (32 bytes)
//   offset size meaning
//   0      1    version: 0x03 dBASE III / FoxPro without memo, 0x83 dBASE III
//               with memo, 0x8B dBASE IV with memo, 0xF5 FoxPro 2.x with
//               memo, 0x30/0x31/0x32 Visual FoxPro
//   1      3    date of last update: year - 1900, month, day
//   4      4    number of records (deleted ones included)
//   8      2    header length: offset of the first record
//   10     2    record length, deletion flag included
//   12     16   reserved (transaction, encryption, multi-user bytes)
//   28     1    table flags: 0x01 structural .cdx, 0x02 memo (VFP), 0x04 database
//   29     1    code page mark (0x03 = Windows-1252)
//   30     2    reserved
// Field descriptors, 32 bytes each, from offset 32 up to a 0x0D byte
//   0      11   name, ASCII, NUL-padded (at most 10 characters)
//   11     1    type letter: C N F L D M I (carried: B Y T G P V Q W 0 ...)
//   12     4    offset of the field in the record (FoxPro; 0 in dBASE)
//   16     1    length in bytes
//   17     1    decimals
//   18     1    field flags (VFP: 0x01 system, 0x02 nullable, 0x04 binary)
//   19     13   autoincrement value and step, reserved
// 0x0D terminator; Visual FoxPro adds a 263-byte database backlink after it.
// Records from the header length on, each the record length: byte 0 is ' '
// (valid) or '*' (deleted), then the fields in order. One 0x1A byte marks the
// end of the records.
//
// Write marker (ours; no other program reads or needs it). While an open of
// a table writes index files along with its records, a side file named
// after the table file with "-writing" appended (PEOPLE.DBF-writing) lists
// those index files, one a line, each ended by a newline: a file in the
// table's folder by its file name alone, any other by its absolute path
// (markers of earlier versions name every file by its absolute path). It
// is created (and synced, with its folder) before the first byte of a
// record write, append or reindex reaches the disk (index pages may follow
// their records later: they wait in memory under modes 1 and 2), and every
// writer holds a shared advisory lock on its first byte for as long as it
// has it in force. A writer removes it when it closes the table, everything
// it wrote being on file and in step, unless another live writer still
// holds it (it stays over d4flush, which would otherwise cost a new marker,
// synced, for every record of a program that flushes each one). An
// open that finds it and sees no lock on it knows that the last writer
// stopped mid-write (killed, crashed): before anything reads them it
// rebuilds the listed index files from the records (taking the marker
// exclusively meanwhile, so that a repair stopped in turn is repeated), or,
// opened read-only or unable to rebuild, fails with an index error naming
// the table. An open that finds no marker pays one file-exists check.
// A marker travels with its table when the folder is copied or moved, so
// the repair writes only inside the table's own folder: every name is
// taken as the file of that name there, and when a line names another
// folder, or a named file is gone, the table's production index is rebuilt
// as well.
namespace XbDbfLayout
{
constexpr int kHeaderSize = 32;
constexpr int kVersionOffset = 0;
constexpr int kUpdateDateOffset = 1;
constexpr int kRecordCountOffset = 4;
constexpr int kHeaderLengthOffset = 8;
constexpr int kRecordLengthOffset = 10;
constexpr int kTableFlagsOffset = 28;
constexpr int kCodePageOffset = 29;

constexpr int kFieldDescriptorSize = 32;
constexpr int kFieldNameSize = 11;
constexpr int kFieldNameMax = 10;
constexpr int kFieldTypeOffset = 11;
constexpr int kFieldDisplacementOffset = 12;
constexpr int kFieldLengthOffset = 16;
constexpr int kFieldDecimalsOffset = 17;
constexpr int kFieldFlagsOffset = 18;

constexpr unsigned char kFieldTerminator = 0x0D;
constexpr unsigned char kEndOfFile = 0x1A;
constexpr int kVfpBacklinkSize = 263;

constexpr unsigned char kVersionDbase3 = 0x03;
constexpr unsigned char kVersionDbase3Memo = 0x83;
constexpr unsigned char kVersionDbase4Memo = 0x8B;
constexpr unsigned char kVersionFoxPro2Memo = 0xF5;
constexpr unsigned char kVersionVfp = 0x30;
constexpr unsigned char kVersionVfpAutoInc = 0x31;
constexpr unsigned char kVersionVfpVarchar = 0x32;

constexpr unsigned char kFlagStructuralCdx = 0x01;
constexpr unsigned char kFlagMemo = 0x02;
constexpr unsigned char kCodePageWindows1252 = 0x03;

constexpr char kRecordValid = ' ';
constexpr char kRecordDeleted = '*';

constexpr int kMaxFields = 255;
constexpr int kMaxRecordLength = 65500;
} // namespace XbDbfLayout
