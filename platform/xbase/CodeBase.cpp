#include "platform/xbase/CodeBase.h"

#include "core/Windows1252.h"

namespace
{

// The code page as one table lookup per byte.
struct DecodeTable {
    char16_t unit[256];
    DecodeTable()
    {
        for (int i = 0; i < 256; ++i)
            unit[i] = Windows1252::toUnicode(static_cast<unsigned char>(i));
    }
};

QString decode(const char* data, qsizetype size)
{
    static const DecodeTable table;
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = table.unit[in[i]];
    return text;
}

} // namespace

namespace CodeBase
{

QString FieldString(FIELD4* field)
{
    const char* bytes = f4ptr(field);
    if (!field)
        return QString();
    return decode(bytes, field->length());
}

QString MemoString(FIELD4* field)
{
    if (!field) {
        f4memoPtr(field); // sets the null-handle error
        return QString();
    }
    const QByteArray* content = nullptr;
    field->cursor().memoContent(field->index(), content);
    return decode(content->constData(), content->size());
}

int AssignField(FIELD4* field, const QString& text)
{
    if (!field)
        return f4assignN(field, nullptr, 0);
    if (field->info().isMemo())
        return field->assignMemo(Windows1252::encode(text));
    QByteArray bytes(field->length(), ' ');
    Windows1252::encodeInto(text, bytes.data(), bytes.size());
    return field->assignBytes(bytes.constData(), long(bytes.size()));
}

QString FieldName(FIELD4* field)
{
    return QString::fromLatin1(f4name(field));
}

int GoRecord(DATA4* data, long recNo)
{
    return d4go(data, recNo);
}

DATA4* CreateTable(CODE4* code, const QString& fileName, const QList<FieldDefinition>& fields)
{
    if (!code)
        return d4create(nullptr, nullptr, nullptr, nullptr);
    std::vector<XbTable::FieldSpec> defs;
    for (const FieldDefinition& def : fields)
        defs.push_back({def.name.toLatin1(), char(def.type.toLatin1()), def.width, def.decimals});
    return code->createTable(fileName, defs);
}

} // namespace CodeBase
