#pragma once
// A folder of the test's own under the system's temporary folder, removed with all it holds.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fr::test {

struct TempFolder {
    std::filesystem::path path = [] {
        static std::atomic<int> counter{0};
        static const unsigned run = std::random_device{}();
        auto p = std::filesystem::temp_directory_path() /
                 ("fr_test_" + std::to_string(run) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(p);
        return p;
    }();
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code e;
        std::filesystem::remove_all(path, e);
    }
    // As the driver takes a folder: with a delimiter at its end.
    std::u16string text() const { return path.u16string() + u"/"; }
    void write(const std::filesystem::path& relative, const std::string& bytes) const {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << bytes;
    }
};

}  // namespace fr::test
