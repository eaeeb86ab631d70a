#pragma once
// The system's journal files with every operation counted, and one of them made to fail: what
// the journal's tests see of its cost and strike it with.
#include <map>
#include <memory>
#include <string>

#include "journal/JournalFiles.h"

namespace fr::journal::test {

enum class TOp { Open, Create, Read, Append, Truncate, Flush, Replace };

class TCountingFiles final : public TJournalFiles {
public:
    std::map<TOp, int> Calls;
    uint64_t BytesWritten = 0;
    int Made = 0;    // operations made so far
    int FailAt = 0;  // the operation (from 1) that fails instead of being made; 0: none

    // Counts an operation; raises when it is the one to fail.
    void Make(TOp op) {
        if (++Made == FailAt) throw EJournalError("struck");
        ++Calls[op];
    }
    int operator[](TOp op) const {
        const auto it = Calls.find(op);
        return it == Calls.end() ? 0 : it->second;
    }

    std::unique_ptr<TJournalFile> OpenExisting(const std::u16string& path, TAccess access) override;
    std::unique_ptr<TJournalFile> Create(const std::u16string& path) override;
    void Replace(const std::u16string& from, const std::u16string& to) override {
        Make(TOp::Replace);
        SystemJournalFiles().Replace(from, to);
    }
};

class TCountingFile final : public TJournalFile {
public:
    TCountingFile(TCountingFiles& files, std::unique_ptr<TJournalFile> file) : FFiles(files), FFile(std::move(file)) {}
    std::string ReadAll() override {
        FFiles.Make(TOp::Read);
        return FFile->ReadAll();
    }
    void Append(std::string_view bytes) override {
        FFiles.Make(TOp::Append);
        FFiles.BytesWritten += bytes.size();
        FFile->Append(bytes);
    }
    void Truncate(uint64_t size) override {
        FFiles.Make(TOp::Truncate);
        FFile->Truncate(size);
    }
    void Flush() override {
        FFiles.Make(TOp::Flush);
        FFile->Flush();
    }

private:
    TCountingFiles& FFiles;
    std::unique_ptr<TJournalFile> FFile;
};

inline std::unique_ptr<TJournalFile> TCountingFiles::OpenExisting(const std::u16string& path, TAccess access) {
    Make(TOp::Open);
    auto f = SystemJournalFiles().OpenExisting(path, access);
    return f ? std::make_unique<TCountingFile>(*this, std::move(f)) : nullptr;
}
inline std::unique_ptr<TJournalFile> TCountingFiles::Create(const std::u16string& path) {
    Make(TOp::Create);
    return std::make_unique<TCountingFile>(*this, SystemJournalFiles().Create(path));
}

}  // namespace fr::journal::test
