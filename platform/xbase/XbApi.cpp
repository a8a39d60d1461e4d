#include "platform/xbase/XbApi.h"

#include "platform/xbase/XbTable.h"

#include <QString>

namespace
{

int nullHandle()
{
    if (XbContext* context = XbContext::latest())
        context->setError(XbError::e4parmNull, QStringLiteral("null handle passed to the engine"));
    return XbError::e4parmNull;
}

int previous(int& setting, int value)
{
    const int old = setting;
    setting = value;
    return old;
}

} // namespace

CODE4* code4initVB()
{
    return new XbContext;
}

int code4initUndo(CODE4* code)
{
    if (!code)
        return nullHandle();
    const int rc = code->closeAll();
    delete code;
    return rc;
}

int code4accessMode(CODE4* code, int mode)
{
    return code ? previous(code->accessMode, mode) : nullHandle();
}

int code4codePage(CODE4* code, int codePage)
{
    return code ? previous(code->codePage, codePage) : nullHandle();
}

int code4autoOpen(CODE4* code, int autoOpen)
{
    return code ? previous(code->autoOpen, autoOpen) : nullHandle();
}

int code4safety(CODE4* code, int safety)
{
    return code ? previous(code->safety, safety) : nullHandle();
}

int code4memSizeMemo(CODE4* code, int size)
{
    return code ? previous(code->memSizeMemo, size) : nullHandle();
}

int code4errorCode(CODE4* code, int value)
{
    if (!code)
        return nullHandle();
    const int old = code->errorCode();
    if (value != -5)
        code->setError(value);
    return old;
}

const char* error4text(CODE4*, long errorCode)
{
    return XbError::text(int(errorCode));
}

DATA4* d4open(CODE4* code, const char* name)
{
    if (!code || !name) {
        nullHandle();
        return nullptr;
    }
    return code->openTable(QString::fromLocal8Bit(name));
}

DATA4* d4openClone(DATA4* data)
{
    if (!data) {
        nullHandle();
        return nullptr;
    }
    return data->context().openClone(*data);
}

int d4aliasSet(DATA4* data, const char* alias)
{
    if (!data || !alias)
        return nullHandle();
    data->setAlias(QByteArray(alias));
    return 0;
}

const char* d4alias(DATA4* data)
{
    if (!data) {
        nullHandle();
        return "";
    }
    return data->alias().constData();
}

int d4close(DATA4* data)
{
    if (!data)
        return nullHandle();
    return data->context().closeCursor(data);
}

int d4unlock(DATA4* data)
{
    // Files are shared by the open's deny mode; there are no record locks to
    // give back, only the record to write.
    return data ? data->flushRecord() : nullHandle();
}

DATA4* d4create(CODE4* code, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags)
{
    if (!code || !name || !fields) {
        nullHandle();
        return nullptr;
    }
    std::vector<XbTable::FieldSpec> defs;
    for (const FIELD4INFO* f = fields; f->name; ++f)
        defs.push_back({QByteArray(f->name), char(f->type), f->len, f->dec});
    if (tags && !code->indexCreator) {
        code->setError(XbError::e4notSupported, QStringLiteral("no index layer to create tags"));
        return nullptr;
    }
    DATA4* data = code->createTable(QString::fromLocal8Bit(name), defs);
    if (data && tags) {
        if (code->indexCreator(*data, tags) < 0) {
            const int error = code->errorCode();
            const QString detail = code->errorDetail();
            code->closeCursor(data);
            code->setError(error != 0 ? error : XbError::e4index, detail);
            return nullptr;
        }
    }
    return data;
}

long d4recCountDo(DATA4* data)
{
    return data ? data->table().recordCount() : nullHandle();
}

long d4recCount(DATA4* data)
{
    return d4recCountDo(data);
}

int d4numFields(DATA4* data)
{
    return data ? data->fieldCount() : nullHandle();
}

FIELD4* d4fieldJ(DATA4* data, int j)
{
    if (!data) {
        nullHandle();
        return nullptr;
    }
    FIELD4* field = data->field(j - 1);
    if (!field)
        data->context().setError(XbError::e4parm, QStringLiteral("field number %1 out of range").arg(j));
    return field;
}

FIELD4* d4field(DATA4* data, const char* name)
{
    if (!data || !name) {
        nullHandle();
        return nullptr;
    }
    FIELD4* field = data->field(QByteArray(name));
    if (!field)
        data->context().setError(
            XbError::e4fieldName,
            QStringLiteral("%1 has no field %2").arg(data->table().path(), QString::fromLatin1(name)));
    return field;
}

int d4fieldNumber(DATA4* data, const char* name)
{
    if (!data || !name)
        return nullHandle();
    const int index = data->table().fieldIndex(QByteArray(name));
    if (index < 0) {
        data->context().setError(
            XbError::e4fieldName,
            QStringLiteral("%1 has no field %2").arg(data->table().path(), QString::fromLatin1(name)));
        return -1;
    }
    return index + 1;
}

int d4flush(DATA4* data)
{
    if (!data)
        return nullHandle();
    const int rc = data->flushRecord();
    const int table = data->table().flush();
    return rc != 0 ? rc : table;
}

int d4top(DATA4* data)
{
    return data ? data->top() : nullHandle();
}

int d4bottom(DATA4* data)
{
    return data ? data->bottom() : nullHandle();
}

int d4skip(DATA4* data, long count)
{
    return data ? data->skip(count) : nullHandle();
}

int d4go(DATA4* data, long recNo)
{
    return data ? data->go(recNo) : nullHandle();
}

long d4recNoLow(DATA4* data)
{
    return data ? data->recNo() : nullHandle();
}

long d4recNo(DATA4* data)
{
    return d4recNoLow(data);
}

int d4eof(DATA4* data)
{
    return data ? (data->isEof() ? 1 : 0) : nullHandle();
}

int d4bof(DATA4* data)
{
    return data ? (data->isBof() ? 1 : 0) : nullHandle();
}

int d4deleted(DATA4* data)
{
    return data ? (data->deleted() ? 1 : 0) : nullHandle();
}

int d4delete(DATA4* data)
{
    return data ? data->markDeleted(true) : nullHandle();
}

int d4recall(DATA4* data)
{
    return data ? data->markDeleted(false) : nullHandle();
}

int d4appendStart(DATA4* data, int useMemoEntries)
{
    return data ? data->appendStart(useMemoEntries != 0) : nullHandle();
}

int d4blank(DATA4* data)
{
    return data ? data->blank() : nullHandle();
}

int d4append(DATA4* data)
{
    return data ? data->append() : nullHandle();
}

int d4optimizeWrite(DATA4* data, int optFlag)
{
    return data ? data->table().setGatherAppends(optFlag != 0) : nullHandle();
}

long f4long(FIELD4* field)
{
    return field ? field->asLong() : (nullHandle(), 0);
}

int f4int(FIELD4* field)
{
    return field ? int(field->asLong()) : (nullHandle(), 0);
}

double f4double(FIELD4* field)
{
    return field ? field->asDouble() : (nullHandle(), 0.0);
}

int f4true(FIELD4* field)
{
    return field ? (field->asTrue() ? 1 : 0) : (nullHandle(), 0);
}

int f4char(FIELD4* field)
{
    return field ? static_cast<unsigned char>(*field->ptr()) : (nullHandle(), 0);
}

unsigned long f4len_v(FIELD4* field)
{
    return field ? static_cast<unsigned long>(field->length()) : (nullHandle(), 0UL);
}

const char* f4name(FIELD4* field)
{
    return field ? field->info().name.constData() : (nullHandle(), "");
}

int f4type(FIELD4* field)
{
    return field ? field->info().type : (nullHandle(), 0);
}

int f4decimals(FIELD4* field)
{
    return field ? field->info().decimals : (nullHandle(), 0);
}

const char* f4ptr(FIELD4* field)
{
    return field ? field->ptr() : (nullHandle(), "");
}

unsigned long f4memoLen(FIELD4* field)
{
    if (!field)
        return (nullHandle(), 0UL);
    const QByteArray* content = nullptr;
    field->cursor().memoContent(field->index(), content);
    return static_cast<unsigned long>(content->size());
}

const char* f4memoPtr(FIELD4* field)
{
    if (!field)
        return (nullHandle(), "");
    const QByteArray* content = nullptr;
    field->cursor().memoContent(field->index(), content);
    return content->constData();
}

int f4assignNVB(FIELD4* field, const char* data, int length)
{
    return field ? field->assignBytes(data ? data : "", data ? length : 0) : nullHandle();
}

int f4assignN(FIELD4* field, const char* data, unsigned length)
{
    return field ? field->assignBytes(data ? data : "", data ? long(length) : 0) : nullHandle();
}

int f4assignLong(FIELD4* field, long value)
{
    return field ? field->assignLong(value) : nullHandle();
}

int f4assignDouble(FIELD4* field, double value)
{
    return field ? field->assignDouble(value) : nullHandle();
}

int f4assignCharVB(FIELD4* field, int code)
{
    return field ? field->assignChar(code) : nullHandle();
}

int f4memoAssign(FIELD4* field, const char* text)
{
    return field ? field->assignMemo(QByteArray(text ? text : "")) : nullHandle();
}

int f4memoAssignN(FIELD4* field, const char* data, unsigned length)
{
    return field ? field->assignMemo(QByteArray(data ? data : "", data ? qsizetype(length) : 0))
                 : nullHandle();
}
