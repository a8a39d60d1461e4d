#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `action` on the next modal dialog once it is up, so a test can answer a
// dialog that the code under test shows with exec(). Gives up after about two
// seconds (the test then fails on the dialog's default result).
inline void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    auto attempts = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, attempts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*attempts < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal)
            action(modal);
    });
    timer->start();
}

// Presses and releases one key on the widget, as typing would (events the
// widget ignores go on to its parents).
inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Types the text character by character.
inline void SendText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        SendKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}
