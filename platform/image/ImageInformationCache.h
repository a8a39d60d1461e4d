#pragma once

#include "platform/image/ImageInformation.h"

#include <QHash>
#include <QString>

// What ImageInformation::Read found in each image file, kept for the length
// of one run, so that an image that several exhibits show is read once. A
// tool that reads the images of many exhibits makes one of these on its own
// thread for the run; while it lives, every Read on that thread of a path
// read before (spelt the same) gives the same values and result without
// opening the file. The images must not change during its life: a run that
// only reads them does not change them.
//
// At most kMaxImages are kept: a run over more distinct images than that
// starts keeping afresh, so its memory stays small however many it reads.
//
// One is active per thread at a time: one made while another is active on
// the same thread leaves that one in charge.
class ImageInformationCache
{
  public:
    static constexpr qsizetype kMaxImages = 4096;

    ImageInformationCache();
    ~ImageInformationCache();
    ImageInformationCache(const ImageInformationCache&) = delete;
    ImageInformationCache& operator=(const ImageInformationCache&) = delete;

    // The one in charge on this thread, or nullptr.
    static ImageInformationCache* Active();

    // What was kept for the path into info and read; False when nothing was.
    bool Find(const QString& path, ImageInformation& info, bool& read) const;
    void Keep(const QString& path, const ImageInformation& info, bool read);

    qsizetype Size() const { return m_images.size(); }

  private:
    struct Entry {
        ImageInformation info;
        bool read = false;
    };
    QHash<QString, Entry> m_images;
    bool m_inCharge = false;
};
