/*
 * Checks the CDX index engine from two sides: against a small file laid out byte by byte here, and
 * against ordered models kept in standard containers. Tests change tags through insert, remove and
 * build, then compare a full walk in both directions, the entry count from check() and the results
 * of seeks with the model. Changes in brackets run beginChange(), the edits, persistChange(), then
 * endChange() or undoChange(), and the model takes over the edits only when they are kept. Most
 * end by closing the file and reading it again, so that what reached the disk is tested as well as
 * what was in memory.
 */
#include "platform/xbase/CdxFile.h"
#include "core/ArbouError.h"
#include "platform/xbase/CdxCursor.h"
#include "platform/xbase/CdxKey.h"
#include "platform/xbase/CdxLayout.h"

#include "tests/support/ErrorNumber.h"
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace CdxLayout;

namespace
{

using Bytes = std::vector<uint8_t>;

// Reads what is on disk, so a test must flush or close the CdxFile before it compares these bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Returns nothing because ASSERT_TRUE leaves the function with a plain return, which compiles only
// in a void function.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Collects key and record number in the tag's own order: on a descending tag the forward walk
// starts at the greatest key. The two directions use separate cursor calls, so comparing one with
// the reverse of the other also tests the links between leaves both ways.
std::vector<std::pair<QByteArray, uint32_t>> walk(const CdxTag& tag, bool backwards = false)
{
    std::vector<std::pair<QByteArray, uint32_t>> out;
    CdxCursor c(tag);
    for (bool ok = backwards ? c.last() : c.first(); ok; ok = backwards ? c.previous() : c.next())
        out.emplace_back(c.keyBytes(), c.recno());
    return out;
}

// Fills in what a tag needs at least; the expressions and the unique and descending flags keep the
// defaults of CdxTagSpec.
CdxTagSpec def(const char* name, int keyLength, CdxKey::Type type = CdxKey::Type::Character)
{
    CdxTagSpec s;
    s.name = name;
    s.keyLength = keyLength;
    s.keyType = type;
    return s;
}

// ------------------------------------------------------------ hand-made file

// Builders that follow the published layout byte by byte, independent of the
// engine's own encoder.
void putHeader(QByteArray& file, uint32_t at, uint32_t root, int keyLength, uint8_t options,
               const char* keyExpr, const char* collation = nullptr)
{
    // The pointer goes straight into the array's buffer, so the file must already have its full
    // size: at + 512 plus the expression and its terminator have to fit.
    auto* h = reinterpret_cast<uint8_t*>(file.data()) + at;
    putU32(h + 0, root);
    putU32(h + 4, 0xFFFFFFFF);
    putU16(h + 12, uint16_t(keyLength));
    h[14] = options;
    h[15] = 1;
    // Copied without a terminator; the file's zero fill ends the name.
    if (collation)
        std::memcpy(h + 486, collation, std::strlen(collation));
    // The length counts the terminating zero: "UPPER(SURNAME)" gives 15, and the directory's empty
    // expression gives 1.
    const int len = int(std::strlen(keyExpr)) + 1;
    putU16(h + 508, 0);
    putU16(h + 510, uint16_t(len));
    // Describes a second text of one byte right behind the key expression, at 15 in the example.
    // That byte is the zero fill, so the tag has an empty second expression.
    putU16(h + 504, uint16_t(len));
    putU16(h + 506, 1);
    std::memcpy(h + 512, keyExpr, size_t(len));
}

// One leaf entry in compressed form: dup bytes are taken from the key before it, then come the
// stored bytes, then trail blanks. The three must add up to the key length. {"ON", 2, 5, 1} after
// "ADAMS   " is 5 + 2 + 1 = 8 bytes, "ADAMSON ".
struct HandEntry {
    const char* stored;
    uint32_t recno;
    int dup;
    int trail;
};

// A leaf with 3-byte entries: 16 bits of record number, 4 of duplicate
// count, 4 of trailing count.
void putLeaf(QByteArray& file, uint32_t at, uint16_t attr, uint32_t left, uint32_t right,
             const std::vector<HandEntry>& entries)
{
    // The page is filled from both ends: fixed-size entries go up from byte 24, key text goes down
    // from byte 512, and the free space is what remains between them.
    auto* p = reinterpret_cast<uint8_t*>(file.data()) + at;
    putU16(p + 0, attr);
    putU16(p + 2, uint16_t(entries.size()));
    putU32(p + 4, left);
    putU32(p + 8, right);
    putU32(p + 14, 0xFFFF);
    p[18] = 0x0F;
    p[19] = 0x0F;
    // These widths and the masks above must agree with the shifts in the loop: 16 + 4 + 4 bits
    // make the 3 bytes an entry takes.
    p[20] = 16;
    p[21] = 4;
    p[22] = 4;
    p[23] = 3;
    int keyPos = 512;
    uint8_t* e = p + 24;
    for (const HandEntry& entry : entries) {
        // Record 2 with dup 5 and trail 1 becomes 0x150002, stored low byte first as 02 00 15. A
        // record number above 0xFFFF would run into the duplicate count.
        uint32_t v = entry.recno | (uint32_t(entry.dup) << 16) | (uint32_t(entry.trail) << 20);
        e[0] = uint8_t(v);
        e[1] = uint8_t(v >> 8);
        e[2] = uint8_t(v >> 16);
        e += 3;
        const int n = int(std::strlen(entry.stored));
        // The first key's text lies at the very end of the page and later ones below it: "ADAMS"
        // takes bytes 507 to 511, "ON" 505 and 506.
        keyPos -= n;
        std::memcpy(p + keyPos, entry.stored, size_t(n));
    }
    // Free bytes between the two areas. For the leaf with "ADAMS" and "ON" that is 505 - (24 + 6)
    // = 475.
    putU16(p + 12, uint16_t(keyPos - (e - p)));
}

void putInterior(QByteArray& file, uint32_t at, uint16_t attr, int keyLength,
                 const std::vector<std::tuple<QByteArray, uint32_t, uint32_t>>& entries)
{
    // Interior entries are not compressed: each is the full key, a record number and the offset of
    // a child page, keyLength + 8 bytes in all. The key and record number are those of the last
    // entry in that child.
    auto* p = reinterpret_cast<uint8_t*>(file.data()) + at;
    putU16(p + 0, attr);
    putU16(p + 2, uint16_t(entries.size()));
    // No neighbour on either side, which fits the only use here, a root.
    putU32(p + 4, 0xFFFFFFFF);
    putU32(p + 8, 0xFFFFFFFF);
    uint8_t* e = p + 12;
    for (const auto& [key, recno, child] : entries) {
        std::memcpy(e, key.constData(), size_t(keyLength));
        // Record number and child are stored high byte first, unlike the little-endian fields of
        // the page header. That way key and record number together sort as plain bytes.
        putU32BE(e + keyLength, recno);
        putU32BE(e + keyLength + 4, child);
        e += keyLength + 8;
    }
}

// Directory at 0 (root leaf at 1024 naming tag NAME at 1536), tag header at
// 1536, tag root at 2560: an interior node over two leaves at 3072 and 3584.
QByteArray handMadeFile(const char* collation = nullptr)
{
    // The size is exact: the last leaf starts at 3584 and ends at 4096. The zero fill also serves
    // as terminators and unused fields.
    QByteArray file(4096, '\0');
    putHeader(file, 0, 1024, 10, 0xE0, "");
    // The directory has the form of a tag itself: its key is a tag name padded to 10 bytes, and
    // its record number is the offset of that tag's header.
    putLeaf(file, 1024, 3, 0xFFFFFFFF, 0xFFFFFFFF, {{"NAME", 1536, 0, 6}});
    putHeader(file, 1536, 2560, 8, 0x60, "UPPER(SURNAME)", collation);
    // The two separators repeat the last entries of the leaves below, "ADAMSON " with record 2 and
    // "BAKER   " with record 7. Changing a leaf's last entry means changing this line too.
    putInterior(file, 2560, 1, 8, {{"ADAMSON ", 2, 3072}, {"BAKER   ", 7, 3584}});
    // The leaves name each other as right and left neighbour; 0xFFFFFFFF ends the chain on both
    // sides.
    putLeaf(file, 3072, 2, 0xFFFFFFFF, 3584, {{"ADAMS", 4, 0, 3}, {"ON", 2, 5, 1}});
    putLeaf(file, 3584, 2, 3072, 0xFFFFFFFF, {{"BAKER", 5, 0, 3}, {"", 7, 5, 3}});
    return file;
}

// The entries a tag over `names` (record -> key) holds, in its order.
std::vector<std::pair<QByteArray, uint32_t>> entriesOf(const std::map<uint32_t, QByteArray>& names,
                                                       bool descending)
{
    std::vector<std::pair<QByteArray, uint32_t>> all;
    for (const auto& [r, n] : names)
        all.emplace_back(n, r);
    // Pairs sort by key and then by record number. Reversing the whole list for a descending tag
    // turns both round, so among equal keys the highest record comes first.
    std::sort(all.begin(), all.end());
    if (descending)
        std::reverse(all.begin(), all.end());
    return all;
}

} // namespace

TEST(CdxKeyTest, NumericKeysSortAsBytesAndRoundTrip)
{
    // Must stay in ascending order, because each key is compared with the one before it.
    const double values[] = {-1e300, -12345.5, -1, -0.25, 0, 0.25, 1, 2, 12345.5, 1e300};
    QByteArray previous;
    for (double v : values) {
        QByteArray key = CdxKey::fromDouble(v);
        ASSERT_EQ(key.size(), 8);
        EXPECT_EQ(CdxKey::toDouble(reinterpret_cast<const uint8_t*>(key.constData())), v);
        if (!previous.isNull()) {
            EXPECT_LT(std::memcmp(previous.constData(), key.constData(), 8), 0) << v;
        }
        previous = key;
    }
    // The two zeros compare equal as numbers but differ in their sign bit, so without this rule a
    // seek for 0 could miss an entry stored as -0.0.
    EXPECT_EQ(CdxKey::fromDouble(-0.0), CdxKey::fromDouble(0.0));
    // A positive number has its sign bit set, 3ff0... to bff0..., and a negative one has its bits
    // inverted, bff0... to 400f.... Compared as unsigned bytes, negatives then sort below
    // positives and in the right order among themselves.
    EXPECT_EQ(CdxKey::fromDouble(1.0).toHex(), "bff0000000000000");
    EXPECT_EQ(CdxKey::fromDouble(-1.0).toHex(), "400fffffffffffff");
    EXPECT_EQ(CdxKey::julianDay("20000101"), 2451545);
    // A blank date still needs a key; it gets 0.
    EXPECT_EQ(CdxKey::julianDay("        "), 0);
    EXPECT_EQ(CdxKey::fromLogical(true), "T");
    EXPECT_EQ(CdxKey::fromCharacter("AB", 4), "AB  ");
}

TEST(CdxFileTest, ReadsHandMadeFileAndSeeksLikeXbase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.cdx");
    writeAll(path, handMadeFile());
    auto cdx = CdxFile::open(path);
    ASSERT_EQ(cdx->tagCount(), 1);
    CdxTag* tag = cdx->findTag("name");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->keyExpression(), "UPPER(SURNAME)");
    EXPECT_EQ(tag->keyLength(), 8);
    EXPECT_FALSE(cdx->isReadOnly());
    std::vector<std::pair<QByteArray, uint32_t>> expected = {
        {"ADAMS   ", 4}, {"ADAMSON ", 2}, {"BAKER   ", 5}, {"BAKER   ", 7}};
    EXPECT_EQ(walk(*tag), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(walk(*tag, true), expected);
    // check() returns the number of entries it counted in the tree.
    EXPECT_EQ(tag->check(), 4u);

    CdxCursor c(*tag);
    EXPECT_EQ(c.seek("ADAMS"), CdxCursor::SeekResult::Found);
    EXPECT_EQ(c.recno(), 4u);
    EXPECT_EQ(c.seekNext("ADAMS"), CdxCursor::SeekResult::Found); // "ADAMSON" has the prefix
    EXPECT_EQ(c.recno(), 2u);
    EXPECT_EQ(c.seekNext("ADAMS"), CdxCursor::SeekResult::After);
    // With its blanks the probe is a full key, so "ADAMSON " no longer matches and the next seek
    // runs past the single hit.
    EXPECT_EQ(c.seek("ADAMS   "), CdxCursor::SeekResult::Found);
    EXPECT_EQ(c.seekNext("ADAMS   "), CdxCursor::SeekResult::After);
    EXPECT_EQ(c.seek("B"), CdxCursor::SeekResult::Found);
    EXPECT_EQ(c.recno(), 5u);
    // "ADAMT" sorts behind "ADAMSON " and before "BAKER   ". Nothing starts with it, so the cursor
    // stops on the next entry, record 5, and reports After. Past the last key there is no such
    // entry, and the cursor becomes invalid.
    EXPECT_EQ(c.seek("ADAMT"), CdxCursor::SeekResult::After);
    EXPECT_EQ(c.recno(), 5u);
    EXPECT_EQ(c.seek("C"), CdxCursor::SeekResult::Eof);
    EXPECT_FALSE(c.valid());

    // Writing into the hand-made tree keeps it a valid tree.
    EXPECT_TRUE(tag->insert(QByteArray("ABLE    "), 9));
    // This is the second leaf's last entry, the one the root names as its separator. One entry in
    // and one out leave the count at 4.
    EXPECT_TRUE(tag->remove(QByteArray("BAKER   "), 7));
    cdx->close();
    cdx = CdxFile::open(path);
    EXPECT_EQ(cdx->tag(0).check(), 4u);
    EXPECT_EQ(walk(cdx->tag(0)).front(), std::make_pair(QByteArray("ABLE    "), 9u));
}

TEST(CdxFileTest, ForeignCollationOpensReadOnlyAndRefusesWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("general.cdx");
    writeAll(path, handMadeFile("GENERAL"));
    auto cdx = CdxFile::open(path);
    EXPECT_TRUE(cdx->isReadOnly());
    EXPECT_EQ(walk(cdx->tag(0)).size(), 4u);
    EXPECT_EQ(ErrorNumberOf([&] { cdx->tag(0).insert(QByteArray("ZED     "), 9); }), -310);
    EXPECT_EQ(ErrorNumberOf([&] { cdx->addTag(def("X", 4)); }), -310);
    cdx->close();
    // Refused writes and the close must leave the file as it was, byte for byte.
    EXPECT_EQ(readAll(path), handMadeFile("GENERAL"));

    // Naming the MACHINE collation is the same as naming none: the file stays writable.
    writeAll(path, handMadeFile("MACHINE"));
    EXPECT_FALSE(CdxFile::open(path)->isReadOnly());
}

TEST(CdxFileTest, DamagedFilesFailWithIndexError)
{
    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> apply;
    };
    // Takes the data pointer anew at each use, as the array may have moved its buffer since.
    auto u8 = [](QByteArray& f) { return reinterpret_cast<uint8_t*>(f.data()); };
    // The offsets follow handMadeFile(): 1536 is the tag header, 2560 the root, 3072 and 3584 the
    // leaves. 2560 + 12 + 12 is the child of the root's first entry: 12 bytes of page header, then
    // 8 of key and 4 of record number.
    const std::vector<Damage> damages = {
        {"RootPastEnd", [&](QByteArray& f) { putU32(u8(f) + 1536, 1u << 30); }},
        {"RootUnaligned", [&](QByteArray& f) { putU32(u8(f) + 1536, 2561); }},
        {"TagHeaderPastEnd",
         [&](QByteArray& f) {
             // Offset 4000 lies inside the 4096 bytes, but a header with its expressions starting
             // there does not fit.
             putLeaf(f, 1024, 3, 0xFFFFFFFF, 0xFFFFFFFF, {{"NAME", 4000, 0, 6}});
         }},
        {"ImpossibleLeafKeyCount", [&](QByteArray& f) { putU16(u8(f) + 3072 + 2, 400); }},
        {"ImpossibleInteriorKeyCount", [&](QByteArray& f) { putU16(u8(f) + 2560 + 2, 60); }},
        {"EmptyInterior", [&](QByteArray& f) { putU16(u8(f) + 2560 + 2, 0); }},
        {"InteriorPointsToItself", [&](QByteArray& f) { putU32BE(u8(f) + 2560 + 12 + 12, 2560); }},
        {"ChildIsHeader", [&](QByteArray& f) { putU32BE(u8(f) + 2560 + 12 + 12, 0); }},
        {"LeafChainLoop", [&](QByteArray& f) { putU32(u8(f) + 3584 + 8, 3072); }},
        {"KeysOverlapEntries",
         [&](QByteArray& f) {
             // With both counts cleared the first entry asks for all 8 key bytes, from 504 up, and
             // the second takes 2 more, down to 502. The 160 entries of 3 bytes end at 24 + 480 =
             // 504, so text and entries overlap.
             u8(f)[3072 + 26] = 0x00;
             u8(f)[3072 + 24 + 2] = 0x00;
             putU16(u8(f) + 3072 + 2, 160);
         }},
        {"DuplicateCountBeyondKey", [&](QByteArray& f) { u8(f)[3072 + 24 + 5] = 0x0F; }},
        {"KeyLengthZero", [&](QByteArray& f) { putU16(u8(f) + 1536 + 12, 0); }},
        {"EntryWidthTooLarge", [&](QByteArray& f) { u8(f)[3072 + 23] = 9; }},
        {"Truncated", [&](QByteArray& f) { f.truncate(3100); }},
        {"TooShort", [&](QByteArray& f) { f.truncate(700); }},
    };
    QTemporaryDir dir;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        QByteArray file = handMadeFile();
        d.apply(file);
        const QString path = dir.filePath(QString::fromLatin1(d.name) + ".cdx");
        writeAll(path, file);
        // Opening, walking both ways, seeking, inserting and checking share one lambda because a
        // damage may show at any of these steps. The loop in the leaf chain must end in an error
        // too, not in a walk without end.
        int number = ErrorNumberOf([&] {
            auto cdx = CdxFile::open(path);
            for (int i = 0; i < cdx->tagCount(); ++i) {
                walk(cdx->tag(i));
                walk(cdx->tag(i), true);
                CdxCursor c(cdx->tag(i));
                c.seek("BAKER");
                cdx->tag(i).insert(QByteArray("CARTER  "), 11);
                cdx->tag(i).check();
            }
        });
        EXPECT_EQ(number, -310);
    }
}

TEST(CdxFileTest, TagDirectoryNamesAndOptionsRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tags.cdx");
    {
        // The inner scope closes and drops the writer, so that the checks below see what was read
        // from disk.
        auto cdx = CdxFile::create(path);
        cdx->addTag({"ByName", 20, CdxKey::Type::Character, "UPPER(NAME)", ".NOT. DELETED()", false, false});
        cdx->addTag({"BYNUM", 8, CdxKey::Type::Numeric, "NUM", "", true, true});
        // Names are compared without regard to case, so "byname" is taken already. "ELEVENCHARS"
        // has 11 characters, one more than the 10 bytes of a directory key.
        EXPECT_EQ(ErrorNumberOf([&] { cdx->addTag(def("byname", 4)); }), -330);
        EXPECT_EQ(ErrorNumberOf([&] { cdx->addTag(def("ELEVENCHARS", 4)); }), -330);
        cdx->close();
    }
    auto cdx = CdxFile::open(path);
    ASSERT_EQ(cdx->tagCount(), 2);
    // Names come back in upper case whatever case they were added in.
    EXPECT_EQ(cdx->tag(0).name(), "BYNAME");
    EXPECT_EQ(cdx->tag(0).forExpression(), ".NOT. DELETED()");
    EXPECT_EQ(cdx->tag(0).keyExpression(), "UPPER(NAME)");
    EXPECT_FALSE(cdx->tag(0).isUnique());
    EXPECT_EQ(cdx->tag(1).name(), "BYNUM");
    EXPECT_TRUE(cdx->tag(1).isUnique());
    EXPECT_TRUE(cdx->tag(1).isDescending());
    EXPECT_EQ(cdx->findTag("bynum"), &cdx->tag(1));
}

TEST(CdxFileTest, UniqueTagKeepsOneEntryPerKey)
{
    QTemporaryDir dir;
    auto cdx = CdxFile::create(dir.filePath("u.cdx"));
    CdxTag& tag = cdx->addTag({"U", 4, CdxKey::Type::Character, "K", "", true, false});
    EXPECT_TRUE(tag.insert(QByteArray("AAAA"), 5));
    // insert() returns false when the key is present already, even for a lower record number: the
    // entry for record 5 stays.
    EXPECT_FALSE(tag.insert(QByteArray("AAAA"), 2));
    EXPECT_EQ(walk(tag).size(), 1u);
    // Keys for build() lie end to end without separators, 4 bytes each here, and go with the
    // record number at the same index.
    const uint8_t keys[] = {'B', 'B', 'B', 'B', 'A', 'A', 'A', 'A', 'B', 'B', 'B', 'B'};
    const uint32_t recnos[] = {9, 3, 4};
    // Input need not be sorted, and the old contents go. Of the two "BBBB" entries, records 9 and
    // 4, the lower record stays, although a later insert() would not replace an earlier one.
    tag.build(keys, recnos, 3);
    std::vector<std::pair<QByteArray, uint32_t>> expected = {{"AAAA", 3}, {"BBBB", 4}};
    EXPECT_EQ(walk(tag), expected);
}

TEST(CdxFileTest, CursorSurvivesChangesUnderIt)
{
    QTemporaryDir dir;
    auto cdx = CdxFile::create(dir.filePath("c.cdx"));
    CdxTag& tag = cdx->addTag(def("N", 8, CdxKey::Type::Numeric));
    // Key and record number are the same, so the expected neighbours can be read off directly.
    // 3000 entries are far more than one leaf holds.
    for (uint32_t r = 1; r <= 3000; ++r)
        tag.insert(CdxKey::fromDouble(r), r);
    CdxCursor c(tag);
    ASSERT_EQ(c.seek(CdxKey::fromDouble(1500)), CdxCursor::SeekResult::Found);
    tag.remove(CdxKey::fromDouble(1500), 1500); // the entry under the cursor
    tag.remove(CdxKey::fromDouble(1501), 1501);
    // The cursor stood on an entry that is gone, and so is the one after it; the move starts from
    // the old position and lands on 1502.
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.recno(), 1502u);
    tag.remove(CdxKey::fromDouble(1499), 1499);
    // Going back from 1502 passes the places of 1501, 1500 and 1499, all removed, and stops on
    // 1498.
    ASSERT_TRUE(c.previous());
    EXPECT_EQ(c.recno(), 1498u);
    EXPECT_EQ(tag.check(), 2997u);
}

// A cursor standing on an entry seeks from its own leaf (and the next) when
// it can: seeks at every distance from it (within the leaf, across the leaf
// boundary, further on, back), by key, by key prefix and by entry, on both
// directions of tag, between changes made by others and changes put back,
// land where a seek from the root lands, and the walk goes on alike.
TEST(CdxFileTest, SeeksFromTheCursorsLeafLandWhereSeeksFromTheRootDo)
{
    for (const bool descending : {false, true})
        for (const bool onDemand : {false, true}) {
            SCOPED_TRACE(std::string(descending ? "descending" : "ascending") +
                         (onDemand ? " on demand" : ""));
            QTemporaryDir dir;
            const QString path = dir.filePath("near.cdx");
            std::map<uint32_t, double> values; // the tag's entries: record number to key
            {
                auto cdx = CdxFile::create(path);
                CdxTag& tag = cdx->addTag({"N", 8, CdxKey::Type::Numeric, "N", "", false, descending});
                for (uint32_t r = 1; r <= 6000; ++r) {
                    // Integer division: records 3, 4 and 5 get key 1, records 6, 7 and 8 key 2.
                    // Record numbers close together therefore have keys close together, which the
                    // changes further down rely on.
                    values[r] = double(r / 3); // three entries a key
                    tag.insert(CdxKey::fromDouble(values[r]), r);
                }
                cdx->close();
            }
            auto cdx = CdxFile::open(path, false, onDemand);
            CdxTag& tag = *cdx->findTag("N");
            tag.setKeyType(CdxKey::Type::Numeric);
            // With a single leaf there would be no boundary to cross, and both cursors would
            // always take the same way.
            ASSERT_GT(tag.depth(), 1);
            // Fixed seeds make a failing step repeat under the same trace number.
            std::mt19937 rng(onDemand ? 7 : 11);
            uint32_t nextRecno = 10000;
            // Keeps its position from one step to the next and so can start from its own leaf. It
            // is compared with a new cursor made in each step.
            CdxCursor near(tag);
            ASSERT_TRUE(near.first());
            // Starts at the end where the tag's order begins. Descending keys start from 2000, so
            // 2100 lies before the first of them.
            double at = descending ? 2100 : 0;
            for (int s = 0; s < 4000; ++s) {
                SCOPED_TRACE(s);
                // Mostly on in tag order by a little, sometimes a leaf or
                // more, back, or anywhere.
                const int kind = int(rng() % 10);
                // Kinds 0 to 4 move by 0 to 3 keys, 5 and 6 by 20 to 269, 7 goes back by up to 59,
                // and 8 and 9 jump anywhere below 2100. On a descending tag the stride is
                // subtracted, so a positive one still goes on in tag order.
                const double stride = kind < 5   ? double(rng() % 4)
                                      : kind < 7 ? double(20 + rng() % 250)
                                      : kind < 8 ? -double(rng() % 60)
                                                 : 0;
                at = kind >= 8 ? double(rng() % 2100) : at + (descending ? -stride : stride);
                QByteArray probe = CdxKey::fromDouble(at);
                // A new cursor has no position to start from, so its seek has to come down from
                // the root and gives the reference result.
                CdxCursor root(tag);
                const int how = int(rng() % 4);
                // Four ways to seek: by key and record number that may not exist, by an entry that
                // does, by a prefix of 1 to 7 bytes, and by the full key.
                if (how == 0) {
                    const uint32_t recno = uint32_t(rng() % 7000);
                    bool nearExact = false, rootExact = false;
                    const bool nearOk = near.seekAtOrAfter(probe, recno, nearExact);
                    ASSERT_EQ(nearOk, root.seekAtOrAfter(probe, recno, rootExact));
                    ASSERT_EQ(nearExact, rootExact);
                } else if (how == 1 && !values.empty()) {
                    // Picks an entry the tag holds: the first record at or after a random number,
                    // or the lowest record when the number lies past them all.
                    auto it = values.lower_bound(uint32_t(rng() % nextRecno));
                    if (it == values.end())
                        it = values.begin();
                    probe = CdxKey::fromDouble(it->second);
                    ASSERT_TRUE(near.seekEntry(probe, it->first));
                    ASSERT_TRUE(root.seekEntry(probe, it->first));
                } else {
                    if (how == 2)
                        probe.truncate(int(1 + rng() % 7));
                    ASSERT_EQ(near.seek(probe), root.seek(probe));
                }
                ASSERT_EQ(near.valid(), root.valid());
                if (!near.valid()) {
                    // Puts the cursor back on an entry; otherwise the next seek would have no leaf
                    // to start from.
                    ASSERT_TRUE(near.first());
                    continue;
                }
                ASSERT_EQ(near.keyBytes(), root.keyBytes());
                ASSERT_EQ(near.recno(), root.recno());
                const bool back = rng() % 4 == 0;
                // Both cursors walk on in step, so a seek that found the right entry but left a
                // wrong position in the leaf shows up here.
                for (int k = int(rng() % 6); k > 0; --k) {
                    const bool moved = back ? near.previous() : near.next();
                    ASSERT_EQ(moved, back ? root.previous() : root.next());
                    if (!moved) {
                        ASSERT_TRUE(near.first());
                        break;
                    }
                    ASSERT_EQ(near.keyBytes(), root.keyBytes());
                    ASSERT_EQ(near.recno(), root.recno());
                }
                if (s % 29 == 28) {
                    // Entries taken out and put in near the cursor, through
                    // the tag (as another cursor's record writes do); every
                    // other change is put back.
                    const bool undo = s % 58 == 57;
                    auto after = values;
                    cdx->beginChange();
                    for (int k = 0; k < 4; ++k) {
                        // Searches from the cursor's own record number, so the removed entries
                        // tend to lie in or near its leaf, and the entry under the cursor may be
                        // among them.
                        auto it = after.lower_bound(near.recno() + uint32_t(rng() % 30));
                        if (it != after.end()) {
                            ASSERT_TRUE(tag.remove(CdxKey::fromDouble(it->second), it->first));
                            after.erase(it);
                        }
                        const double v = at + double(int(rng() % 20) - 10);
                        after[nextRecno] = v;
                        // nextRecno is not set back by an undo. Numbers used in an undone change
                        // are never given out again.
                        ASSERT_TRUE(tag.insert(CdxKey::fromDouble(v), nextRecno++));
                    }
                    // The undo comes after the change was persisted, so it has to take back that
                    // state too.
                    cdx->persistChange();
                    if (undo) {
                        cdx->undoChange();
                    } else {
                        cdx->endChange();
                        values = after;
                    }
                }
            }
            ASSERT_EQ(tag.check(), values.size());
            cdx->close();
        }
}

// Thousands of inserts, key changes and deletes on several tags, checked
// against an ordered model after each batch, after reopening, and against a
// bulk rebuild of the same entries.
TEST(CdxFileTest, RandomOperationsMatchModel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("random.cdx");
    struct Record {
        QByteArray name; // 12 bytes
        double value;
        bool deleted = false;
    };
    // Index 0 is a placeholder, so that a record number can be used as the index.
    std::vector<Record> records(1); // record numbers from 1
    std::mt19937 rng(12345);
    auto randomName = [&] {
        // Stems that begin alike, with a number from 0 to 29 behind them, give at most 240
        // different names for thousands of records. That makes long runs of equal keys and many
        // shared prefixes.
        static const char* stems[] = {"SMITH", "SMITHSON", "JONES", "BAKER", "BA", "O'NEIL", "ZZ", ""};
        QByteArray n = stems[rng() % 8];
        n += QByteArray::number(int(rng() % 30));
        return CdxKey::fromCharacter(n, 12);
    };
    // Quarters from -250 to 250, which a double holds exactly, so model and tag build the same key
    // bytes.
    auto randomValue = [&] { return double(int(rng() % 2001) - 1000) / 4; };

    // Says for one tag which records belong in it and under which key; the expected contents are
    // worked out from the records alone.
    struct TagModel {
        const char* name;
        std::function<bool(const Record&)> included;
        std::function<QByteArray(const Record&)> key;
        bool descending;
    };
    const std::vector<TagModel> models = {
        {"BYNAME", [](const Record&) { return true; }, [](const Record& r) { return r.name; }, false},
        {"BYVALUE", [](const Record&) { return true; },
         [](const Record& r) { return CdxKey::fromDouble(r.value); }, false},
        {"LIVE", [](const Record& r) { return !r.deleted; }, [](const Record& r) { return r.name; }, false},
        {"NAMEDESC", [](const Record&) { return true; }, [](const Record& r) { return r.name; }, true},
    };
    auto openTags = [&](CdxFile& cdx) { cdx.findTag("BYVALUE")->setKeyType(CdxKey::Type::Numeric); };
    auto modelOrder = [&](const TagModel& m) {
        std::vector<std::pair<QByteArray, uint32_t>> entries;
        for (uint32_t r = 1; r < records.size(); ++r)
            if (m.included(records[r]))
                entries.emplace_back(m.key(records[r]), r);
        std::sort(entries.begin(), entries.end());
        if (m.descending)
            std::reverse(entries.begin(), entries.end());
        return entries;
    };
    auto verify = [&](CdxFile& cdx, const char* when) {
        for (const TagModel& m : models) {
            SCOPED_TRACE(std::string(when) + " " + m.name);
            CdxTag& tag = *cdx.findTag(m.name);
            auto expected = modelOrder(m);
            ASSERT_EQ(tag.check(), expected.size());
            ASSERT_EQ(walk(tag), expected);
            auto backwards = expected;
            std::reverse(backwards.begin(), backwards.end());
            ASSERT_EQ(walk(tag, true), backwards);
            CdxCursor c(tag);
            for (int s = 0; s < 50; ++s) {
                QByteArray probe = m.key(Record{randomName(), randomValue()});
                // On the character tags every second probe is cut to 1 to 6 bytes, which makes it
                // a prefix seek. Numeric keys are sought whole.
                if (tag.keyLength() == 12 && s % 2)
                    probe.truncate(int(rng() % 6) + 1);
                // The model's answer to a seek is the first entry, in tag order, that is not
                // before the probe. Comparing only the probe's length makes an entry that starts
                // with it count as equal.
                auto it = std::find_if(expected.begin(), expected.end(), [&](const auto& e) {
                    int cmp = std::memcmp(e.first.constData(), probe.constData(), size_t(probe.size()));
                    return m.descending ? cmp <= 0 : cmp >= 0;
                });
                CdxCursor::SeekResult r = c.seek(probe);
                if (it == expected.end()) {
                    ASSERT_EQ(r, CdxCursor::SeekResult::Eof);
                    continue;
                }
                ASSERT_NE(r, CdxCursor::SeekResult::Eof);
                ASSERT_EQ(c.keyBytes(), it->first);
                ASSERT_EQ(c.recno(), it->second);
                ASSERT_EQ(r == CdxCursor::SeekResult::Found, it->first.startsWith(probe));
                // The walk goes on from the entry found, forwards or back,
                // within its leaf and across leaves.
                const bool back = s % 3 == 0;
                const int steps = int(rng() % 40);
                for (int k = 0; k < steps; ++k) {
                    const bool moved = back ? c.previous() : c.next();
                    // Tests the model's edge before its iterator moves: stepping back from begin()
                    // or on from the last entry must fail in the cursor and is not allowed for the
                    // iterator.
                    if (back ? it == expected.begin() : it + 1 == expected.end()) {
                        ASSERT_FALSE(moved);
                        break;
                    }
                    it += back ? -1 : 1;
                    ASSERT_TRUE(moved);
                    ASSERT_EQ(c.keyBytes(), it->first);
                    ASSERT_EQ(c.recno(), it->second);
                }
            }
        }
    };

    {
        auto cdx = CdxFile::create(path);
        // The key length is taken from a sample key: 8 bytes for the number, 12 for the names.
        for (const TagModel& m : models)
            cdx->addTag({m.name, m.key(Record{randomName(), 0}).size() == 8 ? 8 : 12,
                         std::string(m.name) == "BYVALUE" ? CdxKey::Type::Numeric : CdxKey::Type::Character,
                         "", std::string(m.name) == "LIVE" ? ".NOT. DELETED()" : "", false, m.descending});
        for (int batch = 0; batch < 8; ++batch) {
            for (int op = 0; op < 1000; ++op) {
                // Half of the operations add a record, three in ten change name and value, and two
                // in ten switch the deleted mark. The first few always add, so there are records
                // to choose from.
                const int kind = int(rng() % 10);
                if (kind < 5 || records.size() < 10) {
                    Record rec{randomName(), randomValue()};
                    records.push_back(rec);
                    const uint32_t recno = uint32_t(records.size() - 1);
                    for (const TagModel& m : models) {
                        if (m.included(rec)) {
                            ASSERT_TRUE(cdx->findTag(m.name)->insert(m.key(rec), recno));
                        }
                    }
                    continue;
                }
                const uint32_t recno = uint32_t(1 + rng() % (records.size() - 1));
                // before has to be a copy: after refers to the same record and is about to change.
                Record before = records[recno];
                Record& after = records[recno];
                if (kind < 8) {
                    after.name = randomName();
                    after.value = randomValue();
                } else {
                    after.deleted = !after.deleted;
                }
                for (const TagModel& m : models) {
                    CdxTag& tag = *cdx->findTag(m.name);
                    const bool was = m.included(before), is = m.included(after);
                    // An unchanged entry is left alone. Switching the deleted mark leaves the keys
                    // as they are, so the other tags stop here, while LIVE loses the entry or gets
                    // it back.
                    if (was && is && m.key(before) == m.key(after))
                        continue;
                    if (was) {
                        ASSERT_TRUE(tag.remove(m.key(before), recno));
                    }
                    if (is) {
                        ASSERT_TRUE(tag.insert(m.key(after), recno));
                    }
                }
            }
            verify(*cdx, "batch");
        }
        cdx->close();
    }
    auto cdx = CdxFile::open(path);
    // Done before the first seek or build on the reopened file, so that BYVALUE is used as a
    // numeric tag again.
    openTags(*cdx);
    verify(*cdx, "reopened");

    // A bulk build of the model's entries gives the same leaves, and so does
    // a second build (same bytes, page for page).
    for (const TagModel& m : models) {
        SCOPED_TRACE(m.name);
        CdxTag& tag = *cdx->findTag(m.name);
        auto expected = modelOrder(m);
        std::vector<uint8_t> keys;
        std::vector<uint32_t> recnos;
        // The entries go in backwards, so the build has to put them in order itself.
        for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
            keys.insert(keys.end(), it->first.begin(), it->first.end());
            recnos.push_back(it->second);
        }
        auto leafBytes = [&](CdxFile& file, CdxTag& t) {
            QByteArray all;
            const QByteArray data = readAll(file.path());
            // Skips the first 12 bytes of each page: attribute, key count and the two neighbour
            // offsets. The offsets may differ when a second build uses other pages. The other 500
            // bytes hold the entries and key text and must be equal.
            for (uint32_t page : t.leafPages())
                all += data.mid(int(page) + 12, 500);
            return all;
        };
        tag.build(keys.data(), recnos.data(), recnos.size());
        ASSERT_EQ(tag.check(), expected.size());
        ASSERT_EQ(walk(tag), expected);
        // leafBytes() reads the file from disk, so the pages must be written first.
        cdx->flush();
        const QByteArray first = leafBytes(*cdx, tag);
        tag.build(keys.data(), recnos.data(), recnos.size());
        cdx->flush();
        EXPECT_EQ(leafBytes(*cdx, tag), first);
    }
    verify(*cdx, "rebuilt");
}

// A file read on demand keeps changed leaves decoded until it flushes. Changes
// in brackets, some undone (after seeks and bounded flushes in the middle of
// them), leave each tag equal to the model of the changes that stayed: in
// memory, after the close, and read again from the disk.
TEST(CdxFileTest, LeavesWaitingInMemorySurviveUndoSeeksAndFlushes)
{
    // 16 pages are few for two tags of 3000 entries, so pages have to make room for others during
    // the changes; 8192 are more than the file needs.
    for (const uint32_t pagesKept : {16u, 8192u}) {
        SCOPED_TRACE(pagesKept);
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.cdx");
        std::map<uint32_t, QByteArray> names; // the model: record number to key
        std::mt19937 rng(pagesKept);
        auto randomName = [&] {
            QByteArray n = rng() % 2 ? "SMITH" : "JONES";
            n += QByteArray::number(int(rng() % 5000));
            return CdxKey::fromCharacter(n, 16);
        };
        {
            auto cdx = CdxFile::create(path);
            CdxTag& up = cdx->addTag({"UP", 16, CdxKey::Type::Character, "NAME", "", false, false});
            CdxTag& down = cdx->addTag({"DOWN", 16, CdxKey::Type::Character, "NAME", "", false, true});
            for (uint32_t r = 1; r <= 3000; ++r) {
                names[r] = randomName();
                up.insert(names[r], r);
                down.insert(names[r], r);
            }
            cdx->close();
        }
        auto expected = [&](bool descending) { return entriesOf(names, descending); };
        // Set before the open, so the file works under this limit from the start.
        CdxFile::setPagesKept(pagesKept);
        {
            auto cdx = CdxFile::open(path, false, true);
            CdxTag& up = *cdx->findTag("UP");
            CdxTag& down = *cdx->findTag("DOWN");
            CdxCursor seeker(up);
            for (int change = 0; change < 400; ++change) {
                // Every fifth change is undone. Some of these, such as change 9, also have the
                // seek in the middle, so leaves written out half way through must be taken back as
                // well.
                const bool undo = change % 5 == 4;
                std::map<uint32_t, QByteArray> after = names;
                cdx->beginChange();
                // Several records a change, so that one change takes leaves
                // an earlier step of it changed.
                for (int k = 0; k < 8; ++k) {
                    // Up to 20 beyond the number of records, so some steps meet a record that has
                    // no entry yet and just insert.
                    const uint32_t r = uint32_t(1 + rng() % (names.size() + 20));
                    const QByteArray key = randomName();
                    for (CdxTag* tag : {&up, &down}) {
                        if (after.count(r)) {
                            ASSERT_TRUE(tag->remove(after[r], r));
                        }
                        // Steps 2 and 5 only remove; the other six put the record back under a new
                        // key.
                        if (k % 3 != 2) {
                            ASSERT_TRUE(tag->insert(key, r));
                        }
                    }
                    if (k % 3 != 2)
                        after[r] = key;
                    else
                        after.erase(r);
                    if (k == 4 && change % 3 == 0) {
                        // A read in the middle of a change writes the waiting
                        // leaves into their pages.
                        const QByteArray probe = randomName().left(7);
                        ASSERT_NE(seeker.seek(probe), CdxCursor::SeekResult::Eof);
                    }
                }
                cdx->persistChange();
                if (undo) {
                    cdx->undoChange();
                } else {
                    cdx->endChange();
                    names = after;
                }
                // Falls on changes 49, 99 and so on, which are all undone ones, so both tags are
                // compared right after an undo.
                if (change % 50 == 49) {
                    ASSERT_EQ(walk(up), expected(false));
                    ASSERT_EQ(walk(down), expected(true));
                    ASSERT_EQ(up.check(), names.size());
                }
            }
            ASSERT_EQ(walk(up), expected(false));
            ASSERT_EQ(walk(down), expected(true));
            cdx->close();
        }
        // Opened without reading on demand this time, so the result comes from the pages as the
        // close left them.
        auto cdx = CdxFile::open(path);
        ASSERT_EQ(cdx->findTag("UP")->check(), names.size());
        ASSERT_EQ(walk(*cdx->findTag("UP")), expected(false));
        ASSERT_EQ(walk(*cdx->findTag("DOWN")), expected(true));
        // The setting belongs to the class, not to one file, and would carry over into later
        // tests.
        CdxFile::setPagesKept(8192);
    }
}

// Records changed one after another to keys that follow each other, as a
// run over a table in record order changes them: each change takes its old
// key out next to where the last one did and puts its new key in next to
// the last new one, so that the way down to those leaves is taken again
// while leaves split and join under it, in trees of many and of few
// entries a node, with changes undone between.
TEST(CdxFileTest, ChangesInKeyOrderMatchModelWhileNodesSplitAndJoin)
{
    // Node size decides how often nodes split. An interior entry takes the key plus 8 bytes, so
    // the 500 bytes behind the page header hold 27 entries of a 10-byte key but 4 of a 100-byte
    // key, which makes a deeper tree from fewer records.
    for (const int keyLength : {10, 100}) {
        SCOPED_TRACE(keyLength);
        QTemporaryDir dir;
        const QString path = dir.filePath("order.cdx");
        std::map<uint32_t, QByteArray> names;
        // The round comes first, so a new round's keys sort behind those of the round before.
        // Record numbers are not padded: "R1-10" sorts before "R1-2".
        auto nameOf = [&](int round, uint32_t r) {
            return CdxKey::fromCharacter("R" + QByteArray::number(round) + "-" + QByteArray::number(r),
                                         keyLength);
        };
        const uint32_t records = keyLength == 10 ? 3000 : 600;
        {
            auto cdx = CdxFile::create(path);
            CdxTag& up = cdx->addTag({"UP", keyLength, CdxKey::Type::Character, "NAME", "", false, false});
            CdxTag& down = cdx->addTag({"DOWN", keyLength, CdxKey::Type::Character, "NAME", "", false, true});
            for (uint32_t r = 1; r <= records; ++r) {
                names[r] = nameOf(0, r);
                up.insert(names[r], r);
                down.insert(names[r], r);
            }
            cdx->close();
        }
        auto expected = [&](bool descending) { return entriesOf(names, descending); };
        auto cdx = CdxFile::open(path, false, true);
        CdxTag& up = *cdx->findTag("UP");
        CdxTag& down = *cdx->findTag("DOWN");
        int changes = 0;
        for (int round = 1; round <= 3; ++round) {
            // Every third record keeps its key in the last round: the keys
            // of two rounds mix there, and leaves empty only in part.
            for (uint32_t r = 1; r <= records; ++r) {
                if (round == 3 && r % 3 == 0)
                    continue;
                // Counts changes over all rounds and undoes every seventh. That record keeps its
                // older key in names, and the next round removes it under that key.
                const bool undo = ++changes % 7 == 0;
                const QByteArray key = nameOf(round, r);
                cdx->beginChange();
                for (CdxTag* tag : {&up, &down}) {
                    // names still holds the old key here; it takes the new one only after
                    // endChange().
                    ASSERT_TRUE(tag->remove(names[r], r));
                    ASSERT_TRUE(tag->insert(key, r));
                }
                cdx->persistChange();
                if (undo) {
                    cdx->undoChange();
                } else {
                    cdx->endChange();
                    names[r] = key;
                }
                if (r % 500 == 0) {
                    ASSERT_EQ(up.check(), names.size());
                    ASSERT_EQ(down.check(), names.size());
                }
            }
            ASSERT_EQ(walk(up), expected(false));
            ASSERT_EQ(walk(down), expected(true));
        }
        cdx->close();
        // The old file is closed first because the new one is opened before the assignment lets go
        // of the old object. up and down belong to that object, so the tags are looked up again
        // below.
        cdx = CdxFile::open(path);
        ASSERT_EQ(cdx->findTag("UP")->check(), names.size());
        ASSERT_EQ(walk(*cdx->findTag("UP")), expected(false));
        ASSERT_EQ(walk(*cdx->findTag("DOWN")), expected(true));
    }
}

// Leaves still waiting in memory from an earlier change, then written and
// dropped by a rebuild of their tag, come back when the change that rebuilt
// it is undone.
TEST(CdxFileTest, UndoneRebuildBringsWaitingLeavesBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rebuilt.cdx");
    std::map<uint32_t, QByteArray> names;
    std::mt19937 rng(7);
    auto randomName = [&] {
        return CdxKey::fromCharacter("NAME" + QByteArray::number(int(rng() % 100000)), 16);
    };
    {
        auto cdx = CdxFile::create(path);
        CdxTag& tag = cdx->addTag({"UP", 16, CdxKey::Type::Character, "NAME", "", false, false});
        for (uint32_t r = 1; r <= 2000; ++r) {
            names[r] = randomName();
            tag.insert(names[r], r);
        }
        cdx->close();
    }
    // Captures names by reference, so each call gives the order of the model at that moment.
    auto expected = [&] {
        std::vector<std::pair<QByteArray, uint32_t>> all;
        for (const auto& [r, n] : names)
            all.emplace_back(n, r);
        std::sort(all.begin(), all.end());
        return all;
    };
    {
        auto cdx = CdxFile::open(path, false, true);
        CdxTag& tag = *cdx->findTag("UP");
        // One change leaves changed leaves waiting (their pages behind them).
        cdx->beginChange();
        // Every seventh record, 286 in all, spreads the changes over many leaves.
        for (uint32_t r = 1; r <= 2000; r += 7) {
            ASSERT_TRUE(tag.remove(names[r], r));
            // The old key must be used for the remove before the model takes the new one.
            names[r] = randomName();
            ASSERT_TRUE(tag.insert(names[r], r));
        }
        cdx->persistChange();
        cdx->endChange();
        // The next rebuilds the tag from other keys and is undone.
        cdx->beginChange();
        std::vector<uint8_t> keys;
        std::vector<uint32_t> recnos;
        // names is left as it is, because this change will not last.
        for (uint32_t r = 1; r <= 50; ++r) {
            const QByteArray key = randomName();
            keys.insert(keys.end(), key.begin(), key.end());
            recnos.push_back(r);
        }
        // Replaces the tag's 2000 entries by 50, so the old leaves are no longer part of the tree.
        tag.build(keys.data(), recnos.data(), recnos.size());
        // Undone without persistChange(), unlike the other tests: the rebuild is taken back in the
        // middle of the change, and the earlier, ended change must stay.
        cdx->undoChange();
        ASSERT_EQ(tag.check(), names.size());
        ASSERT_EQ(walk(tag), expected());
        cdx->close();
    }
    auto cdx = CdxFile::open(path);
    ASSERT_EQ(cdx->findTag("UP")->check(), names.size());
    ASSERT_EQ(walk(*cdx->findTag("UP")), expected());
}
