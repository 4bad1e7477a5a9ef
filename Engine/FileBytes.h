#pragma once
// Whole files in and out, without exceptions. Reads open plain files only;
// saves (character files, quest state) replace the earlier file only once
// the new one is whole on disk and reads back as written, so a failed or cut
// write never costs the old save.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

namespace GAME {

// A system call of a read that failed: which, on what, and its error.
struct FailedRead {
    std::string call;  // "stat", "open", "fstat" or "read"; empty when no call failed
    std::string path;
    int code = 0;
    // "read \"path\": Input/output error"
    std::string Text() const;
};

// The file's bytes into bytes; empty when it was read whole, else why not
// (the system's reason, "it is a folder", "it is not a plain file", or "it is
// larger than N bytes" past maxSize). Only a plain file is opened: a FIFO or
// a device is refused from its type alone, so no open can block or act on
// it. A read error never throws. When a system call failed, failure (when
// given) names it; a file that is not there fails its "stat" with ENOENT
// (or ENOTDIR, below a file).
std::string LoadFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxSize,
                     FailedRead* failure = nullptr);
// The reads of this process whose system call failed for another reason
// than the file's absence (ENOENT, ENOTDIR) since the last call, the first few of
// them: a caller that hands a folder to a reader of its own learns whether
// a file it did not read was missing or could not be read.
std::vector<FailedRead> TakeFailedReads();

// The user's own folder of this game's state: $XDG_STATE_HOME/game-host
// (when absolute), else $HOME/.local/state/game-host; empty for neither.
std::string StateFolder();
// Makes StateFolder()/sub (sub may be empty) with the folders above it,
// this user's alone (made by the superuser: given the owner of the folder
// above them), and checks that it is a folder of this user's that no other
// user may write; its path in folder, or false with why in error.
bool MakeStateFolder(const std::string& sub, std::string& folder, std::string* error = nullptr);
// Run by the superuser, a file made in the state folder is given that
// folder's owner; false with why in error when it cannot be.
bool GiveStateOwner(const std::string& path, std::string* error = nullptr);

// What a file beside a save is that a game of this user never makes (a
// link, a folder, not a plain file, another user's file), as a line's
// words; empty for a plain file of this user's (or, for the superuser, of
// the folder's owner): what another user could plant there is never taken.
std::string ForeignFile(const struct stat& file, const struct stat& folder);

// The path in its plain form: "//" taken as "/", "." parts and a trailing
// "/" dropped ("q/", "q//" and "q/." are "q"); ".." is kept, as a link may
// lead anywhere. The root stays "/", an empty path ".".
std::string PlainPath(const std::string& path);

// Where a save of path lands: path itself, or the file its symbolic links
// lead to (a relative link from the link's folder), so a save writes
// through a link instead of replacing it.
struct SaveTarget {
    std::string path;     // the file a save replaces; empty when error is set
    bool viaLink = false;  // path was reached through a link
    bool exists = false;   // something (of any type) is at path
    std::string error;     // links that go round or too deep, or a call that failed (not for a missing file)
    FailedRead failure;    // that call, when one failed
};
SaveTarget FindSaveTarget(const std::string& path);

// Writes the bytes to a new temporary file beside target ("<target>.tmp<pid>.<n>"),
// with the mode and owner of the file at target when there is one, syncs it
// and reads it back; the temporary path in temp. On any failure the
// temporary file is removed, error says what failed and why, and the result
// is false. Nothing at target changes.
bool WriteTempFile(const std::string& target, const uint8_t* data, size_t size, std::string& temp,
                   std::string* error = nullptr);
// Renames a temporary file of WriteTempFile over target. On failure target
// is as it was and the temporary file is removed, unless keepOnFailure (the
// caller says where it is left). The rename is durable once the caller's
// SyncFolder of target succeeds.
bool CommitFile(const std::string& temp, const std::string& target, std::string* error = nullptr,
                bool keepOnFailure = false);
// Removes a temporary file or folder this process made and did not commit.
void DiscardTemp(const std::string& temp);

// The whole save of one file: through its links, stale temporary files of
// earlier saves of it removed, a temporary file written, synced and read
// back, then renamed over the target and its folder synced. On any failure
// before the rename the file is left as it was, no temporary file is left,
// error (when given) says what failed and why, and the result is false; when
// only the folder's sync fails, the new file is in place but the result is
// false all the same: a crash may yet undo it.
bool SaveFile(const std::string& path, const uint8_t* data, size_t size, std::string* error = nullptr);

inline bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    return SaveFile(path, bytes.data(), bytes.size(), error);
}

// A new empty folder beside folder ("<folder>.tmp<pid>.<n>") to build a set
// of files in, open to this user alone while it is built; empty with error
// set when it cannot be made.
std::string MakeTempFolder(const std::string& folder, std::string* error = nullptr);
// Puts the folder built in folder's place in one step (the two are swapped
// where the file system can, else renamed one after the other), with the
// earlier folder's mode and owner (a first one: the mode a new folder gets;
// made by the superuser, the owner of the folder above), the files in it
// given that owner too when the superuser runs it. Afterwards the earlier folder, when there was one, lies at built's name
// (hadEarlier), to be removed or swapped back. On failure nothing has moved.
// The renames are durable once the caller's SyncFolder of folder succeeds.
bool CommitFolder(const std::string& built, const std::string& folder, bool& hadEarlier,
                  std::string* error = nullptr);

// Makes the renames in path's folder durable: false, with why in error, when
// the folder's sync fails with a real error (a file system that cannot sync
// a folder at all, EINVAL or ENOTSUP, is no failure).
bool SyncFolder(const std::string& path, std::string* error = nullptr);

// Takes the operating system's exclusive lock of the saves of path (a file
// or folder, through its links) for the rest of this process, or until
// ReleaseSaveLocks: one writer at a time, and the lock goes with the process
// however it ends. The lock goes with the save itself, whatever name leads
// to it: an flock of ".<name>.lock" beside it in its own folder, opened
// without following a link and taken only when it is a plain file of this
// user's, plus an flock of a file keyed by the save's folder identity
// (device and inode) and file name in the user's own state folder
// (StateFolder()/locks), which no other user can take or remove, so that a
// lock file removed while a game plays lets no second game in.
// False, with why in error and a way on, when another game holds it or it
// cannot be had; a lock file this call made is then removed again. A read
// of the save's place that failed (its links, its folder) is in failure.
bool LockSaves(const std::string& path, std::string* error = nullptr, FailedRead* failure = nullptr);
// Before each save: whether the locks LockSaves took of path's saves still
// hold it. The folder at path's name must be the one locked (not one put in
// its place or moved there since); a lock file removed while the game
// plays, beside the save or in the state folder, is made and taken again.
// False, with why in error, when the folder is not the one locked or a lock
// removed cannot be had again (another game took it meanwhile).
bool HoldSaveLocksAgain(const std::string& path, std::string* error = nullptr);
// Gives up every lock LockSaves took and removes the lock files beside the
// saves that are still as a game makes them (empty: a file of the user's
// with something in it is never removed), and its locks in the state folder,
// with those there no process holds (left by killed games).
void ReleaseSaveLocks();

// The temporary files and folders beside path left by saves of it that did
// not finish (killed or crashed midway): "<name>.tmp<pid>.<n>". Where this
// process holds the lock of path's saves, every one it did not make; else
// those of a pid that runs no more, or of this process but not made by it.
// A folder that cannot be listed gives none, and failure (when given) names
// the call.
std::vector<std::string> FindStaleTemps(const std::string& path, FailedRead* failure = nullptr);
// Removes them; how many went.
int RemoveStaleTemps(const std::string& path);
// Whether path is a plain file under one name only (no link, no device, no
// second name of another file), as a save's temporary file is.
bool IsLoneFile(const std::string& path);

}  // namespace GAME
