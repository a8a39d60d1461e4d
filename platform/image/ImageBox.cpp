/*
 * Decodes an image with Qt, scales it in memory and encodes it again, while format codes stand in
 * for Qt's format names. Both loaders end in load, which takes the code from ImageHeader and the
 * pixels from QImageReader. Resize and Save work on the image held since the last load, and Save
 * maps the code it is given, not the loaded one, back to a Qt writer. Failures come back as false
 * with m_errorText set.
 */
#include "platform/image/ImageBox.h"

#include "platform/image/CImageUtility.h"
#include "platform/image/ImageHeader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace
{
// Format codes of the formats Qt reads by a name of its own, for an image
// whose header ImageHeader does not know.
qint32 codeOfQtFormat(const QByteArray& format)
{
    if (format == "bmp")
        return 0;
    if (format == "jpeg" || format == "jpg")
        return 4;
    if (format == "png")
        return 11;
    if (format == "tiff" || format == "tif")
        return 18;
    if (format == "gif")
        return 66;
    if (format == "pbm")
        return 7;
    if (format == "pgm")
        return 9;
    if (format == "ppm")
        return 13;
    if (format == "tga")
        return 16;
    if (format == "ico" || format == "cur")
        return 42;
    if (format == "xbm")
        return 43;
    if (format == "xpm")
        return 44;
    if (format == "wbmp")
        return 41;
    // Not 0, which is already the code for BMP.
    return -1;
}

// Qt's writer for a format code; empty when Qt writes no such format.
QByteArray qtWriterOf(qint32 code)
{
    // Several codes share one writer, so saving with 11 or with 12 gives the same PNG encoding.
    if (code >= 0 && code <= 2)
        return "bmp";
    if (code == 4 || code == 5)
        return "jpeg";
    if (code == 7)
        return "pbm";
    if (code == 9)
        return "pgm";
    if (code == 11 || code == 12)
        return "png";
    if (code == 13)
        return "ppm";
    if (code == 41)
        return "wbmp";
    if (code == 42)
        return "ico";
    if (code == 43)
        return "xbm";
    if (code == 44)
        return "xpm";
    if ((code >= 18 && code <= 28) || code == 54)
        return "tiff";
    return {};
}
} // namespace

bool ImageBox::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // load is not reached here, so the previous image and its code are dropped by hand.
        m_image = QImage();
        m_formatCode = 0;
        m_errorText = QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return load(file.readAll(), QFileInfo(path).suffix(), path);
}

bool ImageBox::LoadBytes(const QByteArray& bytes)
{
    // Without a suffix, ImageHeader takes its first fitting candidate when the data has no
    // signature, as with TGA or PCX.
    return load(bytes, QString(), QStringLiteral("image data"));
}

bool ImageBox::load(const QByteArray& bytes, const QString& suffix, const QString& what)
{
    m_image = QImage();
    m_formatCode = 0;
    m_errorText.clear();

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ImageHeader header;
    // An unknown header is no failure: Qt may still decode the data, and its format name then
    // supplies the code.
    const bool known = header.Read(buffer, suffix);

    // Reading the header moved the buffer's position, and QImageReader starts from wherever the
    // device stands.
    buffer.seek(0);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray qtFormat = reader.format();
    if (!reader.read(&m_image)) {
        // A failed read may leave part of an image behind; IsLoaded must then be false.
        m_image = QImage();
        m_errorText = QStringLiteral("Cannot read ") + what + QStringLiteral(": ") + reader.errorString();
        return false;
    }
    m_formatCode = known ? header.FormatCode : codeOfQtFormat(qtFormat);
    // A decoded format without a code, such as webp, reports 0 like BMP.
    if (m_formatCode < 0)
        m_formatCode = 0;
    return true;
}

void ImageBox::Resize(qint32 maxWidth, qint32 maxHeight)
{
    if (m_image.isNull() || maxWidth < 1 || maxHeight < 1)
        return;
    // An 800 by 600 image in a 400 by 400 box becomes 400 by 300. The result replaces the held
    // pixels, so repeated calls scale already scaled data.
    m_image = m_image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool ImageBox::Save(const QString& path, qint32 formatCode)
{
    m_errorText.clear();
    if (m_image.isNull()) {
        m_errorText = QStringLiteral("No image is loaded.");
        return false;
    }
    const QByteArray format = qtWriterOf(formatCode);
    // A named writer can still be absent, since some Qt formats, TIFF among them, come from
    // plugins.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        m_errorText = QStringLiteral("Cannot save images in the ") +
                      CImageUtility::GetFormatExtension(formatCode) +
                      QStringLiteral(" format.");
        return false;
    }
    // A failed save leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorText = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(m_image)) {
        m_errorText = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + writer.errorString();
        // Discards the partly written temporary file; the target is replaced only by commit.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_errorText = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
