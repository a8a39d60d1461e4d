/*
 * Pulls the version resource out of a PE or ELF file and answers queries on its tree of
 * length-prefixed blocks. readResource finds the bytes through findResource and hands back a copy
 * only when rootBlock accepts it. VerQueryValue needs just those bytes: it parses the root again
 * and goes down one key at a time with readBlock. Language names come from Qt's locale table,
 * gathered on first use and kept for later calls.
 */
#include "platform/version/VersionResource.h"

#include "core/CFloatNoLocale.h"
#include "platform/version/ByteView.h"
#include "platform/version/ElfImage.h"
#include "platform/version/PeImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace VersionResource
{
namespace
{

constexpr quint64 kBlockHeaderSize = 6;
constexpr quint16 kTextValue = 1;
constexpr quint32 kFixedInfoSignature = 0xFEEF04BDu;
constexpr qsizetype kFixedInfoSize = 52;
const QString kRootKey = QStringLiteral("VS_VERSION_INFO");

// Rounds up to a multiple of four: 38 becomes 40, while 40 stays 40.
quint64 align4(quint64 offset)
{
    return (offset + 3) & ~quint64(3);
}

// One block of the tree: its key, its value and where its children lie.
struct Block {
    QString key;
    QByteArray value;
    bool isText = false;
    // The value's place and the raw count from the header are kept beside the decoded value, so
    // that VerQueryValue can read the same bytes again as text when the type word called them
    // binary.
    quint64 valueStart = 0;
    quint16 valueLength = 0;
    quint64 childrenStart = 0;
    quint64 end = 0;
};

// A text value of at most `chars` UTF-16 units from `at`, ending at the first
// NUL and never reaching past `end`.
QByteArray textValue(const ByteView& view, quint64 at, quint64 chars, quint64 end)
{
    // The offsets are unsigned, so a start past the end has to give zero here: the subtraction
    // would wrap to a huge length.
    const quint64 bytes = at > end ? 0 : qMin(chars * 2, end - at);
    QByteArray value = view.slice(at, bytes).value_or(QByteArrayView()).toByteArray();
    // Steps by whole UTF-16 units. A byte-wise search would take the zero high byte of one letter
    // and a zero low byte of the next for the terminator.
    for (qsizetype i = 0; i + 1 < value.size(); i += 2) {
        if (value[i] == 0 && value[i + 1] == 0) {
            value.truncate(i);
            break;
        }
    }
    value.truncate(value.size() & ~qsizetype(1));
    return value;
}

std::optional<Block> readBlock(const ByteView& view, quint64 offset, quint64 limit)
{
    const auto length = view.u16(offset), valueLength = view.u16(offset + 2), type = view.u16(offset + 4);
    // A length below the header size is refused, so an accepted block ends past its own start and
    // the sibling loop in VerQueryValue moves forward. The limit keeps a child inside its parent.
    if (!length || !valueLength || !type || *length < kBlockHeaderSize || offset + *length > limit)
        return std::nullopt;
    Block block;
    block.end = offset + *length;
    quint64 at = offset + kBlockHeaderSize;
    // A key whose NUL does not come before the block's end makes the whole block invalid.
    for (;;) {
        const auto unit = view.u16(at);
        if (!unit || at + 2 > block.end)
            return std::nullopt;
        at += 2;
        if (*unit == 0)
            break;
        block.key += QChar(*unit);
    }
    // For the root, 6 header bytes and 15 letters with their NUL (32 bytes) end at 38, so the
    // value starts at 40.
    at = align4(at);
    block.isText = *type == kTextValue;
    quint64 bytes = block.isText ? quint64(*valueLength) * 2 : *valueLength;
    // Some writers count a text value in bytes; whatever the count says, a
    // value never reaches past its own block.
    if (at > block.end)
        at = block.end;
    bytes = qMin(bytes, block.end - at);
    block.valueStart = at;
    block.valueLength = *valueLength;
    if (block.isText)
        block.value = textValue(view, at, *valueLength, block.end);
    else
        block.value = view.slice(at, bytes).value_or(QByteArrayView()).toByteArray();
    // Counts from the stored length, not from the text cut at its NUL. The result can lie up to
    // three bytes past the end, which readers must take as having no children.
    block.childrenStart = align4(at + bytes);
    return block;
}

// The root block of a resource that follows the layout, or nothing.
std::optional<Block> rootBlock(const ByteView& view)
{
    const auto root = readBlock(view, 0, quint64(view.size()));
    if (!root || root->key != kRootKey || root->value.size() < kFixedInfoSize)
        return std::nullopt;
    const auto signature = ByteView(root->value).u32(0);
    if (!signature || *signature != kFixedInfoSignature)
        return std::nullopt;
    return root;
}

std::optional<QByteArrayView> findResource(QByteArrayView file)
{
    if (auto pe = PeImage::FindVersionResource(file))
        return pe;
    return ElfImage::FindSection(file, ElfImage::VersionSectionName);
}

QByteArray readResource(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    const uchar* mapped = file.map(0, file.size());
    QByteArray copy;
    if (mapped) {
        const auto found = findResource(QByteArrayView(mapped, file.size()));
        if (found)
            copy = found->toByteArray();
        // The found bytes are a view into the mapping, so they have to be copied before it is
        // released.
        file.unmap(const_cast<uchar*>(mapped));
    } else {
        const QByteArray all = file.readAll();
        const auto found = findResource(all);
        if (found)
            copy = found->toByteArray();
    }
    if (copy.isEmpty() || !rootBlock(ByteView(copy)))
        return {};
    return copy;
}

} // namespace

QString Value::text() const
{
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

// Reads and checks the resource in full just to measure it; a following GetFileVersionInfo opens
// the file again.
qint32 GetFileVersionInfoSize(const QString& path)
{
    return qint32(readResource(path).size());
}

QByteArray GetFileVersionInfo(const QString& path)
{
    return readResource(path);
}

std::optional<Value> VerQueryValue(const QByteArray& resource, const QString& subBlock)
{
    const ByteView view(resource);
    auto block = rootBlock(view);
    if (!block)
        return std::nullopt;
    // Empty parts are dropped, so "\" gives no keys, the loop below does not run, and the root's
    // own value is the answer.
    const QStringList keys = subBlock.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& key : keys) {
        std::optional<Block> found;
        // A child that cannot be read ends the search at this level, because its length is what
        // leads to the next sibling. Of two equal keys the first wins.
        for (quint64 at = block->childrenStart; at + kBlockHeaderSize <= block->end;) {
            const auto child = readBlock(view, at, block->end);
            if (!child)
                break;
            if (child->key.compare(key, Qt::CaseInsensitive) == 0) {
                found = child;
                break;
            }
            at = align4(child->end);
        }
        if (!found)
            return std::nullopt;
        block = found;
    }
    // A string-table value is text whatever its type word says (writers set
    // it to 0 or count in bytes): up to its length in characters, ending at
    // its first NUL, as the system's reader gives it.
    if (keys.size() == 3 && keys.at(0).compare(QLatin1String("StringFileInfo"), Qt::CaseInsensitive) == 0)
        return Value{textValue(view, block->valueStart, block->valueLength, block->end), true};
    return Value{block->value, block->isText};
}

QString VerLanguageName(quint16 language)
{
    if (language == 0)
        return QStringLiteral("Language Neutral");
    // The identifiers this platform knows are those of its locale table.
    static const QHash<quint16, QString> names = [] {
        QHash<quint16, QString> table;
        const auto locales =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : locales) {
            // Several locales can share an identifier; the first one listed gives the name.
            const qint32 lcid = CFloatNoLocale(locale).ThreadLCID();
            if (lcid > 0 && lcid != 0x1000 && lcid != 0x007F && !table.contains(quint16(lcid)))
                table.insert(quint16(lcid),
                             QLocale::languageToString(locale.language()) + QStringLiteral(" (") +
                                 QLocale::territoryToString(locale.territory()) + QStringLiteral(")"));
        }
        return table;
    }();
    return names.value(language);
}

QString GetFullPathName(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Works on the text of the path alone: the file need not exist, and symbolic links stay
    // unresolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace VersionResource
