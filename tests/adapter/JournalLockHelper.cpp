// The second process of the lock's tests (JournalLockTest.cpp):
//   replace <lock file> rename|recreate  puts another file under the lock's name, by a rename over
//                                        it or by removing it and making it again; exit 0 when done
//   sale <journals' root>                a host's sale on the register of ScriptedRegister; prints
//                                        the result code, a line, and the description
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "ScriptedRegister.h"

namespace fs = std::filesystem;
using namespace fr;
using namespace fr::test;

namespace {
int replace(const fs::path& lock, const std::string& how) {
    std::error_code e;
    if (how == "rename") {
        const fs::path other = lock.string() + ".other";
        std::ofstream(other) << "another file";
        fs::rename(other, lock, e);
        if (e) fs::remove(other);
    } else {
        fs::remove(lock, e);
        if (!e) std::ofstream(lock) << "another file";
    }
    std::printf("%s\n", e ? e.message().c_str() : "replaced");
    return e ? 1 : 0;
}

int sale(const fs::path& root) {
    DriverHost<TDriverFR> h;
    ScriptedRegister reg(*h.fake);
    h.driver->SetJournalRoot(root.u16string() + u"/");
    const int32_t code = h.call(u"PrintReceipt", saleInData(10));
    const std::string description = h.description();
    std::printf("%d\n%s\n", code, description.c_str());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "replace" && argc == 4) return replace(argv[2], argv[3]);
    if (mode == "sale" && argc == 3) return sale(argv[2]);
    std::fprintf(stderr, "usage: journal_lock_helper replace <lock file> rename|recreate | sale <journals' root>\n");
    return 2;
}
