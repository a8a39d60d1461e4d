#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

// One decoded image in memory, as the image tools load, measure, shrink and
// save it: loaded from a file or from bytes, its format told by the image
// helper's format codes (ImageHeader), resized to fit a box keeping its
// aspect ratio, and saved in a format code's format. A failure sets
// ErrorText; nothing raises.
//
// Saving needs a format Qt can write: GIF and the formats without a Qt
// writer fail to save with an error text that names the format.
class ImageBox
{
  public:
    // False, with ErrorText set and no image held, when the file or bytes
    // hold no image Qt can decode.
    bool LoadFile(const QString& path);
    bool LoadBytes(const QByteArray& bytes);

    // The format code of the image loaded last (0 when none is).
    qint32 FormatCode() const { return m_formatCode; }
    qint32 Width() const { return m_image.width(); }
    qint32 Height() const { return m_image.height(); }
    bool IsLoaded() const { return !m_image.isNull(); }
    QString ErrorText() const { return m_errorText; }

    // Scales the image to the largest size that fits maxWidth by maxHeight
    // with its aspect ratio kept (at least 1 by 1 pixel); smaller images
    // grow. Nothing happens without an image or with a maximum below 1.
    void Resize(qint32 maxWidth, qint32 maxHeight);

    // Writes the image to the path in the format of the format code; False,
    // with ErrorText set, when that format cannot be written or the file
    // cannot be.
    bool Save(const QString& path, qint32 formatCode);

  private:
    bool load(const QByteArray& bytes, const QString& suffix, const QString& what);

    QImage m_image;
    qint32 m_formatCode = 0;
    QString m_errorText;
};
