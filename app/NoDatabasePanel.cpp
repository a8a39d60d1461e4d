/*
 * Paints one fixed line of italic text near the top left corner of a filled panel. The constructor
 * settles the font; the margin is converted from twips on each paint.
 */
#include "app/NoDatabasePanel.h"

#include "settings/windows/Twips.h"

#include <QPainter>

#include <algorithm>

NoDatabasePanel::NoDatabasePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picNoDatabase"));
    setAutoFillBackground(true);
    // Tahoma 9.75 italic where it exists, never smaller than the user's font.
    QFont italic = font();
    italic.setFamilies({QStringLiteral("Tahoma"), font().family()});
    italic.setPointSizeF(std::max(9.75, font().pointSizeF()));
    italic.setItalic(true);
    setFont(italic);
}

void NoDatabasePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int left = Twips::ToPixelsX(120, this);
    const int top = Twips::ToPixelsY(120, this);
    painter.setFont(font());
    // drawText takes the baseline, so the ascent is added to keep the letters below top.
    painter.drawText(QPoint(left, top + painter.fontMetrics().ascent()), Text());
}
