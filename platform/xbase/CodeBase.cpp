#include "platform/xbase/CodeBase.h"

#include "core/Windows1252.h"

namespace CodeBase
{

QString FieldString(FIELD4* field)
{
    const char* bytes = f4ptr(field);
    if (!field)
        return QString();
    return Windows1252::decode(bytes, field->length());
}

QString MemoString(FIELD4* field)
{
    const char* bytes = f4memoPtr(field);
    if (!field)
        return QString();
    return Windows1252::decode(bytes, qsizetype(f4memoLen(field)));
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
