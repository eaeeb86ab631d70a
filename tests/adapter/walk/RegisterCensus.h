#pragma once
// What the register (the emulator's folder) holds, as the walk checks it: the documents on its
// paper tape, one key each ("sale 1.00", "deposit 50.00", "withdrawal 7.00", "z", "open-day",
// "annulled", or "other"), the cash in the drawer and whether a receipt is open.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fr::walk {

struct TRegisterCensus {
    std::vector<std::string> Documents;  // in tape order
    int64_t Cash = 0;                    // 1/100
    bool ReceiptOpen = false;

    int Count(const std::string& key) const;
    // How much cash the documents from `from` on moved, in 1/100.
    int64_t CashMoved(size_t from) const;
};

TRegisterCensus ReadRegister(const std::filesystem::path& emulatorFolder);

// The keys of documents, for the walk's messages: "sale 1.00 ×2, z".
std::string DocumentsText(const std::vector<std::string>& documents, size_t from = 0);

}  // namespace fr::walk
