/*
 * Models what a power cut leaves on disk under one root. Start takes every folder's regular-file
 * names and every file's bytes as already durable. Flushing, called before each flush that will
 * succeed, updates the durable copy of one file or, when folders flush, of one folder's names. Cut
 * then rewrites the tree to that durable state. Files and folders are keyed by device and inode,
 * so a renamed file is still tracked. Start must run before Flushing or Cut.
 */
#include "PowerCut.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fr::walk {

namespace fs = std::filesystem;

namespace {
// lstat judges a symlink itself rather than its target, so TakeFolder never treats a link as a
// regular file.
bool statOf(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

void TPowerCut::Pin(const std::string& path, TFileId id) {
    // The first successful open for an id is kept. If the open fails, for example on a symlink
    // under O_NOFOLLOW, the id stays unpinned and a later call tries again.
    if (FPinned.count(id)) return;
    // Never closed: the struck process ends at the cut.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) FPinned[id] = fd;
}

void TPowerCut::TakeFile(const std::string& path, TFileId id) {
    Pin(path, id);
    FContent[id] = bytesOf(path);
}

void TPowerCut::TakeFolder(const std::string& folder, TFileId id) {
    std::map<std::string, TFileId>& names = FNames[id];
    names.clear();
    std::error_code ec;
    // If the folder cannot be read, the error lands in ec and the folder is left with no names,
    // because they were already cleared.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        struct stat st {};
        if (!statOf(e.path().string(), st) || !S_ISREG(st.st_mode)) continue;
        const TFileId file{st.st_dev, st.st_ino};
        // The name points to the inode, so a file renamed after this flush is still found under
        // the old name.
        names[e.path().filename().string()] = file;
        Pin(e.path().string(), file);
    }
}

void TPowerCut::Start(const std::string& root, bool foldersFlush) {
    FRoot = root;
    FFoldersFlush = foldersFlush;
    std::error_code ec;
    std::vector<fs::path> folders{root};
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_directory()) folders.push_back(e.path());
    for (const fs::path& folder : folders) {
        struct stat st {};
        if (!statOf(folder.string(), st)) continue;
        TakeFolder(folder.string(), {st.st_dev, st.st_ino});
        // Only Start stores the bytes of every file; after this, a file's bytes change only
        // through TakeFile.
        for (const auto& [name, file] : FNames[{st.st_dev, st.st_ino}]) FContent[file] = bytesOf((folder / name).string());
    }
}

void TPowerCut::Flushing(const std::string& path) {
    struct stat st {};
    if (!statOf(path, st)) return;
    if (S_ISDIR(st.st_mode)) {
        // With unflushed folders, each folder keeps the names it had at Start, whatever is renamed
        // later.
        if (FFoldersFlush) TakeFolder(path, {st.st_dev, st.st_ino});
    } else if (S_ISREG(st.st_mode)) {
        TakeFile(path, {st.st_dev, st.st_ino});
    }
}

void TPowerCut::Cut() const {
    std::error_code ec;
    std::vector<fs::path> folders{FRoot};
    for (const auto& e : fs::recursive_directory_iterator(FRoot, ec))
        if (e.is_directory()) folders.push_back(e.path());
    for (const fs::path& folder : folders) {
        struct stat st {};
        if (!statOf(folder.string(), st)) continue;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (!e.is_directory()) fs::remove(e.path(), ec);
        // A folder made since the start whose names were never flushed comes back empty.
        const auto names = FNames.find({st.st_dev, st.st_ino});
        if (names == FNames.end()) continue;
        for (const auto& [name, file] : names->second) {
            // A file never flushed keeps its name and loses its bytes.
            const auto content = FContent.find(file);
            // Example: money-journal.log.new is flushed and then renamed over money-journal.log,
            // but the folder is never flushed. The folder's stored names still say log.new, so
            // log.new comes back with its flushed bytes and log comes back with the old log's
            // bytes. The old log's inode stays pinned, so it cannot be reused. A name whose file
            // was never flushed comes back empty.
            std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
            if (content != FContent.end()) out << content->second;
        }
    }
}

}  // namespace fr::walk
