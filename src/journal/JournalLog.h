#pragma once
// An append-only log of checked frames: the journal's storage. Appending is cheap (no flush of its
// own); Flush puts every frame appended so far on the disk; reading is recovery: frames are
// replayed up to the first that does not check, a torn tail is dropped, and damage with good
// frames after it is reported, the good frames kept. Compaction writes the live payloads to a new
// file and renames it over the log. The payloads are opaque: what they mean is the caller's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "journal/JournalFiles.h"
#include "journal/JournalFrame.h"

namespace fr::journal {

// What reading a log found.
struct TRecovery {
    bool Missing = false;  // there was no log
    bool Created = false;  // so an empty one was made (Open)
    // Unknown: a well-formed header of another format. Nothing was read and nothing is written:
    // the log may hold a newer version's records.
    TFileHeader Header;
    // Bytes after the last good frame in which no frame checks (a write torn or zero-filled by a
    // power cut): dropped, the next append starts where they began.
    uint64_t TornTail = 0;
    // Stretches that do not check with good frames after them (a damaged header, a damaged frame):
    // the good frames on both sides are kept. The caller sets the file aside and compacts.
    struct TDamage {
        uint64_t Offset = 0, Length = 0;
    };
    std::vector<TDamage> Damage;
    uint64_t Frames = 0;  // that checked

    bool NewerFormat() const { return Header.State == TFileHeader::TState::Unknown; }
    bool Damaged() const { return !Damage.empty(); }
};

class TJournalLog {
public:
    TJournalLog(std::u16string fileName, TJournalFiles& files = SystemJournalFiles());
    TJournalLog(const TJournalLog&) = delete;
    TJournalLog& operator=(const TJournalLog&) = delete;

    // Reads the log without changing anything (fr-cli, fr-doctor): its payloads in order.
    static TRecovery Read(const std::u16string& fileName, std::vector<std::string>& payloads,
                          TJournalFiles& files = SystemJournalFiles());
    // The same from a log's bytes read some other way (a name that is not a file of ours).
    static TRecovery Replay(std::string_view bytes, std::vector<std::string>& payloads);

    // Reads the log for appending: its payloads in order, and what recovery found. No log: an
    // empty one is made (durably, as a compaction makes one). A torn tail is cut off. A log of
    // another format is not opened (NewerFormat): Append and Compact then raise.
    // Raises EJournalError when a file operation fails.
    TRecovery Open(std::vector<std::string>& payloads);
    bool IsOpen() const { return FFile != nullptr; }

    // One frame at the end; on the disk only after the next Flush.
    void Append(std::string_view payload);
    void Flush();

    // The log replaced by one holding these payloads: written to a new file beside it, flushed,
    // renamed over the log, the rename made durable. A power cut at any point leaves the old log or
    // the new one, whole.
    void Compact(const std::vector<std::string>& live);

    // The log's bytes as they stand copied to `to`, flushed (damage kept for people to look at).
    void CopyAside(const std::u16string& to);

    const std::u16string& Path() const { return FPath; }
    std::u16string NewFilePath() const { return FPath + u".new"; }
    uint64_t Frames() const { return FFrames; }  // in the log, good ones
    uint64_t Size() const { return FSize; }      // bytes, to the last good frame

private:
    std::u16string FPath;
    TJournalFiles& FFiles;
    std::unique_ptr<TJournalFile> FFile;
    uint64_t FFrames = 0, FSize = 0;
};

}  // namespace fr::journal
