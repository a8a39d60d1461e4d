#pragma once

#include "platform/xbase/XbApi.h"
#include "tests/support/ProjectSchema.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

// Writes one large project table of a schema in a single pass, for the
// generated projects of benchmarks. The engine creates the table and its
// memo file, so their headers are the engine's own; the records and memo
// blocks are then appended in large writes, laid out as the headers say
// (FoxPro: a deletion byte, fields left to right, numbers right-aligned,
// logicals "T"/"F", memo fields the first block number right-aligned in ten
// digits; memo blocks of a big-endian type 1 and length, the text, padding to
// the block size), and the engine builds the production index from the
// finished table. Appending record by record through the engine costs a few
// system calls a record, too many for millions of records.
//
// Every failure throws ArbouError (-1, "[TableWriter]") naming the file.
class TableWriter
{
  public:
    // The engine context must have the index layer installed.
    TableWriter(CODE4* code, const QString& path, const SchemaTable& schema);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // The field's number for the setters; a field the schema lacks throws.
    int field(const char* name) const;

    // Starts a blank record; set its fields, then append().
    void start();
    void setLong(int field, long value);
    void setText(int field, const QByteArray& bytes); // Windows-1252 bytes, cut to the width
    void setLogical(int field, bool value);
    void setMemo(int field, const QByteArray& bytes);
    void append();

    // Writes the record count, builds the production index through the engine
    // (when the schema has tags) and closes the files. A writer destroyed
    // unfinished leaves a table the engine refuses (its count is not written).
    void finish();

  private:
    [[noreturn]] void raise(const QString& what) const;
    void flushRecords();
    void flushMemos();

    CODE4* m_code;
    QString m_path;
    SchemaTable m_schema;
    std::vector<int> m_offsets;
    QFile m_dbf;
    QFile m_fpt;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_blockSize = 64;
    quint32 m_nextBlock = 0;
    quint32 m_count = 0;
    QByteArray m_record;
    QByteArray m_records; // appended records not yet written
    QByteArray m_memos;   // memo blocks not yet written
};
