#include "settings/windows/UtilityWidgets.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QUrl>

namespace Utility
{

namespace
{

constexpr int kFillComboLimit = 512;
constexpr const char* kStyleProperty = "arbouTextBoxStyle";

// The system's exact-string search: starts after item 0, wraps around, so
// item 0 is compared last.
template <typename TextAt> qint32 findIgnoringCase(int count, const QString& text, TextAt textAt)
{
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        if (textAt(index).compare(text, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

// Upper- or lower-cases what is typed into a line edit.
class CaseValidator : public QValidator
{
  public:
    CaseValidator(bool upper, QObject* parent) : QValidator(parent), m_upper(upper) {}
    State validate(QString& input, int&) const override
    {
        input = m_upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

  private:
    bool m_upper;
};

} // namespace

qint32 FindListBoxItem(const QListWidget* list, const QString& text)
{
    return findIgnoringCase(list->count(), text, [list](int i) { return list->item(i)->text(); });
}

qint32 FindComboItem(const QComboBox* combo, const QString& text, bool caseSensitive)
{
    const qint32 found =
        findIgnoringCase(combo->count(), text, [combo](int i) { return combo->itemText(i); });
    if (!caseSensitive || found < 0)
        return found;
    if (combo->itemText(found) == text)
        return found;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text)
            return i;
    }
    return -1;
}

void CopyComboItems(const QComboBox* source, QComboBox* target)
{
    target->clear();
    for (int i = 0; i < source->count(); ++i)
        target->addItem(source->itemText(i), source->itemData(i));
    target->setCurrentIndex(source->currentIndex());
}

void FillCombo(QComboBox* combo, qint32 listIndex, const QString& list)
{
    QStringList items(kFillComboLimit);
    const int count = Module1::Strings().Split(list, items, QStringLiteral("||"), kFillComboLimit);
    for (int i = 0; i < count; ++i)
        combo->addItem(items.at(i));
    const qint16 index = qint16(listIndex);
    if (index < -1 || index >= combo->count())
        RunTimeError::raise(RunTimeError::InvalidPropertyValue);
    combo->setCurrentIndex(index);
}

void SetEditMargins(QWidget* control, qint16 left, qint16 right)
{
    if (auto* lineEdit = qobject_cast<QLineEdit*>(control)) {
        const QMargins margins = lineEdit->textMargins();
        lineEdit->setTextMargins(left, margins.top(), right, margins.bottom());
    } else if (auto* textEdit = qobject_cast<QTextEdit*>(control)) {
        QTextFrame* root = textEdit->document()->rootFrame();
        QTextFrameFormat format = root->frameFormat();
        format.setLeftMargin(left);
        format.setRightMargin(right);
        root->setFrameFormat(format);
    }
}

void AddTextBoxStyle(QWidget* textBox, qint32 style)
{
    const qint32 combined = TextBoxStyle(textBox) | style;
    textBox->setProperty(kStyleProperty, combined);

    if (auto* lineEdit = qobject_cast<QLineEdit*>(textBox)) {
        if (combined & ES_READONLY)
            lineEdit->setReadOnly(true);
        if (style & ES_NUMBER) {
            static const QRegularExpression digits(QStringLiteral("[0-9]*"));
            lineEdit->setValidator(new QRegularExpressionValidator(digits, lineEdit));
        } else if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
            lineEdit->setValidator(new CaseValidator((style & ES_UPPERCASE) != 0, lineEdit));
        }
    } else if (auto* textEdit = qobject_cast<QTextEdit*>(textBox)) {
        if (combined & ES_READONLY)
            textEdit->setReadOnly(true);
    }
}

qint32 TextBoxStyle(const QWidget* textBox)
{
    return textBox->property(kStyleProperty).toInt();
}

qint32 ShellOpen(const QString& file, const QString& folder)
{
    constexpr qint32 kHandedOn = 42;
    constexpr qint32 kFileNotFound = 2;

    QUrl url = QUrl(file, QUrl::StrictMode);
    // A drive letter parses as a URL scheme; only real schemes are addresses.
    const bool isAddress = url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(file);
    if (!isAddress) {
        // Stored paths may carry Windows separators.
        QString path = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString workFolder = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QFileInfo(path).isRelative() && !workFolder.isEmpty() && QFileInfo(workFolder).isDir())
            path = QDir(workFolder).filePath(path);
        url = QUrl::fromLocalFile(path);
    }
    return QDesktopServices::openUrl(url) ? kHandedOn : kFileNotFound;
}

} // namespace Utility
