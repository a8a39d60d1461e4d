#pragma once

// Small Windows PE files with a version resource, laid out byte by byte from
// the published PE/COFF and version-resource layouts, for the tests of the
// version reader. Independent of the program's own resource writer.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

namespace PeFileBuilder
{

inline void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
inline void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}
inline void add16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
inline void add32(QByteArray& b, quint32 v)
{
    add16(b, quint16(v & 0xFFFF));
    add16(b, quint16(v >> 16));
}
inline void pad4(QByteArray& b)
{
    while (b.size() % 4)
        b.append('\0');
}
inline void addText(QByteArray& b, const QString& s)
{
    for (QChar c : s)
        add16(b, c.unicode());
    add16(b, 0);
}

// One version-resource block: header, key, value and children; wLength is
// filled in by close().
struct Block {
    QByteArray bytes;
    Block(const QString& key, quint16 valueLength, quint16 type)
    {
        add16(bytes, 0);
        add16(bytes, valueLength);
        add16(bytes, type);
        addText(bytes, key);
        pad4(bytes);
    }
    void child(const Block& c)
    {
        pad4(bytes);
        bytes.append(c.bytes);
    }
    Block& close()
    {
        put16(bytes, 0, quint16(bytes.size()));
        return *this;
    }
};

struct Version {
    quint16 file[4] = {1, 1, 0, 28};
    quint16 product[4] = {1, 1, 0, 28};
    quint32 flags = 0;
    quint32 os = 0x40004;
    quint32 type = 1;
    quint32 subtype = 0;
    // String tables by their key ("040904E4"), each with its values.
    QList<QPair<QString, QList<QPair<QString, QString>>>> tables = {
        {QStringLiteral("040904E4"),
         {{QStringLiteral("CompanyName"), QStringLiteral("Pellmoor")},
          {QStringLiteral("FileVersion"), QStringLiteral("1.01.0028")},
          {QStringLiteral("ProductName"), QStringLiteral("Webloom")}}}};
    QList<quint32> translations = {0x04E40409};
};

inline QByteArray versionResource(const Version& v)
{
    Block root(QStringLiteral("VS_VERSION_INFO"), 52, 0);
    add32(root.bytes, 0xFEEF04BD);
    add32(root.bytes, 0x00010000);
    add32(root.bytes, quint32(v.file[0]) << 16 | v.file[1]);
    add32(root.bytes, quint32(v.file[2]) << 16 | v.file[3]);
    add32(root.bytes, quint32(v.product[0]) << 16 | v.product[1]);
    add32(root.bytes, quint32(v.product[2]) << 16 | v.product[3]);
    add32(root.bytes, 0x3F);
    add32(root.bytes, v.flags);
    add32(root.bytes, v.os);
    add32(root.bytes, v.type);
    add32(root.bytes, v.subtype);
    add32(root.bytes, 0);
    add32(root.bytes, 0);
    Block strings(QStringLiteral("StringFileInfo"), 0, 1);
    for (const auto& table : v.tables) {
        Block t(table.first, 0, 1);
        for (const auto& value : table.second) {
            Block s(value.first, quint16(value.second.size() + 1), 1);
            addText(s.bytes, value.second);
            t.child(s.close());
        }
        strings.child(t.close());
    }
    root.child(strings.close());
    if (!v.translations.isEmpty()) {
        Block vars(QStringLiteral("VarFileInfo"), 0, 1);
        Block translation(QStringLiteral("Translation"), quint16(v.translations.size() * 4), 0);
        for (quint32 t : v.translations)
            add32(translation.bytes, t);
        vars.child(translation.close());
        root.child(vars.close());
    }
    return root.close().bytes;
}

// Where the parts of a built file lie, for tests that damage one of them.
struct Layout {
    static constexpr int PeOffset = 0x40;
    static constexpr int Coff = PeOffset + 4;
    static constexpr int Optional = Coff + 20;
    static constexpr int ResourceDirectory = Optional + 96 + 2 * 8; // PE32
    static constexpr int Section = Optional + 224;
    static constexpr int Raw = 0x200;      // the resource section's file offset
    static constexpr quint32 Rva = 0x1000; // and its address
    static constexpr int DataEntry = Raw + 0x48;
    static constexpr int Resource = Raw + 0x58;
};

// A 32-bit PE image with one section, ".rsrc", whose resource tree holds the
// given bytes as version resource 1 in language 0x0409.
inline QByteArray peFile(const QByteArray& resource)
{
    QByteArray rsrc(0x58, '\0');
    put16(rsrc, 14, 1); // root: one ID entry
    put32(rsrc, 16, 16);
    put32(rsrc, 20, 0x80000000u | 0x18);
    put16(rsrc, 0x18 + 14, 1); // names
    put32(rsrc, 0x18 + 16, 1);
    put32(rsrc, 0x18 + 20, 0x80000000u | 0x30);
    put16(rsrc, 0x30 + 14, 1); // languages
    put32(rsrc, 0x30 + 16, 0x0409);
    put32(rsrc, 0x30 + 20, 0x48);
    put32(rsrc, 0x48, Layout::Rva + 0x58); // data entry
    put32(rsrc, 0x48 + 4, quint32(resource.size()));
    rsrc.append(resource);
    const int rsrcSize = int(rsrc.size());
    while (rsrc.size() % 0x200)
        rsrc.append('\0');

    QByteArray file(Layout::Raw, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, Layout::PeOffset);
    file.replace(Layout::PeOffset, 4, QByteArray("PE\0\0", 4));
    put16(file, Layout::Coff, 0x14C);      // i386
    put16(file, Layout::Coff + 2, 1);      // sections
    put16(file, Layout::Coff + 16, 224);   // optional header size
    put16(file, Layout::Coff + 18, 0x102); // executable, 32-bit
    const int o = Layout::Optional;
    put16(file, o, 0x10B);
    put32(file, o + 16, Layout::Rva);                                                  // entry point
    put32(file, o + 28, 0x400000);                                                     // image base
    put32(file, o + 32, 0x1000);                                                       // section alignment
    put32(file, o + 36, 0x200);                                                        // file alignment
    put16(file, o + 40, 4);                                                            // OS version
    put16(file, o + 48, 4);                                                            // subsystem version
    put32(file, o + 56, Layout::Rva + quint32(rsrc.size() + 0xFFF) / 0x1000 * 0x1000); // image size
    put32(file, o + 60, Layout::Raw);                                                  // headers size
    put16(file, o + 68, 2);                                                            // GUI subsystem
    put32(file, o + 92, 16);                                                           // data directories
    put32(file, Layout::ResourceDirectory, Layout::Rva);
    put32(file, Layout::ResourceDirectory + 4, quint32(rsrcSize));
    const int s = Layout::Section;
    file.replace(s, 5, ".rsrc");
    put32(file, s + 8, quint32(rsrcSize));
    put32(file, s + 12, Layout::Rva);
    put32(file, s + 16, quint32(rsrc.size()));
    put32(file, s + 20, Layout::Raw);
    put32(file, s + 36, 0x40000040); // initialized data, readable
    file.append(rsrc);
    return file;
}

} // namespace PeFileBuilder
