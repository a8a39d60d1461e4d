/*
 * Turns option controls into the text a log line shows, taking the caption from whichever widget
 * kind matches.
 */
#include "tools/common/OptionText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace OptionText
{

QString CaptionText(const QWidget* control)
{
    QString caption;
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        caption = button->text();
    else if (auto* frame = qobject_cast<const QGroupBox*>(control))
        caption = frame->title();
    else if (auto* label = qobject_cast<const QLabel*>(control))
        caption = label->text();
    // A doubled "&&" vanishes as well. A null control matches no cast and gives "".
    return caption.remove(QLatin1Char('&'));
}

QString CheckBoxText(const QCheckBox* box)
{
    // isChecked() would also be true for a partly checked box, hence the comparison of the state.
    return box->checkState() == Qt::Checked ? QStringLiteral("Checked") : QStringLiteral("Unchecked");
}

QString FormatCheckBoxOption(const QCheckBox* box)
{
    return CaptionText(box) + QStringLiteral(": ") + CheckBoxText(box);
}

} // namespace OptionText
