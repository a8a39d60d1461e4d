#include "platform/image/ImageInformationCache.h"

namespace
{
thread_local ImageInformationCache* t_active = nullptr;
} // namespace

ImageInformationCache::ImageInformationCache()
{
    if (!t_active) {
        t_active = this;
        m_inCharge = true;
    }
}

ImageInformationCache::~ImageInformationCache()
{
    if (m_inCharge)
        t_active = nullptr;
}

ImageInformationCache* ImageInformationCache::Active()
{
    return t_active;
}

bool ImageInformationCache::Find(const QString& path, ImageInformation& info, bool& read) const
{
    const auto it = m_images.constFind(path);
    if (it == m_images.cend())
        return false;
    info = it->info;
    read = it->read;
    return true;
}

void ImageInformationCache::Keep(const QString& path, const ImageInformation& info, bool read)
{
    if (m_images.size() >= kMaxImages)
        m_images.clear();
    m_images.insert(path, Entry{info, read});
}
