#pragma once

#include <QFile>
#include <QString>

#include <memory>

// Reads one file byte by byte in a chosen byte order: bytes, 16- and 32-bit
// integers and single-byte (Windows-1252) strings that end in NUL, carry a
// length byte or have a fixed length. Used for the memory-variable files of
// older projects.
//
// Positions are 1-based byte numbers. Position() and SetPosition() mean two
// different things, as the file's readers expect: Position() is the last byte
// read (the count of bytes read from the start; 0 before any read), while
// SetPosition(p) makes byte p the next one read. So SetPosition(Position())
// steps back one byte.
//
// Reading past the end raises nothing: the missing bytes read as 0 and Eof()
// turns True. Reading, positioning or asking the length without an open file
// raises 52 (bad file name or number).
class CBinaryFile
{
  public:
    CBinaryFile();
    ~CBinaryFile();
    CBinaryFile(const CBinaryFile&) = delete;
    CBinaryFile& operator=(const CBinaryFile&) = delete;

    // Opens the file for reading at byte 1 (closing any file open before) and
    // returns its file number. A missing file raises 53 (76 when its folder
    // is missing too), one that cannot be opened raises 70.
    qint32 OpenFile(const QString& path);
    // Closes the file, ignoring any failure; the file number becomes 0.
    void CloseFile();

    // Two ReadInteger halves; big-endian takes the first as the high half.
    qint32 ReadLong();
    qint16 ReadInteger();
    // Two bytes as an unsigned value 0 to 65535.
    qint32 ReadWord();
    quint8 ReadByte();
    qint16 ReadByteAsInteger();
    // Bytes 128 to 255 give -128 to -1.
    qint16 ReadSignedByte();
    // Bytes up to the next NUL (read, not kept) or the end of the file.
    QString ReadZString();
    // A length byte n, then n bytes, NUL bytes kept.
    QString ReadCountedString();
    // The next length bytes with NUL bytes left out; 0 or less reads nothing.
    QString ReadFixedString(qint32 length);

    // The platform's handle of the open file; 0 when none is open.
    qint32 FileNumber() const { return m_fileNumber; }
    qint32 Position() const;
    // Raises 63 (bad record number) below 1.
    void SetPosition(qint32 position);
    qint32 Length() const;
    // True when the last read ran past the last byte.
    bool Eof() const { return m_eof; }
    const QString& Path() const { return m_path; }
    // 0: big-endian (the first byte is the most significant); any other
    // value: little-endian.
    qint32 ByteOrder() const { return m_byteOrder; }
    void SetByteOrder(qint32 byteOrder) { m_byteOrder = byteOrder; }

  private:
    void requireOpen() const;
    // The next byte, or 0 with Eof() set when there is none.
    quint8 nextByte();
    quint16 readPair();

    std::unique_ptr<QFile> m_file;
    qint32 m_fileNumber = 0;
    QString m_path;
    qint32 m_byteOrder = 0;
    bool m_eof = false;
};
