#include "settings/windows/OptionBinding.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "settings/Preferences.h"
#include "settings/WinRegistry.h"
#include "settings/windows/UtilityWidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

namespace Preferences
{

namespace
{

const QString kMarker = QStringLiteral("R:");
const QString kFilePart = QStringLiteral("<FILE>");

enum class ControlKind { Unbound, CheckBox, TextBox, ListBox };

ControlKind kindOf(const QWidget* control)
{
    if (qobject_cast<const QCheckBox*>(control))
        return ControlKind::CheckBox;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
        qobject_cast<const QTextEdit*>(control))
        return ControlKind::TextBox;
    if (qobject_cast<const QListWidget*>(control))
        return ControlKind::ListBox;
    return ControlKind::Unbound;
}

QString joinKey(const QString& baseKey, const QString& keyPart)
{
    return keyPart.isEmpty() ? baseKey : baseKey + QLatin1Char('\\') + keyPart;
}

// A check box's Value: 0 clear, 1 ticked, 2 greyed.
int checkBoxValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void setCheckBoxValue(QCheckBox* box, int value)
{
    switch (value) {
    case 0:
        box->setCheckState(Qt::Unchecked);
        break;
    case 1:
        box->setCheckState(Qt::Checked);
        break;
    case 2:
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        break;
    default:
        RunTimeError::raise(RunTimeError::InvalidPropertyValue);
    }
}

// The stored value as a number when it reads as one (a stored number, or text
// that converts); nothing otherwise.
std::optional<double> numberOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    try {
        return VbFormat::CDbl(value.toString());
    } catch (const ArbouError&) {
        return std::nullopt;
    }
}

QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return Windows1252::decode(value.toByteArray());
    return value.toString();
}

QString controlText(const QWidget* control)
{
    if (auto* lineEdit = qobject_cast<const QLineEdit*>(control))
        return lineEdit->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control)) {
        // The raw text keeps no-break spaces, which the plain text turns
        // into blanks.
        QString text = plain->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        return text;
    }
    return qobject_cast<const QTextEdit*>(control)->toPlainText();
}

void setControlText(QWidget* control, const QString& text)
{
    if (auto* lineEdit = qobject_cast<QLineEdit*>(control))
        lineEdit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else
        qobject_cast<QTextEdit*>(control)->setPlainText(text);
}

QString itemValueName(int position)
{
    return QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'));
}

template <typename Action> void walkBoundControls(QWidget* window, const QString& fileValue, Action action)
{
    // findChildren walks depth-first in creation order: the window's control order.
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const ControlKind kind = kindOf(control);
        if (kind == ControlKind::Unbound)
            continue;
        QString keyPart;
        QString valueName;
        if (!ParseDataField(control->property(DataFieldProperty).toString(), fileValue, keyPart, valueName))
            continue;
        action(control, kind, keyPart, valueName);
    }
}

} // namespace

bool ParseDataField(const QString& dataField, const QString& fileValue, QString& keyPart, QString& valueName)
{
    keyPart.clear();
    valueName.clear();
    if (dataField.left(2).toUpper() != kMarker)
        return false;
    QString path = dataField.mid(2);
    if (path.left(kFilePart.size()).toUpper() == kFilePart) {
        if (fileValue.isEmpty())
            return false;
        path = fileValue + path.mid(kFilePart.size());
    } else if (!fileValue.isEmpty()) {
        return false;
    }
    const CStrings& strings = Module1::Strings();
    keyPart = strings.GetFolder(path);
    valueName = strings.GetBaseName(path);
    return true;
}

void LoadFormOptions(QWidget* window, const QString& baseKey, const QString& fileValue)
{
    walkBoundControls(
        window, fileValue,
        [&](QWidget* control, ControlKind kind, const QString& keyPart, const QString& valueName) {
            const QString key = joinKey(baseKey, keyPart);
            if (kind == ControlKind::ListBox) {
                LoadListState(key, valueName, qobject_cast<QListWidget*>(control));
                return;
            }
            const QVariant stored = QueryUserValue(key, valueName);
            if (!stored.isValid())
                return;
            if (kind == ControlKind::CheckBox) {
                if (const std::optional<double> number = numberOf(stored))
                    setCheckBoxValue(qobject_cast<QCheckBox*>(control), VbFormat::CInt(*number));
            } else {
                setControlText(control, textOf(stored));
            }
        });
}

void SaveFormOptions(QWidget* window, const QString& baseKey, const QString& fileValue)
{
    walkBoundControls(
        window, fileValue,
        [&](QWidget* control, ControlKind kind, const QString& keyPart, const QString& valueName) {
            const QString key = joinKey(baseKey, keyPart);
            switch (kind) {
            case ControlKind::CheckBox:
                SaveUserValue(key, valueName, checkBoxValue(qobject_cast<QCheckBox*>(control)));
                break;
            case ControlKind::TextBox:
                SaveUserValue(key, valueName, controlText(control));
                break;
            case ControlKind::ListBox:
                SaveListState(key, valueName, qobject_cast<QListWidget*>(control));
                break;
            case ControlKind::Unbound:
                break;
            }
        });
}

void SaveListState(const QString& key, const QString& name, const QListWidget* list)
{
    const QString countName = QStringLiteral("Count");
    const int count = list->count();
    WinRegistry registry;
    registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, key, WinRegistry::KEY_ALL_ACCESS, false);
    registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, joinKey(key, name), WinRegistry::KEY_ALL_ACCESS,
                       false);
    if (registry.SubkeyCount() > 0) {
        // Replacing the subkey deletes it, which the registry refuses for a
        // key with subkeys of its own: let that refusal reach the caller.
        registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, key, WinRegistry::KEY_ALL_ACCESS, false);
        registry.DeleteKey(name);
        registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, joinKey(key, name), WinRegistry::KEY_ALL_ACCESS,
                           false);
    }
    // The subkey ends holding the state alone, as if deleted and written anew;
    // but values the state writes again stay in place, so that saving a list
    // that has not changed rewrites nothing. The whole state is one change:
    // every registry change rewrites the settings file, and a list may hold
    // hundreds of items.
    QList<std::pair<QString, QVariant>> values;
    values.reserve(count + 1);
    values.append({countName, QVariant(qint32(count))});
    for (int i = 0; i < count; ++i) {
        const QListWidgetItem* item = list->item(i);
        QString value = item->text();
        value.replace(QLatin1Char('|'), QLatin1Char(' '));
        value += item->isSelected() ? QStringLiteral("|1|") : QStringLiteral("|0|");
        value += QString::number(item->data(Qt::UserRole).toInt());
        values.append({itemValueName(i), QVariant(value)});
    }
    registry.ReplaceValues(values);
}

void LoadListState(const QString& key, const QString& name, QListWidget* list)
{
    WinRegistry registry;
    registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, joinKey(key, name), WinRegistry::KEY_ALL_ACCESS,
                       false);
    const std::optional<double> storedCount = numberOf(registry.QueryValue(QStringLiteral("Count")));
    const qint32 count = storedCount ? VbFormat::CLng(*storedCount) : 0;
    for (qint32 i = 0; i < count; ++i) {
        const QVariant stored = registry.QueryValue(itemValueName(i));
        if (!stored.isValid())
            continue;
        const QStringList parts = textOf(stored).split(QLatin1Char('|'));
        QListWidgetItem* item = nullptr;
        const qint32 found = Utility::FindListBoxItem(list, parts.at(0));
        if (found >= 0) {
            item = list->item(found);
        } else {
            item = new QListWidgetItem(parts.at(0));
            list->addItem(item); // a sorted list puts it in its sorted place
        }
        if (parts.size() > 1)
            item->setSelected(parts.at(1) == QLatin1String("1"));
        if (parts.size() > 2) {
            bool ok = false;
            const qint32 data = parts.at(2).toInt(&ok);
            if (ok)
                item->setData(Qt::UserRole, data);
        }
    }
}

} // namespace Preferences
