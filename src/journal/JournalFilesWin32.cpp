#include <windows.h>

#include "journal/JournalFiles.h"

namespace fr::journal {

namespace {
const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

[[noreturn]] void raise(const char* what, const std::u16string& path) {
    const DWORD code = GetLastError();
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text, nullptr);
    throw EJournalError(std::string(what) + " \"" + PathText(path) + "\": " + std::to_string(code) + " " + text);
}

class THandle {
public:
    explicit THandle(HANDLE h) : FH(h) {}
    ~THandle() {
        if (FH != INVALID_HANDLE_VALUE) CloseHandle(FH);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE get() const { return FH; }

private:
    HANDLE FH;
};

class TWin32File final : public TJournalFile {
public:
    TWin32File(HANDLE h, std::u16string path) : FH(h), FPath(std::move(path)) {}

    std::string ReadAll() override {
        std::string bytes;
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(FH.get(), zero, nullptr, FILE_BEGIN)) raise("cannot read", FPath);
        char buf[65536];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(FH.get(), buf, sizeof buf, &n, nullptr)) raise("cannot read", FPath);
            if (n == 0) return bytes;
            bytes.append(buf, n);
        }
    }
    void Append(std::string_view bytes) override {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(FH.get(), zero, nullptr, FILE_END)) raise("cannot write", FPath);
        while (!bytes.empty()) {
            DWORD n = 0;
            if (!WriteFile(FH.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) raise("cannot write", FPath);
            bytes.remove_prefix(n);
        }
    }
    void Truncate(uint64_t size) override {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        if (!SetFilePointerEx(FH.get(), at, nullptr, FILE_BEGIN) || !SetEndOfFile(FH.get())) raise("cannot cut", FPath);
    }
    void Flush() override {
        if (!FlushFileBuffers(FH.get())) raise("cannot flush", FPath);
    }

private:
    THandle FH;
    std::u16string FPath;
};

HANDLE openHandle(const std::u16string& path, DWORD disposition, TAccess access) {
    // Everything shared: a reader (fr-doctor, an antivirus) never blocks the driver, and the
    // register's lock, not the file, keeps writers apart (a journal read again in the same process
    // while one holds it open opens beside it).
    const bool read = access == TAccess::Read;
    return CreateFileW(w(path), read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

class TWin32Files final : public TJournalFiles {
public:
    std::unique_ptr<TJournalFile> OpenExisting(const std::u16string& path, TAccess access) override {
        const HANDLE h = openHandle(path, OPEN_EXISTING, access);
        if (h == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
            return nullptr;
        if (h == INVALID_HANDLE_VALUE) raise("cannot open", path);
        auto file = std::make_unique<TWin32File>(h, path);
        // A file whose deletion is pending (another program holds it so) goes when the last handle
        // closes: what is read or appended there is lost, so it is not there to be opened.
        FILE_STANDARD_INFO info{};
        if (GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) && info.DeletePending) {
            SetLastError(ERROR_ACCESS_DENIED);
            raise("cannot open (its deletion is pending)", path);
        }
        return file;
    }
    std::unique_ptr<TJournalFile> Create(const std::u16string& path) override {
        HANDLE h = openHandle(path, CREATE_NEW, TAccess::Append);
        if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS && DeleteFileW(w(path)))
            h = openHandle(path, CREATE_NEW, TAccess::Append);
        if (h == INVALID_HANDLE_VALUE) raise("cannot create", path);
        return std::make_unique<TWin32File>(h, path);
    }
    void Replace(const std::u16string& from, const std::u16string& to) override {
        // Write-through: the call returns once the move is on the disk, as far as the file system
        // honours the flag (there is no folder flush to ask for).
        if (!MoveFileExW(w(from), w(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            raise("cannot rename", from);
    }
};
}  // namespace

TJournalFiles& SystemJournalFiles() {
    static TWin32Files files;
    return files;
}

}  // namespace fr::journal
