#pragma once

#include "settings/windows/Module1Boxes.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tools/sources/AreaDialogFactory.h"
#include "tools/sources/AreaPicture.h"
#include "tools/sources/frmAreaEditor.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// An image-map editor on a picture of the test's own (200 by 150 pixels
// unless a test makes another), its questions answered from a queue and the
// help pages it asks for recorded.
class AreaEditorFixture : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    FakeQuestions questions;
    QStringList helpPages;
    AreaDialogFactory factory{questions, [this](const QString& page) { helpPages << page; }};
    std::unique_ptr<frmAreaEditor> editor;

    // The editor keeps its placement in a registry of the test's own.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_registry = qgetenv("ARBOU_REGISTRY_DIR");
        qputenv("ARBOU_REGISTRY_DIR", dir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        editor.reset();
        qputenv("ARBOU_REGISTRY_DIR", m_registry);
    }

    // A picture with a few colours, so that areas and handles show on it.
    QString makePicture(int width, int height, const QString& name = QStringLiteral("picture.png"))
    {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int y = 0; y < height; y += 10)
            painter.fillRect(0, y, width, 10, QColor::fromHsv((y * 3) % 360, 90, 230));
        painter.setPen(Qt::darkGreen);
        painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
        painter.end();
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A new editor on the picture, shown (not modally) and active.
    void open(const QString& mapText = QString(), int width = 200, int height = 150)
    {
        editor = std::make_unique<frmAreaEditor>(questions, factory,
                                                 [this](const QString& page) { helpPages << page; });
        editor->SetPicture(makePicture(width, height));
        if (!mapText.isEmpty())
            editor->LoadMapHTML(mapText);
        editor->show();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        QApplication::processEvents();
    }

    QWidget* picture() const { return editor->picExhibit; }

    void press(int x, int y) { QTest::mousePress(picture(), Qt::LeftButton, {}, QPoint(x, y)); }
    void moveTo(int x, int y) { QTest::mouseMove(picture(), QPoint(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(picture(), Qt::LeftButton, {}, QPoint(x, y)); }
    void drag(int x1, int y1, int x2, int y2)
    {
        press(x1, y1);
        moveTo((x1 + x2) / 2, (y1 + y2) / 2);
        moveTo(x2, y2);
        release(x2, y2);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(picture(), Qt::Key(k), modifiers);
    }
    Qt::CursorShape pointerAt(int x, int y)
    {
        moveTo(x, y);
        return picture()->cursor().shape();
    }
    QString html() const { return editor->MapHTML(); }
    QString status() const { return editor->StatusText(); }

  private:
    QByteArray m_registry;
};
