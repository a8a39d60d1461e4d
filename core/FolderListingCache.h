#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Folder listings kept for the length of one run, so that looking for a file
// under a name that differs only in case, or for a file that is not there,
// lists its folder once, not once per look. A tool that looks for many files
// in a few folders (the image and side files of every exhibit) makes one of
// these on its own thread for the run; while it lives, FileSystem on that
// thread answers from it: ResolvePath from the listing of the path's folder,
// FileExists from the listing and from its own earlier answers about
// absolute paths.
//
// What it gives is what a fresh look gives, as long as no file of a folder it
// has listed is created, renamed or deleted during its life: a run that
// changes none of the folders it looks in can use one. Only folders named by
// an absolute path are kept (a relative one depends on the working folder).
// A folder that cannot be listed (missing, unreadable, not a folder) holds no
// names, as a fresh listing of it would.
//
// One is active per thread at a time: one made while another is active on
// the same thread leaves that one in charge, and so its listings.
class FolderListingCache
{
  public:
    // One folder as it was listed.
    struct Listing {
        // The folder's path names something (QFileInfo::exists).
        bool exists = false;
        // Per case-folded name, the first entry in code order that bears it.
        QHash<QString, QString> firstByFoldedName;
    };

    // FileExists answers kept; beyond this many all are dropped and keeping
    // starts afresh.
    static constexpr qsizetype kMaxFiles = 1 << 16;

    FolderListingCache();
    ~FolderListingCache();
    FolderListingCache(const FolderListingCache&) = delete;
    FolderListingCache& operator=(const FolderListingCache&) = delete;

    // The one in charge on this thread, or nullptr.
    static FolderListingCache* Active();

    // The folder's listing, made at the first ask (valid until the next
    // call); nullptr for a folder not named by an absolute path.
    const Listing* Folder(const QString& folder);

    // The entry of the folder whose name equals name ignoring case, the
    // first in code order when several do; "" when none does.
    QString CaseVariant(const QString& folder, const QString& name);

    // An earlier FileExists answer for the path, as spelt.
    std::optional<bool> KnownFile(const QString& path) const;
    void KeepFile(const QString& path, bool exists);

    // How many folders were asked about (listed, or found missing): each
    // once however often.
    qsizetype ListedFolders() const { return m_folders.size(); }

  private:
    static Listing list(const QString& folder);

    QHash<QString, Listing> m_folders;
    QHash<QString, bool> m_files;
    bool m_inCharge = false;
};
