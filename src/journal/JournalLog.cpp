/*
 * Turns a journal file into payloads and keeps it for appending. replay walks the bytes frame by
 * frame. It collects payloads, records damaged stretches that have a good frame after them, and
 * counts a torn tail that has none. It returns the end of the last good frame. Read and Replay
 * only look. Open keeps the file for Append, cuts a torn tail, and makes a missing log through
 * Compact. Compact writes a new file beside the log and renames it over the log. FFrames and FSize
 * follow the good frames and their bytes.
 */
#include "journal/JournalLog.h"

#include "automation/Text.h"

namespace fr::journal {

namespace {
// The next offset from `from` at which a frame checks, or npos.
size_t nextFrame(std::string_view bytes, size_t from) {
    // Each occurrence of the magic is checked in full, so magic bytes inside a payload that do not
    // check are passed over.
    for (size_t at = bytes.find("FRM3", from); at != std::string_view::npos; at = bytes.find("FRM3", at + 1))
        if (CheckFrame(bytes.substr(at))) return at;
    return std::string_view::npos;
}

// Replays the bytes of a log; the offset after its last good frame.
size_t replay(std::string_view bytes, TRecovery& r, std::vector<std::string>& payloads) {
    r.Header = ReadFileHeader(bytes);
    // A newer format replays nothing and returns 0.
    if (r.NewerFormat()) return 0;
    size_t pos = std::min(bytes.size(), kFileHeaderSize);
    // A damaged header counts as damage of the first min(size, 16) bytes, and frames after it are
    // still replayed.
    if (r.Header.State == TFileHeader::TState::Damaged) r.Damage.push_back({0, pos});
    size_t goodEnd = pos;
    while (pos < bytes.size()) {
        if (const size_t n = CheckFrame(bytes.substr(pos))) {
            payloads.emplace_back(FramePayload(bytes.substr(pos, n)));
            ++r.Frames;
            pos += n;
            goodEnd = pos;
            continue;
        }
        // The search starts one past pos so the offset that just failed is not found again.
        const size_t next = nextFrame(bytes, pos + 1);
        if (next == std::string_view::npos) {
            // Nothing later checks, so the rest is torn. Example: good frames end at 80 in a
            // 100-byte log, giving TornTail 20 and goodEnd 80.
            r.TornTail = bytes.size() - pos;
            break;
        }
        r.Damage.push_back({pos, next - pos});
        pos = next;
    }
    return goodEnd;
}
}  // namespace

std::string PathText(const std::u16string& fileName) { return utf16ToUtf8(fileName); }

TJournalLog::TJournalLog(std::u16string fileName, TJournalFiles& files) : FPath(std::move(fileName)), FFiles(files) {}

TRecovery TJournalLog::Read(const std::u16string& fileName, std::vector<std::string>& payloads, TJournalFiles& files) {
    TRecovery r;
    const std::unique_ptr<TJournalFile> file = files.OpenExisting(fileName, TAccess::Read);
    if (!file) {
        r.Missing = true;
        // A missing log is reported as the current format, so the caller does not take it for a
        // newer one or a damaged one.
        r.Header.State = TFileHeader::TState::Known;
        r.Header.Format = kJournalFormat;
        return r;
    }
    replay(file->ReadAll(), r, payloads);
    return r;
}

TRecovery TJournalLog::Replay(std::string_view bytes, std::vector<std::string>& payloads) {
    TRecovery r;
    replay(bytes, r, payloads);
    return r;
}

TRecovery TJournalLog::Open(std::vector<std::string>& payloads) {
    // State is cleared first, so an Open that throws or finds a newer format leaves the log not
    // open.
    FFile.reset();
    FFrames = FSize = 0;
    TRecovery r;
    std::unique_ptr<TJournalFile> file = FFiles.OpenExisting(FPath, TAccess::Append);
    if (!file) {
        r.Missing = r.Created = true;
        // Compact with no payloads writes a header-only log durably and opens it, leaving FFrames
        // 0 and FSize 16.
        Compact({});
        r.Header = ReadFileHeader(FileHeaderBytes());
        return r;
    }
    const std::string bytes = file->ReadAll();
    const size_t goodEnd = replay(bytes, r, payloads);
    if (r.NewerFormat()) return r;
    // Only the torn tail is cut, so the next append follows the last good frame. Damage earlier in
    // the file stays in place.
    if (r.TornTail) file->Truncate(goodEnd);
    FFile = std::move(file);
    FFrames = r.Frames;
    FSize = goodEnd;
    return r;
}

void TJournalLog::Append(std::string_view payload) {
    if (!FFile) throw EJournalError("the journal \"" + PathText(FPath) + "\" is not open");
    const std::string frame = FrameBytes(payload);
    FFile->Append(frame);
    // The counters include appended frames that are not yet flushed.
    FSize += frame.size();
    ++FFrames;
}

void TJournalLog::Flush() {
    if (!FFile) throw EJournalError("the journal \"" + PathText(FPath) + "\" is not open");
    FFile->Flush();
}

void TJournalLog::Compact(const std::vector<std::string>& live) {
    std::string bytes = FileHeaderBytes();
    for (const std::string& p : live) bytes += FrameBytes(p);
    const std::u16string fresh = NewFilePath();
    {
        // The scope closes the new file before FFile is reset and the rename happens.
        const std::unique_ptr<TJournalFile> out = FFiles.Create(fresh);
        out->Append(bytes);
        out->Flush();
    }
    // Closed first: Windows renames over no open file of ours.
    FFile.reset();
    try {
        FFiles.Replace(fresh, FPath);
    } catch (...) {
        // A failed rename leaves the old log at FPath. It is reopened so this object stays usable,
        // and then the error propagates.
        FFile = FFiles.OpenExisting(FPath, TAccess::Append);
        throw;
    }
    FFile = FFiles.OpenExisting(FPath, TAccess::Append);
    if (!FFile) throw EJournalError("the journal \"" + PathText(FPath) + "\" is gone after its compaction");
    FFrames = live.size();
    FSize = bytes.size();
}

void TJournalLog::CopyAside(const std::u16string& to) {
    const std::unique_ptr<TJournalFile> from = FFiles.OpenExisting(FPath, TAccess::Read);
    const std::unique_ptr<TJournalFile> out = FFiles.Create(to);
    // With no log, `to` is still created, empty and flushed.
    if (from) out->Append(from->ReadAll());
    out->Flush();
}

}  // namespace fr::journal
