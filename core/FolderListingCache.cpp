#include "core/FolderListingCache.h"

#include <QDir>
#include <QFileInfo>

namespace
{
thread_local FolderListingCache* t_active = nullptr;
} // namespace

FolderListingCache::FolderListingCache()
{
    if (!t_active) {
        t_active = this;
        m_inCharge = true;
    }
}

FolderListingCache::~FolderListingCache()
{
    if (m_inCharge)
        t_active = nullptr;
}

FolderListingCache* FolderListingCache::Active()
{
    return t_active;
}

FolderListingCache::Listing FolderListingCache::list(const QString& folder)
{
    Listing listing;
    listing.exists = QFileInfo::exists(folder);
    // The same entries FileSystem looks through without a cache.
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    listing.firstByFoldedName.reserve(entries.size());
    for (const QString& entry : entries) {
        // Two names are equal ignoring case exactly when their case-folded
        // forms are equal.
        const QString folded = entry.toCaseFolded();
        auto it = listing.firstByFoldedName.find(folded);
        if (it == listing.firstByFoldedName.end())
            listing.firstByFoldedName.insert(folded, entry);
        else if (entry < it.value())
            it.value() = entry;
    }
    return listing;
}

const FolderListingCache::Listing* FolderListingCache::Folder(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return nullptr;
    auto it = m_folders.constFind(folder);
    if (it == m_folders.cend())
        it = m_folders.insert(folder, list(folder));
    return &it.value();
}

QString FolderListingCache::CaseVariant(const QString& folder, const QString& name)
{
    const QString folded = name.toCaseFolded();
    if (const Listing* listing = Folder(folder))
        return listing->firstByFoldedName.value(folded);
    return list(folder).firstByFoldedName.value(folded);
}

std::optional<bool> FolderListingCache::KnownFile(const QString& path) const
{
    const auto it = m_files.constFind(path);
    if (it == m_files.cend())
        return std::nullopt;
    return it.value();
}

void FolderListingCache::KeepFile(const QString& path, bool exists)
{
    if (m_files.size() >= kMaxFiles)
        m_files.clear();
    m_files.insert(path, exists);
}
