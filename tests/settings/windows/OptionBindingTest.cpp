#include "settings/windows/OptionBinding.h"
#include "core/ArbouError.h"
#include "settings/Preferences.h"
#include "settings/WinRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{

const QString kBase = QStringLiteral("Software\\Pellmoor\\Arbo Utility");
const QString kProject = QStringLiteral("File Preferences\\P");

// Each test gets a registry of its own.
class OptionBindingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = qgetenv("ARBOU_REGISTRY_DIR");
        qputenv("ARBOU_REGISTRY_DIR", m_dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("ARBOU_REGISTRY_DIR", m_previous); }

    template <typename T> T* bound(const QString& dataField)
    {
        auto* control = new T(&m_window);
        control->setProperty(Preferences::DataFieldProperty, dataField);
        return control;
    }

    QVariant stored(const QString& key, const QString& name)
    {
        return Preferences::QueryUserValue(kBase + QLatin1Char('\\') + key, name);
    }

    QTemporaryDir m_dir;
    QByteArray m_previous;
    QWidget m_window;
};

TEST(ParseDataFieldTest, MarkerFilePartAndPass)
{
    struct Case {
        QString dataField;
        QString fileValue;
        bool bound;
        QString keyPart;
        QString valueName;
    };
    const Case cases[] = {
        {QStringLiteral("r:<file>\\Logging\\Log Only"), kProject, true,
         kProject + QStringLiteral("\\Logging"), QStringLiteral("Log Only")},
        {QStringLiteral("R:<FILE>\\Logging\\Log Only"), kProject, true,
         kProject + QStringLiteral("\\Logging"), QStringLiteral("Log Only")},
        {QStringLiteral("r:<file>\\Logging\\Log Only"), QString(), false, QString(), QString()},
        {QStringLiteral("r:Global\\Option"), QString(), true, QStringLiteral("Global"),
         QStringLiteral("Option")},
        {QStringLiteral("r:Global\\Option"), kProject, false, QString(), QString()},
        {QStringLiteral("r:Option"), QString(), true, QString(), QStringLiteral("Option")},
        {QStringLiteral("x:Global\\Option"), QString(), false, QString(), QString()},
        {QString(), QString(), false, QString(), QString()},
    };
    for (const Case& c : cases) {
        QString keyPart = QStringLiteral("junk");
        QString valueName = QStringLiteral("junk");
        EXPECT_EQ(Preferences::ParseDataField(c.dataField, c.fileValue, keyPart, valueName), c.bound)
            << c.dataField.toStdString();
        EXPECT_EQ(keyPart, c.keyPart);
        EXPECT_EQ(valueName, c.valueName);
    }
}

TEST_F(OptionBindingTest, EveryControlKindRoundTrips)
{
    auto* clear = bound<QCheckBox>(QStringLiteral("r:<file>\\Tool\\Clear"));
    auto* ticked = bound<QCheckBox>(QStringLiteral("r:<file>\\Tool\\Ticked"));
    auto* greyed = bound<QCheckBox>(QStringLiteral("r:<file>\\Tool\\Greyed"));
    auto* line = bound<QLineEdit>(QStringLiteral("r:<file>\\Tool\\Line"));
    auto* plain = bound<QPlainTextEdit>(QStringLiteral("r:<file>\\Tool\\Plain"));
    auto* list = bound<QListWidget>(QStringLiteral("r:<file>\\Tool\\List"));
    auto* radio = bound<QRadioButton>(QStringLiteral("r:<file>\\Tool\\Radio"));
    auto* combo = bound<QComboBox>(QStringLiteral("r:<file>\\Tool\\Combo"));
    auto* unbound = new QLineEdit(&m_window);

    ticked->setChecked(true);
    greyed->setTristate(true);
    greyed->setCheckState(Qt::PartiallyChecked);
    line->setText(QStringLiteral("Smith"));
    // Rule text: lines of fields joined by the no-break space.
    plain->setPlainText(QStringLiteral("a\u00A0b\r\nc"));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->addItems({QStringLiteral("Birth"), QStringLiteral("Death")});
    list->item(1)->setSelected(true);
    list->item(1)->setData(Qt::UserRole, -7);
    radio->setChecked(true);
    combo->addItem(QStringLiteral("x"));
    unbound->setText(QStringLiteral("not stored"));

    Preferences::SaveFormOptions(&m_window, kBase, kProject);

    const QString tool = kProject + QStringLiteral("\\Tool");
    EXPECT_EQ(stored(tool, QStringLiteral("Clear")), QVariant(0));
    EXPECT_EQ(stored(tool, QStringLiteral("Ticked")), QVariant(1));
    EXPECT_EQ(stored(tool, QStringLiteral("Greyed")), QVariant(2));
    EXPECT_EQ(stored(tool, QStringLiteral("Line")), QVariant(QStringLiteral("Smith")));
    EXPECT_EQ(stored(tool, QStringLiteral("Plain")), QVariant(QStringLiteral("a\u00A0b\nc")));
    EXPECT_EQ(stored(tool + QStringLiteral("\\List"), QStringLiteral("001")),
              QVariant(QStringLiteral("Death|1|-7")));
    EXPECT_FALSE(stored(tool, QStringLiteral("Radio")).isValid());
    EXPECT_FALSE(stored(tool, QStringLiteral("Combo")).isValid());

    // A fresh window of the same controls, showing other values, loads them back.
    QWidget other;
    auto make = [&other](auto* prototype) {
        using T = std::remove_pointer_t<decltype(prototype)>;
        auto* control = new T(&other);
        control->setProperty(Preferences::DataFieldProperty,
                             prototype->property(Preferences::DataFieldProperty));
        return control;
    };
    auto* clear2 = make(clear);
    auto* ticked2 = make(ticked);
    auto* greyed2 = make(greyed);
    auto* line2 = make(line);
    auto* plain2 = make(plain);
    auto* list2 = make(list);
    clear2->setChecked(true);
    list2->setSelectionMode(QAbstractItemView::MultiSelection);
    list2->addItem(QStringLiteral("DEATH"));
    list2->addItem(QStringLiteral("Burial"));

    Preferences::LoadFormOptions(&other, kBase, kProject);
    EXPECT_EQ(clear2->checkState(), Qt::Unchecked);
    EXPECT_EQ(ticked2->checkState(), Qt::Checked);
    EXPECT_EQ(greyed2->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(line2->text(), QStringLiteral("Smith"));
    EXPECT_EQ(plain2->document()->toRawText(), QStringLiteral("a\u00A0b\u2029c"));
    ASSERT_EQ(list2->count(), 3); // "Death" found as "DEATH", "Birth" added, "Burial" left alone
    EXPECT_EQ(list2->item(0)->text(), QStringLiteral("DEATH"));
    EXPECT_TRUE(list2->item(0)->isSelected());
    EXPECT_EQ(list2->item(0)->data(Qt::UserRole).toInt(), -7);
    EXPECT_EQ(list2->item(2)->text(), QStringLiteral("Birth"));
    EXPECT_FALSE(list2->item(2)->isSelected());
}

TEST_F(OptionBindingTest, GlobalAndProjectOptionsBelongToTheirOwnPass)
{
    auto* global = bound<QLineEdit>(QStringLiteral("r:Global\\Name"));
    auto* project = bound<QLineEdit>(QStringLiteral("r:<file>\\Tool\\Name"));
    global->setText(QStringLiteral("g"));
    project->setText(QStringLiteral("p"));
    Preferences::SaveFormOptions(&m_window, kBase, QString());
    EXPECT_EQ(stored(QStringLiteral("Global"), QStringLiteral("Name")), QVariant(QStringLiteral("g")));
    EXPECT_FALSE(stored(kProject + QStringLiteral("\\Tool"), QStringLiteral("Name")).isValid());
    Preferences::SaveFormOptions(&m_window, kBase, kProject);
    EXPECT_EQ(stored(kProject + QStringLiteral("\\Tool"), QStringLiteral("Name")),
              QVariant(QStringLiteral("p")));
}

TEST_F(OptionBindingTest, LoadTakesOnlyWhatIsStoredAndUsable)
{
    const QString tool = kBase + QLatin1Char('\\') + kProject + QStringLiteral("\\Tool");
    Preferences::SaveUserValue(tool, QStringLiteral("FromText"), QStringLiteral("1"));
    Preferences::SaveUserValue(tool, QStringLiteral("Yes"), QStringLiteral("yes"));
    Preferences::SaveUserValue(tool, QStringLiteral("Empty"), QString());
    Preferences::SaveUserValue(tool, QStringLiteral("Number"), 42);

    auto* fromText = bound<QCheckBox>(QStringLiteral("r:<file>\\Tool\\FromText"));
    auto* yes = bound<QCheckBox>(QStringLiteral("r:<file>\\Tool\\Yes"));
    auto* never = bound<QCheckBox>(QStringLiteral("r:<file>\\Tool\\Never"));
    auto* empty = bound<QLineEdit>(QStringLiteral("r:<file>\\Tool\\Empty"));
    auto* number = bound<QLineEdit>(QStringLiteral("r:<file>\\Tool\\Number"));
    auto* unsaved = bound<QLineEdit>(QStringLiteral("r:<file>\\Tool\\Unsaved"));
    yes->setChecked(true);
    never->setChecked(true);
    empty->setText(QStringLiteral("shown"));
    unsaved->setText(QStringLiteral("previous project"));

    Preferences::LoadFormOptions(&m_window, kBase, kProject);
    EXPECT_TRUE(fromText->isChecked());
    EXPECT_TRUE(yes->isChecked());   // "yes" is no number: ignored
    EXPECT_TRUE(never->isChecked()); // nothing stored: keeps what it shows
    EXPECT_EQ(empty->text(), QString());
    EXPECT_EQ(number->text(), QStringLiteral("42"));
    EXPECT_EQ(unsaved->text(), QStringLiteral("previous project"));
}

TEST_F(OptionBindingTest, RefusedValueEndsTheLoad)
{
    const QString tool = kBase + QLatin1Char('\\') + kProject + QStringLiteral("\\Tool");
    Preferences::SaveUserValue(tool, QStringLiteral("Bad"), 7);
    Preferences::SaveUserValue(tool, QStringLiteral("After"), QStringLiteral("new"));
    bound<QCheckBox>(QStringLiteral("r:<file>\\Tool\\Bad"));
    auto* after = bound<QLineEdit>(QStringLiteral("r:<file>\\Tool\\After"));
    after->setText(QStringLiteral("old"));
    try {
        Preferences::LoadFormOptions(&m_window, kBase, kProject);
        FAIL() << "a check box refuses 7";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(after->text(), QStringLiteral("old"));
}

TEST_F(OptionBindingTest, ListStateValuesAndLongLists)
{
    const QString key = kBase + QStringLiteral("\\File Preferences\\P");
    QListWidget list;
    list.addItem(QStringLiteral("a|b"));
    list.item(0)->setSelected(true);
    for (int i = 1; i < 1200; ++i)
        list.addItem(QStringLiteral("item %1").arg(i));
    Preferences::SaveListState(key, QStringLiteral("Tags"), &list);

    const QString tags = key + QStringLiteral("\\Tags");
    EXPECT_EQ(Preferences::QueryUserValue(tags, QStringLiteral("Count")), QVariant(1200));
    EXPECT_EQ(Preferences::QueryUserValue(tags, QStringLiteral("000")), QVariant(QStringLiteral("a b|1|0")));
    EXPECT_EQ(Preferences::QueryUserValue(tags, QStringLiteral("999")),
              QVariant(QStringLiteral("item 999|0|0")));
    EXPECT_EQ(Preferences::QueryUserValue(tags, QStringLiteral("1199")),
              QVariant(QStringLiteral("item 1199|0|0")));

    // Saving again replaces the whole state.
    QListWidget shorter;
    shorter.addItem(QStringLiteral("only"));
    Preferences::SaveListState(key, QStringLiteral("Tags"), &shorter);
    EXPECT_EQ(Preferences::QueryUserValue(tags, QStringLiteral("Count")), QVariant(1));
    EXPECT_FALSE(Preferences::QueryUserValue(tags, QStringLiteral("001")).isValid());

    // A sorted list takes a new item in its sorted place; a state never saved
    // changes nothing.
    QListWidget small;
    small.addItem(QStringLiteral("a|b"));
    Preferences::SaveListState(key, QStringLiteral("Tags"), &small);
    QListWidget sorted;
    sorted.setSortingEnabled(true);
    sorted.addItems({QStringLiteral("a"), QStringLiteral("c")});
    Preferences::LoadListState(key, QStringLiteral("Tags"), &sorted);
    EXPECT_EQ(sorted.item(1)->text(), QStringLiteral("a b"));
    QListWidget untouched;
    untouched.addItem(QStringLiteral("x"));
    Preferences::LoadListState(key, QStringLiteral("Never"), &untouched);
    EXPECT_EQ(untouched.count(), 1);
}

// A list state used to be written value by value: deletions first, then the
// count and each item with its own registry change. Written as one change, it
// must leave the settings file exactly as that did, hand-written lines and
// all.
void saveValueByValue(const QString& key, const QString& name, const QListWidget& list)
{
    WinRegistry registry;
    registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, key + QLatin1Char('\\') + name,
                       WinRegistry::KEY_ALL_ACCESS, false);
    const int count = list.count();
    auto itemName = [](int i) { return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')); };
    for (qint32 i = registry.ValueCount() - 1; i >= 0; --i) {
        const QString valueName = registry.GetValueName(i);
        bool isPosition = false;
        const int position = valueName.toInt(&isPosition);
        if (valueName != QStringLiteral("Count") &&
            !(isPosition && position >= 0 && position < count && valueName == itemName(position)))
            registry.DeleteValue(valueName);
    }
    registry.SaveValue(QStringLiteral("Count"), qint32(count));
    for (int i = 0; i < count; ++i) {
        QString value = list.item(i)->text();
        value.replace(QLatin1Char('|'), QLatin1Char(' '));
        value += list.item(i)->isSelected() ? QStringLiteral("|1|") : QStringLiteral("|0|");
        value += QString::number(list.item(i)->data(Qt::UserRole).toInt());
        registry.SaveValue(itemName(i), value);
    }
}

TEST_F(OptionBindingTest, ListStateWritesTheFileAsValueByValueWritingDid)
{
    QTemporaryDir reference;
    ASSERT_TRUE(reference.isValid());
    const QByteArray handWritten =
        "ArbouRegistry 1\n"
        "; kept as written\n"
        "[]\n[Software]\n[Software\\Pellmoor]\n[Software\\Pellmoor\\Arbo Utility]\n"
        "[Software\\Pellmoor\\Arbo Utility\\File Preferences]\n"
        "[Software\\Pellmoor\\Arbo Utility\\File Preferences\\P]\n"
        "[Software\\Pellmoor\\Arbo Utility\\File Preferences\\P\\Tags]\n"
        "  \"Stray\" = sz:\"x\"\n"
        "\"count\"=dword:00000009\n"
        "; between values\n"
        "\"001\"=sz:\"b|0|0\"\n"
        "\"0002\"=sz:\"c|0|0\"\n"
        "[Software\\Pellmoor\\Arbo Utility\\Other]\n"
        "\"v\"=dword:00000001\n";
    const QString folders[] = {m_dir.path(), reference.path()};
    for (const QString& folder : folders) {
        QFile file(folder + QStringLiteral("/registry-hkcu.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(handWritten);
    }
    const QString key = kBase + QStringLiteral("\\File Preferences\\P");

    auto list = [](const QStringList& texts, int selected) {
        auto made = std::make_unique<QListWidget>();
        made->setSelectionMode(QAbstractItemView::MultiSelection);
        made->addItems(texts);
        for (int i = 0; i < made->count(); ++i)
            made->item(i)->setData(Qt::UserRole, 10 * i);
        if (selected >= 0)
            made->item(selected)->setSelected(true);
        return made;
    };
    const std::unique_ptr<QListWidget> states[] = {
        list({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, -1),
        list({QStringLiteral("a"), QStringLiteral("b|x"), QStringLiteral("c"), QStringLiteral("d"),
              QStringLiteral("e")},
             3),
        list({QStringLiteral("a"), QStringLiteral("b|x"), QStringLiteral("c"), QStringLiteral("d"),
              QStringLiteral("e")},
             3),
        list({QStringLiteral("z"), QStringLiteral("y")}, 0),
        list({}, -1),
        list({QStringLiteral("one")}, 0),
    };
    for (const auto& state : states) {
        for (const QString& name : {QStringLiteral("Tags"), QStringLiteral("New")}) {
            qputenv("ARBOU_REGISTRY_DIR", reference.path().toLocal8Bit());
            saveValueByValue(key, name, *state);
            qputenv("ARBOU_REGISTRY_DIR", m_dir.path().toLocal8Bit());
            Preferences::SaveListState(key, name, state.get());
            QFile batched(m_dir.filePath(QStringLiteral("registry-hkcu.txt")));
            QFile byValue(reference.filePath(QStringLiteral("registry-hkcu.txt")));
            ASSERT_TRUE(batched.open(QIODevice::ReadOnly));
            ASSERT_TRUE(byValue.open(QIODevice::ReadOnly));
            const QByteArray expected = byValue.readAll();
            ASSERT_EQ(batched.readAll(), expected)
                << qPrintable(name) << " with " << state->count() << " items";
            EXPECT_TRUE(expected.startsWith("ArbouRegistry 1\n; kept as written\n"));
        }
    }
}

// The saved state replaces everything the subkey held, but a list saved
// again unchanged leaves the settings file alone.
TEST_F(OptionBindingTest, ListStateReplacesTheSubkeyAndSkipsUnchangedValues)
{
    const QString key = kBase + QStringLiteral("\\File Preferences\\P");
    const QString tags = key + QStringLiteral("\\Tags");
    Preferences::SaveUserValue(tags, QStringLiteral("Stray"), QStringLiteral("x"));
    Preferences::SaveUserValue(tags, QStringLiteral("0000"), QStringLiteral("x"));
    Preferences::SaveUserValue(tags, QStringLiteral("count"), 9);
    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Preferences::SaveListState(key, QStringLiteral("Tags"), &list);
    auto names = [&] {
        WinRegistry registry;
        registry.OpenKey(WinRegistry::HKEY_CURRENT_USER, tags, WinRegistry::KEY_READ);
        QStringList result;
        for (qint32 i = 0; i < registry.ValueCount(); ++i)
            result << registry.GetValueName(i);
        return result;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Count"), QStringLiteral("000"), QStringLiteral("001"),
                                    QStringLiteral("002")}));
    EXPECT_EQ(Preferences::QueryUserValue(tags, QStringLiteral("Count")), QVariant(3));

    // The file's time tells whether it was written.
    const QString hive = m_dir.filePath(QStringLiteral("registry-hkcu.txt"));
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-10);
    {
        QFile file(hive);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    auto written = [&] { return QFileInfo(hive).lastModified().toUTC().secsTo(past) != 0; };
    Preferences::SaveListState(key, QStringLiteral("Tags"), &list);
    EXPECT_FALSE(written());
    list.item(1)->setSelected(true);
    Preferences::SaveListState(key, QStringLiteral("Tags"), &list);
    EXPECT_TRUE(written());
    EXPECT_EQ(Preferences::QueryUserValue(tags, QStringLiteral("001")), QVariant(QStringLiteral("b|1|0")));

    // A subkey that has subkeys of its own cannot be replaced.
    Preferences::SaveUserValue(tags + QStringLiteral("\\Inner"), QStringLiteral("v"), 1);
    try {
        Preferences::SaveListState(key, QStringLiteral("Tags"), &list);
        FAIL() << "a key with subkeys cannot be deleted";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::DeleteKey"));
    }
}

} // namespace
