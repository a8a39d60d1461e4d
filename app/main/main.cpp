/*
 * Starts Qt, names the application and hands the arguments to Module1::Main.
 */
#include "app/Module1Main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("arbou"));
    return Module1::Main(QApplication::arguments());
}
