#pragma once
// A power cut as the disk would be left by it: what was written to a file since its last flush is
// gone, and so is every change of a folder's names (a rename, a new file) since that folder's last
// flush. It follows the flushes of a process and, at the cut, puts on disk what would survive.
#include <sys/types.h>

#include <compare>
#include <map>
#include <string>
#include <vector>

namespace fr::walk {

class TPowerCut {
public:
    // Everything under `root` as it stands now is taken as on the disk. `foldersFlush`: false
    // models a platform that never flushes a folder (the renames of a process never reach the
    // disk, as under Wine).
    void Start(const std::string& root, bool foldersFlush);
    // A flush of this file or folder is about to be made, and will succeed.
    void Flushing(const std::string& path);
    // Leaves on disk under the root only what a power cut now would leave.
    void Cut() const;

private:
    struct TFileId {
        dev_t Dev = 0;
        ino_t Ino = 0;
        auto operator<=>(const TFileId&) const = default;
    };
    void TakeFolder(const std::string& folder, TFileId id);
    void TakeFile(const std::string& path, TFileId id);
    // Keeps the file open, so that its number is not given to another file while it is followed.
    void Pin(const std::string& path, TFileId id);

    std::string FRoot;
    bool FFoldersFlush = true;
    std::map<TFileId, std::map<std::string, TFileId>> FNames;  // a folder's names, as last flushed
    std::map<TFileId, std::string> FContent;                   // a file's bytes, as last flushed
    std::map<TFileId, int> FPinned;
};

}  // namespace fr::walk
