#include "settings/windows/ArrowPointer.h"

#include <QApplication>
#include <QCursor>

ArrowPointer::ArrowPointer()
{
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

ArrowPointer::~ArrowPointer()
{
    QApplication::restoreOverrideCursor();
}
