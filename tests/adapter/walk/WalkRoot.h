#pragma once
// The walk's folder, on a RAM disk where the machine has one (the register and the journal are
// written at every step), removed with everything in it; and the work folders inside it.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "WalkTill.h"

namespace fr::walk {

class TWalkRoot {
public:
    std::filesystem::path Path = [] {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                             : fs::temp_directory_path();
        const fs::path p = base / ("fr_money_walk_" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        // Canonical: the file seam compares it with the paths the file calls name.
        return fs::canonical(p);
    }();
    TWalkFolders Work = WorkFolders("work");
    TWalkFolders WorkFolders(const std::string& name) const {
        return {Path / name / "register", Path / name / "journals", Path / name / "devices"};
    }
    TWalkRoot() = default;
    TWalkRoot(const TWalkRoot&) = delete;
    TWalkRoot& operator=(const TWalkRoot&) = delete;
    ~TWalkRoot() {
        std::error_code e;
        std::filesystem::remove_all(Path, e);
    }
};

}  // namespace fr::walk
