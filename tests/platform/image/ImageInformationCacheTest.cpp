#include "platform/image/ImageInformationCache.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

void writePng(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

} // namespace

// An image several exhibits show is read once a run: what the first read
// found, found or not, is what every later read of the path gives until the
// run ends.
TEST(ImageInformationCacheTest, ReadsEachImageOnceForItsLife)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.filePath("photo.png");
    const QString later = dir.filePath("later.png");
    writePng(photo, 40, 30);
    {
        ImageInformationCache cache;
        ImageInformation first, again, missing;
        ASSERT_TRUE(first.Read(photo));
        EXPECT_EQ(first.FormatCode, 11);
        EXPECT_EQ(first.Width, 40);
        EXPECT_FALSE(missing.Read(later));

        writePng(photo, 20, 10);
        writePng(later, 8, 8);
        ASSERT_TRUE(again.Read(photo));
        EXPECT_EQ(again.Width, 40);
        EXPECT_EQ(again.Height, 30);
        EXPECT_FALSE(missing.Read(later));
        EXPECT_EQ(missing.Width, 0);
        EXPECT_EQ(cache.Size(), 2);
    }
    EXPECT_EQ(ImageInformationCache::Active(), nullptr);
    ImageInformation fresh;
    ASSERT_TRUE(fresh.Read(photo));
    EXPECT_EQ(fresh.Width, 20);
    EXPECT_TRUE(fresh.Read(later));
}
