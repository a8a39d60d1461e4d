#include "platform/xbase/CdxIndexTag.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbExpression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Index expressions name only their own table: any other alias fails to
// compile, so a tag never reads another table's cursor.
std::unique_ptr<XbExpression> compileOwn(XbCursor& home, const QByteArray& text, QString& problem)
{
    XbContext& context = home.context();
    const int savedCode = context.errorCode();
    const QString savedDetail = context.errorDetail();
    QString message;
    auto expr = XbExpression::compile(
        home, text, [](const QByteArray&) { return nullptr; }, &message);
    if (!expr)
        problem = QStringLiteral("expression \"%1\" cannot be evaluated: %2")
                      .arg(QString::fromLatin1(text), message);
    context.setError(savedCode, savedDetail);
    return expr;
}

} // namespace

CdxIndexTag::CdxIndexTag(CdxIndex& index, CdxTag& tag, XbCursor& home) : m_index(index), m_tag(tag)
{
    m_key = compileOwn(home, tag.keyExpression(), m_problem);
    if (m_key)
        tag.setKeyType(keyType(m_key->type()));
    if (!tag.forExpression().isEmpty())
        m_for = compileOwn(home, tag.forExpression(), m_problem);
}

CdxIndexTag::~CdxIndexTag() = default;

CdxKey::Type CdxIndexTag::keyType(XbValue::Type type)
{
    switch (type) {
    case XbValue::Type::Numeric:
        return CdxKey::Type::Numeric;
    case XbValue::Type::Date:
        return CdxKey::Type::Date;
    case XbValue::Type::Logical:
        return CdxKey::Type::Logical;
    default:
        return CdxKey::Type::Character;
    }
}

QByteArray CdxIndexTag::keyOf(const XbValue& value, bool forSeek) const
{
    const int length = m_tag.keyLength();
    switch (m_tag.keyType()) {
    case CdxKey::Type::Numeric:
        if (value.type == XbValue::Type::Numeric)
            return CdxKey::fromDouble(value.number);
        return CdxKey::fromDouble(QByteArray::fromStdString(value.text).trimmed().toDouble());
    case CdxKey::Type::Date:
        if (value.type == XbValue::Type::Numeric) {
            // A day number's key is the whole day as a double; a number no
            // day can have (infinite, NaN, past any calendar) keeps its own
            // value, which sorts before or after every date.
            const double day = value.number;
            if (std::isfinite(day) && std::fabs(day) < 1e15)
                return CdxKey::fromJulianDay(long(day));
            return CdxKey::fromDouble(day);
        }
        return CdxKey::fromJulianDay(CdxKey::julianDay(QByteArray::fromStdString(value.text)));
    case CdxKey::Type::Logical:
        if (value.type == XbValue::Type::Logical)
            return CdxKey::fromCharacter(CdxKey::fromLogical(value.logical), length);
        return CdxKey::fromCharacter(QByteArray::fromStdString(value.text).left(1), length);
    case CdxKey::Type::Character:
        if (value.type == XbValue::Type::Character && !forSeek) {
            // The text blank-padded (or cut) to the key, made in one step.
            QByteArray key(length, Qt::Uninitialized);
            const size_t n = std::min(value.text.size(), size_t(length));
            std::memcpy(key.data(), value.text.data(), n);
            std::memset(key.data() + n, ' ', size_t(length) - n);
            return key;
        }
        break;
    }
    QByteArray text =
        value.type == XbValue::Type::Numeric
            ? QByteArray::number(value.number, 'f',
                                 std::isfinite(value.number) && std::trunc(value.number) == value.number ? 0
                                                                                                         : 6)
            : QByteArray::fromStdString(value.text);
    if (value.type == XbValue::Type::Logical)
        text = CdxKey::fromLogical(value.logical);
    if (forSeek)
        return text.left(length);
    return CdxKey::fromCharacter(text, length);
}

QByteArray CdxIndexTag::key(const char* record, long recNo) const
{
    if (!m_key)
        return QByteArray(m_tag.keyLength(), CdxKey::fillByte(m_tag.keyType()));
    return keyOf(m_key->evaluate(record, recNo), false);
}

void CdxIndexTag::key(const char* record, long recNo, QByteArray& out) const
{
    if (m_key && m_tag.keyType() == CdxKey::Type::Character) {
        const XbValue& value = m_key->evaluate(record, recNo);
        if (value.type == XbValue::Type::Character) {
            const int length = m_tag.keyLength();
            out.resize(length);
            const size_t n = std::min(value.text.size(), size_t(length));
            std::memcpy(out.data(), value.text.data(), n);
            std::memset(out.data() + n, ' ', size_t(length) - n);
            return;
        }
    }
    out = key(record, recNo);
}

bool CdxIndexTag::included(const char* record, long recNo) const
{
    return !m_for || m_for->isTrue(record, recNo);
}

QByteArray CdxIndexTag::seekKey(const QByteArray& text) const
{
    // What keyOf() makes of text for a character tag, without the copies.
    if (m_tag.keyType() == CdxKey::Type::Character)
        return text.left(m_tag.keyLength());
    XbValue v;
    v.type = XbValue::Type::Character;
    v.text = text.toStdString();
    return keyOf(v, true);
}

QByteArray CdxIndexTag::seekKey(double value) const
{
    XbValue v;
    v.type = XbValue::Type::Numeric;
    v.number = value;
    return keyOf(v, true);
}
