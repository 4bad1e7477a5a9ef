#include "Host/HostSession.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "Engine/Crc32.h"
#include "Engine/FileBytes.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/RecordDatabase.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Host/Chorus.h"
#include "Host/Words.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::u16string& text) { return GAME::LocalizationManager::ToChar(text); }

// The repository file of the quest state, and the file naming what a quest
// save wrote.
constexpr const char* kQuestFile = "quests.sav";
constexpr const char* kMarkFile = "character.mark";
// No mark this game writes comes near this.
constexpr size_t kMaxMarkSize = 64 * 1024;
// After a save failed, the module's next requests within this long are
// answered without trying again (a quest state that failed asks at once).
constexpr int kRetryMs = 1000;

// The fingerprint of a file's bytes, its size and CRC-32; "none" for no file.
std::string Fingerprint(const std::vector<uint8_t>& bytes) {
    char text[40];
    std::snprintf(text, sizeof text, "%zu %08x", bytes.size(), GAME::Crc32(bytes.data(), bytes.size()));
    return text;
}
constexpr const char* kNone = "none";

// Whether a call's error says that nothing is at its path (not there, or
// below a file): the one failure that is no failure to read.
bool Absent(int code) { return code == ENOENT || code == ENOTDIR; }

// A read of the start that failed (a call's error, not a missing file):
// the start is refused with it, never taken for an absence.
std::string Unreadable(const std::string& what, const GAME::FailedRead& failure) {
    return what + " cannot be read: " + failure.Text() +
           "; nothing is played or saved (a file that does not read is not taken for a missing one)";
}

// The fingerprint of the file at path: "none" when nothing is there, empty
// when something is there that does not read; a call that failed (not for
// a missing file) in failure, when given.
std::string FingerprintOf(const std::string& path, GAME::FailedRead* failure = nullptr) {
    GAME::FailedRead failed;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        const int code = errno;
        if (Absent(code)) return kNone;
        failed = {"lstat", path, code};
    } else {
        std::vector<uint8_t> bytes;
        if (GAME::LoadFile(path, bytes, GAME::IOStreamRead::kMaxFileSize, &failed).empty()) return Fingerprint(bytes);
    }
    if (failure) *failure = failed;
    return "";
}

// A fingerprint as Fingerprint writes it, or "none".
bool ParsePrint(const std::string& text, std::string& out) {
    unsigned long long size = 0;
    unsigned crc = 0;
    int used = 0;
    char check[40];
    if (text == kNone) {
        out = kNone;
        return true;
    }
    if (std::sscanf(text.c_str(), "%llu %8x%n", &size, &crc, &used) != 2 || size_t(used) != text.size()) return false;
    std::snprintf(check, sizeof check, "%llu %08x", size, crc);
    out = check;
    return out == text;
}

// The lines of text, each ended by '\n'; false when its last line is cut.
bool SplitLines(const std::string& text, std::vector<std::string>& lines) {
    lines.clear();
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

// character.mark: what one quest save wrote in its folder. It names the
// character file saved with the quest state and the one that save replaced
// (their fingerprints, or "none"), then every other file of the folder:
//   character <size> <crc> | character none
//   replaces <size> <crc> | replaces none
//   file <name> <size> <crc>   (one a file)
struct Mark {
    std::string character;
    std::string replaces;
    std::map<std::string, std::string> files;  // name -> fingerprint

    std::string Text() const {
        std::string text = "character " + character + "\nreplaces " + replaces + "\n";
        for (const auto& [name, print] : files) text += "file " + name + " " + print + "\n";
        return text;
    }
    // Whole, in the form Text writes, or false.
    bool Parse(const std::string& text) {
        std::vector<std::string> lines;
        if (!SplitLines(text, lines) || lines.size() < 2 || lines[0].rfind("character ", 0) != 0 ||
            lines[1].rfind("replaces ", 0) != 0 || !ParsePrint(lines[0].substr(10), character) ||
            !ParsePrint(lines[1].substr(9), replaces))
            return false;
        files.clear();
        for (size_t i = 2; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const size_t space = line.find(' ', 5);
            if (line.rfind("file ", 0) != 0 || space == std::string::npos) return false;
            const std::string name = line.substr(5, space - 5);
            std::string fingerprint;
            if (name.empty() || name == "." || name == ".." || name == kMarkFile ||
                name.find('/') != std::string::npos || !ParsePrint(line.substr(space + 1), fingerprint) ||
                fingerprint == kNone || !files.emplace(name, fingerprint).second)
                return false;
        }
        return true;
    }
};

// The names in folder, sorted: false with the failed call in failure (a
// folder that is not there has none, and is no failure).
bool ListNames(const std::string& folder, std::vector<std::string>& names, GAME::FailedRead& failure) {
    names.clear();
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        const int code = errno;
        if (Absent(code)) return true;
        failure = {"opendir", folder, code};
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            if (const int code = errno; code != 0) failure = {"readdir", folder, code};
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return failure.call.empty();
}

// Why the folder is not one a quest save may replace; empty when it is
// empty or missing (mark.character stays empty) or holds exactly a quest
// state this game wrote: a mark that reads whole and names every other file
// there, each a plain file as it was written. A file the mark names that is
// not there is no reason: that quest starts afresh. A call that fails (not
// for a missing file) is in failure, and the mark is empty.
std::string ReadQuestFolder(const std::string& folder, Mark& mark, GAME::FailedRead& failure) {
    mark = Mark();
    failure = {};
    const std::string unread = "cannot be read";
    std::vector<std::string> others;
    if (!ListNames(folder, others, failure)) return unread;
    const auto marked = std::find(others.begin(), others.end(), kMarkFile);
    if (marked == others.end()) return others.empty() ? std::string() : "holds " + others.front() + " and no " + kMarkFile;
    others.erase(marked);
    // A plain file, under one name or more (a hard-link copy of the folder
    // shares the files, which a save, writing a new folder, leaves alone).
    const auto plain = [&failure](const std::string& path) {
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
        const int code = errno;
        failure = {"lstat", path, code};
        return false;
    };
    const std::string markPath = folder + "/" + kMarkFile;
    std::vector<uint8_t> bytes;
    const bool markPlain = plain(markPath);
    if (!failure.call.empty()) return unread;
    if (!markPlain || !GAME::LoadFile(markPath, bytes, kMaxMarkSize, &failure).empty() ||
        !mark.Parse(std::string(bytes.begin(), bytes.end()))) {
        mark = Mark();
        if (!failure.call.empty()) return unread;
        return std::string("holds a ") + kMarkFile + " that is not one a quest save writes";
    }
    for (const std::string& name : others) {
        const std::string path = folder + "/" + name;
        auto named = mark.files.find(name);
        std::string why;
        if (named == mark.files.end()) {
            why = "holds " + name + ", which its " + kMarkFile + " does not name";
        } else if (!plain(path)) {
            why = failure.call.empty() ? "holds " + name + ", which is not a plain file" : unread;
        } else if (FingerprintOf(path, &failure) != named->second) {
            why = failure.call.empty() ? "holds " + name + ", which is not as the quest save wrote it" : unread;
        }
        if (!why.empty()) {
            mark = Mark();
            return why;
        }
    }
    return {};
}

// Whether the folder lies on another mount than the folder above it (by
// the mount's id where the system gives it, else by the device): a rename
// cannot swap it. A call that fails is in failure.
bool IsMountPoint(const std::string& folder, GAME::FailedRead& failure) {
    const std::string above = (fs::path(folder).has_parent_path() ? fs::path(folder).parent_path() : fs::path("."))
                                  .string();
    struct statx inner, outer;
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &inner) != 0) {
        const int code = errno;
        failure = {"statx", folder, code};
        return false;
    }
    if (::statx(AT_FDCWD, above.c_str(), 0, STATX_MNT_ID, &outer) != 0) {
        const int code = errno;
        failure = {"statx", above, code};
        return false;
    }
    if (inner.stx_mask & outer.stx_mask & STATX_MNT_ID) return inner.stx_mnt_id != outer.stx_mnt_id;
    return inner.stx_dev_major != outer.stx_dev_major || inner.stx_dev_minor != outer.stx_dev_minor;
}

// What stat says of path: 1 a folder, 0 something else, -1 nothing there
// (or below a file); -2 when the call failed otherwise (in failure).
int FolderAt(const std::string& path, GAME::FailedRead& failure) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 1 : 0;
    const int code = errno;
    if (Absent(code)) return -1;
    failure = {"stat", path, code};
    return -2;
}

// Why a save could not make or replace a file in this folder; empty when it
// can: the folder exists, is a folder and takes new files. A call that
// fails is in failure.
std::string FolderProblem(const fs::path& folder, GAME::FailedRead& failure) {
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    const int at = FolderAt(place.string(), failure);
    if (at == -2) return "cannot be read";
    if (at == -1) {
        // Below a file, or below folders that are not there.
        for (fs::path above = place.parent_path(); !above.empty(); above = above.parent_path()) {
            const int type = FolderAt(above.string(), failure);
            if (type == -2) return "cannot be read";
            if (type == -1) continue;
            if (type == 0) return above.string() + " is not a folder";
            break;
        }
        return "its folder " + place.string() + " does not exist";
    }
    if (at == 0) return place.string() + " is not a folder";
    if (::access(place.c_str(), W_OK | X_OK) != 0) return "its folder " + place.string() + " takes no new files";
    return {};
}

// The record of one save of a character, kept in the user's state folder
// (StateFolder()/characters) under the fingerprint of the character it
// saved: so a character file renamed, moved or copied finds the quest state
// it was saved with by what it holds, not by its name. It names the character
// saved, the one that save replaced, the character file it was saved in and
// the quest folder saved with it ("none" for none), both by absolute paths:
//   character <size> <crc>
//   replaces <size> <crc> | replaces none
//   file <the character file's path>
//   quests <the quest folder's path> | quests none
struct QuestRecord {
    std::string character;
    std::string replaces;
    std::string file;
    std::string quests;  // empty for none
    // The characters of the file's earlier saves, newest first (a bounded
    // history, kept when their records are gone): a file holding one of
    // them is an earlier save put back, not one changed by hand.
    std::vector<std::string> earlier;
    static constexpr size_t kMaxEarlier = 64;

    static std::string NameOf(const std::string& print) {
        std::string name = print;
        std::replace(name.begin(), name.end(), ' ', '-');
        return name;
    }
    // A path on one line: '\n' and '\\' escaped (a name may hold a newline).
    static std::string Escaped(const std::string& path) {
        std::string text;
        for (char c : path) text += c == '\n' ? "\\n" : c == '\\' ? "\\\\" : std::string(1, c);
        return text;
    }
    static bool Unescape(const std::string& text, std::string& path) {
        path.clear();
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\') {
                path += text[i];
            } else if (++i < text.size() && (text[i] == 'n' || text[i] == '\\')) {
                path += text[i] == 'n' ? '\n' : '\\';
            } else {
                return false;
            }
        }
        return true;
    }
    std::string Text() const {
        std::string text = "character " + character + "\nreplaces " + replaces + "\nfile " + Escaped(file) +
                           "\nquests " + (quests.empty() ? std::string(kNone) : Escaped(quests)) + "\n";
        if (!earlier.empty()) {
            text += "earlier";
            for (const std::string& print : earlier) text += " " + NameOf(print);
            text += "\n";
        }
        return text;
    }
    bool Parse(const std::string& text) {
        std::vector<std::string> lines;
        if (!SplitLines(text, lines) || (lines.size() != 4 && lines.size() != 5) ||
            lines[0].rfind("character ", 0) != 0 || lines[1].rfind("replaces ", 0) != 0 ||
            lines[2].rfind("file /", 0) != 0 || lines[3].rfind("quests ", 0) != 0 ||
            !ParsePrint(lines[0].substr(10), character) || character == kNone ||
            !ParsePrint(lines[1].substr(9), replaces) || !Unescape(lines[2].substr(5), file))
            return false;
        quests = lines[3].substr(7);
        if (quests == kNone)
            quests.clear();
        else if (!Unescape(lines[3].substr(7), quests))
            return false;
        earlier.clear();
        if (lines.size() == 5) {
            if (lines[4].rfind("earlier ", 0) != 0) return false;
            for (size_t at = 8; at <= lines[4].size();) {
                size_t end = lines[4].find(' ', at);
                if (end == std::string::npos) end = lines[4].size();
                std::string print = lines[4].substr(at, end - at), parsed;
                std::replace(print.begin(), print.end(), '-', ' ');
                if (!ParsePrint(print, parsed) || parsed == kNone || earlier.size() >= kMaxEarlier) return false;
                earlier.push_back(parsed);
                at = end + 1;
            }
        }
        return quests.empty() || quests.front() == '/';
    }
};

// The saves of a character whose records are kept: enough for a save cut
// short (its record and the one of the file it replaces) and a few backups.
constexpr int kRecordsKept = 8;
// The characters kept as read before their quests started afresh (the way
// back of a lost record), the newest.
constexpr size_t kKeptCharacters = 8;

// Removes the stale temporary files of a state folder (of any name there):
// a record's write that was killed leaves one.
void RemoveStaleStateTemps(const std::string& folder) {
    std::vector<std::string> names;
    GAME::FailedRead failure;
    if (!ListNames(folder, names, failure)) return;
    std::set<std::string> bases;
    for (const std::string& name : names)
        if (const size_t at = name.rfind(".tmp"); at != std::string::npos && at > 0) bases.insert(name.substr(0, at));
    for (const std::string& base : bases) GAME::RemoveStaleTemps(folder + "/" + base);
}

// What a dialog is about, by the part of the game that waits for its answer
// (nothing for a plain message).
std::string DialogTopic(GAME::DialogManager::InterestedParty party) {
    using Dialogs = GAME::DialogManager;
    switch (party) {
        case Dialogs::PartyConfirmTeleport: return "a teleport";
        case Dialogs::PartyMarket: return "the market";
        case Dialogs::PartyRelicCombination: return "a relic combination";
        case Dialogs::PartyTrade: return "a trade";
        case Dialogs::PartyBan: return "a ban";
        case Dialogs::PartyPersonalPortal: return "the personal portal";
        case Dialogs::PartyInvitation: return "a party invitation";
        case Dialogs::PartyEndGamePortal: return "the end-of-game portal";
        case Dialogs::PartyMessage: return "";
    }
    return "the game's part " + std::to_string(static_cast<int>(party));
}

// The folder a save's file lies in ("." for a bare name).
std::string FolderOfSave(const std::string& path) {
    const fs::path above = fs::path(path).parent_path();
    return above.empty() ? std::string(".") : above.string();
}

// Whether two paths lead to one file or folder (its device and inode),
// whatever names lead there: links, "..", another mount of it.
bool SameFile(const std::string& one, const std::string& other) {
    struct stat a, b;
    return ::stat(one.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Whether inner is folder itself or lies below it, once links are followed.
bool IsWithin(const std::string& inner, const std::string& folder) {
    std::error_code ec;
    const fs::path in = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    const fs::path out = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path relative = in.lexically_relative(out);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace


template <class Signature>
bool HostSession::Find(Signature*& out, const char* symbol) {
    out = module_.FindFunction<Signature>(symbol);
    if (!out && error_.empty()) error_ = std::string("the module does not export ") + symbol;
    return out != nullptr;
}

bool HostSession::Bind() {
    Find(setUI_, "_ZN4GAME10GameEngine5SetUIEPNS_15GameUIInterfaceE");
    Find(update_, "_ZN4GAME10GameEngine6UpdateEi");
    Find(conversations_, "_ZN4GAME25AmbientConversationDriver3GetEv");
    Find(updateConversations_, "_ZN4GAME25AmbientConversationDriver6UpdateEi");
    Find(fixup_, "_ZN4GAME23InterpenetrationManager24FixupCharacterCollisionsERKNS_10GameCameraE");
    Find(numNotifications_, "_ZN4GAME10GameEngine19GetNumNotificationsEv");
    Find(takeNotification_, "_ZN4GAME10GameEngine19TakeTopNotificationEv");
    Find(askForPortal_, "_ZN4GAME10GameEngine23CreateFixedItemTeleportEv");
    Find(players_, "_ZNK4GAME10GameEngine22GetPlayerManagerClientEv");
    Find(setMainPlayer_, "_ZN4GAME19PlayerManagerClient13SetMainPlayerEj");
    Find(kick_, "_ZN4GAME12PartyManager27AttemptToKickFromLocalPartyEj");
    Find(peekDialog_, "_ZNK4GAME13DialogManager13PeekTopDialogEv");
    Find(removeDialog_, "_ZN4GAME13DialogManager15RemoveTopDialogEv");
    Find(addResponse_, "_ZN4GAME13DialogManager11AddResponseERKNS0_13YesNoResponseE");
    Find(streamPlayer_, "_ZN4GAME6Player16StreamPropertiesEPNS_8IOStreamE");
    Find(basicInfo_, "_ZNK4GAME6Player21GetPlayerNetBasicInfoERNS_18PlayerNetBasicInfoE");
    Find(inviteToTrade_, "_ZN4GAME12TradeManager27HandleInitiateTradeOutboundEjb");
    Find(offerGold_, "_ZN4GAME12TradeManager27HandleSetGoldAmountOutboundEj");
    Find(confirmTrade_, "_ZN4GAME12TradeManager27HandleFinalizeTradeOutboundEv");
    Find(quests_, "_ZN4GAME15QuestRepository3GetEv");
    Find(questAt_, "_ZNK4GAME15QuestRepository10GetQuestAtEi");
    Find(saveQuests_,
         "_ZN4GAME15QuestRepository14SaveQuestStateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_b");
    Find(loadQuests_,
         "_ZN4GAME15QuestRepository14LoadQuestStateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_");
    Find(waitQuests_, "_ZN4GAME15QuestRepository8WaitDoneEv");
    Find(questFileName_,
         "_ZN4GAME15QuestRepository17MakeQuestFileNameERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_4NameE");
    Find(lastQuestFailure_, "_ZNK4GAME15QuestRepository18GetLastSaveFailureB5cxx11Ev");
    return error_.empty();
}

bool HostSession::Refuse(std::string error) {
    error_ = std::move(error);
    return false;
}

void HostSession::DestroyPlayer() {
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    objects.DestroyObjectEx(objects.GetObject(playerId_), "Host/HostSession", __LINE__);
    objects.DestroyPendingObjects(-1);
    playerId_ = 0;
}

bool HostSession::CheckSavePlaces() {
    const GAME::SaveTarget character = GAME::FindSaveTarget(characterFile_);
    characterTarget_ = character.path;
    if (!characterFile_.empty()) {
        const std::string file = "the character file " + characterFile_;
        // Every save keeps a record there: a state folder it could not write
        // is refused now, as a read-only save is, not at each save.
        std::string records, why;
        if (!GAME::MakeStateFolder("characters", records, &why))
            return Refuse(file + " is not played: " + why + "; every file is left as it is");
        // kept/ too, where it is: a save no longer this game's keeps the
        // progress there, and could keep nothing in a folder it cannot write.
        if (struct stat kept; ::lstat((GAME::StateFolder() + "/kept").c_str(), &kept) == 0 &&
                              !GAME::MakeStateFolder("kept", records, &why))
            return Refuse(file + " is not played: " + why + "; every file is left as it is");
        if (!character.failure.call.empty()) return Refuse(Unreadable(file, character.failure));
        if (!character.error.empty()) return Refuse(file + " cannot be used: " + character.error);
        // A link that leads nowhere is not a first start: the character it
        // led to may be on a drive not there now, and a new one saved there
        // would take its place.
        if (character.viaLink && !character.exists)
            return Refuse(file + " is a link to " + character.path +
                          ", which does not exist; nothing is played or saved");
        struct stat info;
        bool plain = false;
        if (::stat(character.path.c_str(), &info) == 0) {
            plain = S_ISREG(info.st_mode);
        } else if (const int code = errno; !Absent(code)) {
            return Refuse(Unreadable(file, {"stat", character.path, code}));
        }
        // Its permissions are the user's word, whoever runs the host.
        if (plain && ((info.st_mode & 0222) == 0 || ::access(character.path.c_str(), W_OK) != 0))
            return Refuse(file + " is read-only, so it could not be saved; the file is left as it is");
        GAME::FailedRead failure;
        if (std::string why = FolderProblem(fs::path(character.path).parent_path(), failure); !failure.call.empty())
            return Refuse(Unreadable(file, failure));
        else if (!why.empty())
            return Refuse(file + " could not be saved: " + why);
    }
    if (!questFolder_.empty()) {
        const GAME::SaveTarget target = GAME::FindSaveTarget(questFolder_);
        questTarget_ = target.path;
        const std::string folder = "the quest folder " + questFolder_;
        const std::string leftAlone = "; it is left as it is";
        if (!target.failure.call.empty()) return Refuse(Unreadable(folder, target.failure));
        if (!target.error.empty()) return Refuse(folder + " cannot be used: " + target.error);
        if (target.viaLink && !target.exists)
            return Refuse(folder + " is a link to " + target.path + ", which does not exist");
        // A save puts a new folder in its place by its name in the folder above.
        const std::string name = fs::path(target.path).filename().string();
        if (name.empty() || name == "." || name == "..")
            return Refuse(folder + " names no folder by a name of its own, so a save could not replace it" +
                          leftAlone);
        if (!characterFile_.empty() && IsWithin(character.path, target.path))
            return Refuse(folder + " holds the character file " + characterFile_ +
                          ", which a quest save would take away with the folder" + leftAlone);
        GAME::FailedRead failure;
        if (target.exists) {
            struct stat info;
            if (::stat(target.path.c_str(), &info) != 0) {
                const int code = errno;
                if (!Absent(code)) return Refuse(Unreadable(folder, {"stat", target.path, code}));
                return Refuse(folder + " is not a folder" + leftAlone);
            }
            if (!S_ISDIR(info.st_mode)) return Refuse(folder + " is not a folder" + leftAlone);
            const bool mounted = IsMountPoint(target.path, failure);
            if (!failure.call.empty()) return Refuse(Unreadable(folder, failure));
            if (mounted)
                return Refuse(folder + " is a mount point (on another file system than the folder above it), "
                                       "which a save could not replace" +
                              leftAlone);
            if ((info.st_mode & 0222) == 0 || ::access(target.path.c_str(), W_OK) != 0)
                return Refuse(folder + " is read-only, so it could not be saved" + leftAlone);
            // A save replaces the whole folder: anything but the game's own would go.
            Mark mark;
            const std::string why = ReadQuestFolder(target.path, mark, failure);
            if (!failure.call.empty()) return Refuse(Unreadable(folder, failure));
            if (!why.empty())
                return Refuse(folder + " " + why + "; a quest save replaces the whole folder, so it must be "
                                                   "empty or hold only a quest state this game wrote" +
                              leftAlone);
            questMark_ = {mark.character, mark.replaces, mark.files};
        }
        // The folder is made, with any folder above it, at the first save.
        fs::path above = fs::path(target.path).parent_path();
        while (!above.empty() && FolderAt(above.string(), failure) == -1) above = above.parent_path();
        if (!failure.call.empty()) return Refuse(Unreadable(folder, failure));
        const std::string why = FolderProblem(above, failure);
        if (!failure.call.empty()) return Refuse(Unreadable(folder, failure));
        if (!why.empty()) return Refuse(folder + " could not be saved: " + why);
    }
    return true;
}

bool HostSession::LockSavePlaces(bool makeFolders) {
    for (const std::string* place : {&characterFile_, &questFolder_}) {
        bool& locked = placeLocked_[place == &characterFile_ ? 0 : 1];
        if (place->empty() || locked) continue;
        const std::string what = place == &characterFile_ ? "the character file " : "the quest folder ";
        const GAME::SaveTarget target = GAME::FindSaveTarget(*place);
        if (!target.failure.call.empty()) return Refuse(Unreadable(what + *place, target.failure));
        // What names no file of its own, or lies in no folder yet, is refused
        // by the start's checks first; a quest folder's folders are made
        // for it once they pass.
        const std::string name = fs::path(target.path).filename().string();
        if (!target.error.empty() || name.empty() || name == "." || name == "..") continue;
        const fs::path above = fs::path(target.path).parent_path();
        GAME::FailedRead failure;
        const int at = FolderAt(above.empty() ? "." : above.string(), failure);
        if (at == -2) return Refuse(Unreadable(what + *place, failure));
        if (at != 1) {
            if (!makeFolders || place != &questFolder_) continue;
            std::vector<fs::path> missing;
            for (fs::path up = above; !up.empty() && FolderAt(up.string(), failure) == -1; up = up.parent_path())
                missing.push_back(up);
            for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
                if (::mkdir(it->c_str(), 0777) != 0) {
                    const int code = errno;
                    return Refuse(what + *place + " could not be saved: its folder " + it->string() +
                                  " cannot be made: " + std::strerror(code));
                }
                madeFolders_.push_back(it->string());
                // Made by the superuser in a user's folder, it is the user's
                // (else the user would be locked out of the save for good).
                struct stat up;
                const fs::path parent = it->parent_path();
                if (::geteuid() == 0 && ::stat(parent.empty() ? "." : parent.c_str(), &up) == 0 &&
                    up.st_uid != 0 && ::chown(it->c_str(), up.st_uid, up.st_gid) != 0) {
                    const int code = errno;
                    return Refuse(what + *place + " could not be saved: its folder " + it->string() +
                                  " cannot be given the owner of the folder above it: " + std::strerror(code));
                }
            }
        }
        std::string why;
        locked_ = true;
        if (!GAME::LockSaves(*place, &why, &failure)) {
            if (!failure.call.empty()) return Refuse(Unreadable(what + *place, failure));
            return Refuse(what + *place + " is not played: " + why + "; every file is left as it is");
        }
        locked = true;
    }
    return true;
}

bool HostSession::ReadCharacter() {
    characterBytes_.clear();
    characterWhy_.clear();
    played_ = kNone;
    questRecord_.clear();
    recordFile_.clear();
    recordFound_ = false;
    editedFrom_.clear();
    const std::string& read = characterFile_.empty() ? startCharacterFile_ : characterFile_;
    if (read.empty()) return true;
    GAME::FailedRead failure;
    const std::string why = GAME::LoadFile(read, characterBytes_, GAME::IOStreamRead::kMaxFileSize, &failure);
    if (why.empty()) {
        played_ = Fingerprint(characterBytes_);
    } else if (failure.call == "stat" && Absent(failure.code)) {
        played_ = kNone;  // a first start
    } else if (!failure.call.empty()) {
        return Refuse(Unreadable("the character file " + read, failure));
    } else {
        played_.clear();  // refused as damaged once the player is made
        characterWhy_ = why;
    }
    if (characterFile_.empty() || played_.empty() || played_ == kNone) return true;
    return ReadQuestRecord();
}

bool HostSession::ReadQuestRecord() {
    // Which quest folder this character was saved with, found by what it
    // holds: the record of the save that wrote it, in the user's state folder.
    recordFound_ = false;
    recordFile_.clear();
    std::string folder, why;
    if (!GAME::MakeStateFolder("characters", folder, &why))
        return Refuse("the character file " + characterFile_ + " is not played: " + why +
                      "; every file is left as it is");
    const std::string path = folder + "/" + QuestRecord::NameOf(played_);
    recordPath_ = path;
    // What is not a plain file of the user's is never taken for a record: it
    // could name a folder of another's.
    struct stat recordInfo {}, folderInfo {};
    if (::lstat(path.c_str(), &recordInfo) == 0 && ::stat(folder.c_str(), &folderInfo) == 0)
        if (const std::string what = GAME::ForeignFile(recordInfo, folderInfo); !what.empty())
            return Refuse("the record " + path + " of the character file " + characterFile_ + " is " + what +
                          ", which no game of yours makes; remove it to go on; every file is left as it is");
    std::vector<uint8_t> bytes;
    GAME::FailedRead failure;
    const std::string record = GAME::LoadFile(path, bytes, kMaxMarkSize, &failure);
    if (failure.call == "stat" && Absent(failure.code)) {
        FindLastSave(folder);
        return true;
    }
    if (!failure.call.empty())
        return Refuse(Unreadable("the record " + path + " of the character file " + characterFile_, failure));
    QuestRecord saved;
    if (!record.empty() || !saved.Parse(std::string(bytes.begin(), bytes.end())) || saved.character != played_)
        return Refuse("the character file " + characterFile_ + " has a record " + path +
                      " that is not one this game writes; remove it to go on (the character then plays as one "
                      "whose quest state is not known); every file is left as it is");
    recordFound_ = true;
    recordFile_ = saved.file;
    questRecord_ = saved.quests;
    return true;
}

void HostSession::FindLastSave(const std::string& folder) {
    // No save wrote this character: when its file was saved before, it was
    // changed since (by hand, or by another program), and the last save of
    // that file (its newest record, the user's own) tells its quest folder.
    editedFrom_.clear();
    earlierSave_ = false;
    const std::string file = GAME::PlainPath(fs::absolute(characterTarget_).string());
    std::vector<std::string> names;
    GAME::FailedRead failure;
    struct stat folderInfo;
    if (!ListNames(folder, names, failure) || ::stat(folder.c_str(), &folderInfo) != 0) return;
    struct timespec newest {};
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info;
        std::vector<uint8_t> bytes;
        QuestRecord record;
        if (::lstat(path.c_str(), &info) != 0 || !GAME::ForeignFile(info, folderInfo).empty() ||
            !GAME::LoadFile(path, bytes, kMaxMarkSize).empty() ||
            !record.Parse(std::string(bytes.begin(), bytes.end())) || record.file != file ||
            name != QuestRecord::NameOf(record.character))
            continue;
        if (!editedFrom_.empty() && (info.st_mtim.tv_sec < newest.tv_sec ||
                                     (info.st_mtim.tv_sec == newest.tv_sec && info.st_mtim.tv_nsec <= newest.tv_nsec)))
            continue;
        newest = info.st_mtim;
        editedFrom_ = record.character;
        recordFile_ = record.file;
        questRecord_ = record.quests;
        earlierSave_ = std::find(record.earlier.begin(), record.earlier.end(), played_) != record.earlier.end();
    }
    recordFound_ = !editedFrom_.empty();
    // An earlier save of the file put back, whose record is gone: which
    // quest state it went with is not known (the later saves' is not its own).
    if (earlierSave_) {
        editedFrom_.clear();
        recordFile_.clear();
        questRecord_.clear();
        recordFound_ = false;
    }
}

std::string HostSession::CopyOf() const {
    // The file the record names, when it is another file than the one played
    // and still holds the same character: the one played is its copy.
    if (recordFile_.empty()) return {};
    struct stat recorded, played;
    if (::stat(recordFile_.c_str(), &recorded) != 0 || ::stat(characterTarget_.c_str(), &played) != 0) return {};
    if (recorded.st_dev == played.st_dev && recorded.st_ino == played.st_ino) return {};
    return FingerprintOf(recordFile_) == played_ ? recordFile_ : std::string();
}

bool HostSession::HoldsOwnState(const std::string& folder, const std::string& character) const {
    Mark mark;
    GAME::FailedRead failure;
    return ReadQuestFolder(folder, mark, failure).empty() && mark.character == character;
}

std::string HostSession::Forgotten(const std::string& reason) const {
    const std::string copyOf = CopyOf();
    std::string way;
    if (!copyOf.empty())
        // Played with that folder, the copy would take it from the original.
        way = "it is a copy of " + copyOf + ", which goes with that quest state: play " + copyOf +
              " with it, or copy " + questRecord_ + " to a folder of its own (cp -r " + questRecord_ + " NEW) and " +
              "play it with --quest-save NEW";
    else if (HoldsOwnState(questRecord_, editedFrom_.empty() ? played_ : editedFrom_))
        way = "play it with --quest-save " + questRecord_;
    else if (const std::string later = LaterSaveIn(questRecord_); !later.empty())
        // A backup put back: its quest state went with the saves after it.
        way = questRecord_ + " now holds the quest state of a later save of " + later +
              " (this file is an earlier save of it, put back): play the character file of that save with it";
    else
        way = questRecord_ + " no longer holds it (moved or removed): play it with --quest-save and the folder "
              "where that quest state is now";
    return "the character file " + characterFile_ +
           (editedFrom_.empty() ? "" : ", changed since its last save (not by this game),") +
           " was saved with its quest state in " + questRecord_ +
           ", which this run does not read (" + reason + "): played so, its quests would start afresh and pay again; " +
           way + ", or give --quests-afresh to start its quests afresh on purpose (they pay again; " + questRecord_ +
           " is left as it is); every file is left as it is";
}

std::string HostSession::LaterSaveIn(const std::string& folder) const {
    // The folder's quest state, saved with a character whose record names
    // the same file as the one played was saved in: a later save of it.
    Mark mark;
    GAME::FailedRead failure;
    std::string records, why;
    if (!ReadQuestFolder(folder, mark, failure).empty() || mark.character.empty() || mark.character == kNone ||
        recordFile_.empty() || !GAME::MakeStateFolder("characters", records, &why))
        return {};
    const std::string path = records + "/" + QuestRecord::NameOf(mark.character);
    std::vector<uint8_t> bytes;
    QuestRecord record;
    if (!GAME::IsLoneFile(path) || !GAME::LoadFile(path, bytes, kMaxMarkSize).empty() ||
        !record.Parse(std::string(bytes.begin(), bytes.end())) || record.file != recordFile_)
        return {};
    return record.file;
}

bool HostSession::QuestStatePaired(const std::string& how) {
    if (!how.empty()) Chorus::Say(prefix_, how);
    if (questsAfresh_) {
        warnings_.push_back("the quest state in " + questFolder_ + " saved with the character file " + characterFile_ +
                            " is not read (--quests-afresh): its quests start afresh and pay again, and the next "
                            "save replaces it");
        return true;
    }
    readQuests_ = true;
    return true;
}

namespace {

// The character file a quest state was saved with, as a line names it.
std::string SavedWith(const std::string& print) {
    unsigned long long size = 0;
    unsigned crc = 0;
    if (std::sscanf(print.c_str(), "%llu %8x", &size, &crc) != 2) return "no character file";
    char text[80];
    std::snprintf(text, sizeof text, "a character file of %llu bytes (CRC-32 %08x)", size, crc);
    return text;
}

}  // namespace

bool HostSession::PairQuestState() {
    readQuests_ = false;
    if (questFolder_.empty()) return PairWithoutQuestFolder();
    if (characterFile_.empty()) return PairWithoutCharacterFile();
    if (played_.empty()) return true;  // not a file that reads: the character's read refuses it
    const QuestMark& mark = questMark_;  // whole, or empty: the start's check passed
    if (mark.character.empty()) return PairWithNoQuestState();
    if (mark.character == played_ && played_ != kNone) return PairOwnQuestState();
    if (!editedFrom_.empty() && mark.character == editedFrom_) {
        // The file changed since the save that wrote this quest state.
        warnings_.push_back("the character file " + characterFile_ + " is not as its last save left it (changed "
                            "since, not by this game): it plays with the quest state in " + questFolder_ +
                            " saved with that save");
        return QuestStatePaired({});
    }
    if (mark.replaces == played_) {
        const int finished = FinishSaveCutShort();
        if (finished >= 0) return finished > 0;
        const int undone = UndoSaveCutShort();
        if (undone >= 0) return undone > 0;
    }
    return Unpaired();
}

bool HostSession::PairWithoutQuestFolder() {
    if (!questRecord_.empty() && !questsAfresh_) return Refuse(Forgotten("no --quest-save is given"));
    if (characterFile_.empty() || played_.empty() || played_ == kNone) {
        if (questsAfresh_)
            warnings_.push_back("--quests-afresh: no quest folder is given (--quest-save), so no quest state is read "
                                "or saved; the quests start afresh");
        return true;
    }
    if (!questRecord_.empty()) {
        warnings_.push_back("the quest state in " + questRecord_ + " saved with the character file " +
                            characterFile_ + " is not read (--quests-afresh): its quests start afresh and pay again; " +
                            questRecord_ + " is left as it is");
        return true;
    }
    if (recordFound_) {
        // Saved before with no quest state: its quests pay again each play,
        // which is said, with the way to keep them from now on.
        warnings_.push_back((questsAfresh_ ? "--quests-afresh: " : "") + std::string("the character file ") +
                            characterFile_ +
                            " was saved with no quest state, and none is read or saved: its quests start afresh and "
                            "pay again; give --quest-save and a new folder to keep them from now on");
        return true;
    }
    return PairUnknownQuestState();
}

bool HostSession::PairUnknownQuestState() {
    // A character saved before whose record is lost (another machine, a
    // state folder cleared): whether it had a quest state cannot be told.
    // It plays, said so, and the character as read is kept, a way back.
    std::string kept, why;
    if (!KeepCharacter(kept, why)) return Refuse(why);
    warnings_.push_back("no record of the save of the character file " + characterFile_ + " is found (" +
                        recordPath_ + "), so the quest state it was saved with, if any, is not known: its quests "
                        "start afresh" + (questsAfresh_ ? " (--quests-afresh)" : "") +
                        " and, if it had one, pay again; the character as read is kept in " + kept +
                        ": to go back, copy it over " + characterFile_ + " and play it with --quest-save and the "
                        "folder it was saved with");
    return true;
}

bool HostSession::KeepCharacter(std::string& kept, std::string& why) {
    std::string folder;
    if (!GAME::MakeStateFolder("kept", folder, &why)) {
        why = "the character file " + characterFile_ + " is not played: " + why + "; every file is left as it is";
        return false;
    }
    kept = folder + "/" + QuestRecord::NameOf(played_) + ".chr";
    if (FingerprintOf(kept) == played_) return true;
    KeepNewestCharacters(folder);
    // The bytes the start read, which are the character played.
    if (!GAME::SaveFile(kept, characterBytes_, &why) || !GAME::GiveStateOwner(kept, &why)) {
        why = "the character file " + characterFile_ + " is not played: it could not be kept in " + kept + " (" +
              why + ") before its quests start afresh; every file is left as it is";
        return false;
    }
    return true;
}

void HostSession::KeepNewestCharacters(const std::string& folder) const {
    // Room for the one kept now: the oldest beyond the last few go, and
    // what a kept copy's write that was killed left.
    RemoveStaleStateTemps(folder);
    std::vector<std::string> names;
    GAME::FailedRead failure;
    if (!ListNames(folder, names, failure)) return;
    std::vector<std::pair<struct timespec, std::string>> kept;
    for (const std::string& name : names) {
        struct stat info;
        const std::string path = folder + "/" + name;
        if (name.ends_with(".chr") && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            kept.push_back({info.st_mtim, path});
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec > b.first.tv_sec : a.first.tv_nsec > b.first.tv_nsec;
    });
    // A game's progress kept goes with its quest state.
    for (size_t i = kKeptCharacters - 1; i < kept.size(); ++i) {
        std::error_code ec;
        ::unlink(kept[i].second.c_str());
        fs::remove_all(kept[i].second.substr(0, kept[i].second.size() - 4) + ".quests", ec);
    }
}

bool HostSession::PairWithoutCharacterFile() {
    const QuestMark& mark = questMark_;
    if (mark.character.empty()) return true;
    // Saved by a run without a character file, it goes with no character:
    // every such run plays a new one.
    if (mark.character == kNone) {
        warnings_.push_back("the quest state in " + questFolder_ + " is not read: it is read only with the character "
                            "file it was saved with (--character); the quests start afresh, and the next save "
                            "replaces it");
        return true;
    }
    return Refuse("the quest folder " + questFolder_ + " holds the quest state saved with " +
                  SavedWith(mark.character) + ", and no character file is played (--character); it is left as it "
                  "is: play it with the character file it was saved with (--character), or give another "
                  "--quest-save folder (a new one) to play a new character");
}

bool HostSession::PairOwnQuestState() {
    // A copy of a character file played with the original's quest folder
    // would take that quest state from the original.
    if (const std::string copyOf = CopyOf();
        !copyOf.empty() && !questRecord_.empty() && SameFile(questTarget_, questRecord_))
        return Refuse("the character file " + characterFile_ + " is a copy of " + copyOf +
                      ", which was saved with the quest state in " + questFolder_ +
                      "; a quest state goes with one character file, and a save of the copy with it would take it "
                      "from " + copyOf + ": play " + copyOf + " with it, or copy " + questFolder_ +
                      " to a folder of its own (cp -r " + questFolder_ + " NEW) and play the copy with --quest-save "
                      "NEW; every file is left as it is");
    return QuestStatePaired({});
}

int HostSession::FindEarlierState(std::string& found, QuestMark& earlier, GAME::FailedRead& failure) {
    // The earlier quest state, beside the folder under a temporary name,
    // whose mark names the character file as it is: where a save cut short
    // (or failed twice) left it.
    for (const std::string& temp : GAME::FindStaleTemps(questTarget_, &failure)) {
        struct stat info;
        if (::lstat(temp.c_str(), &info) != 0) {
            const int code = errno;
            failure = {"lstat", temp, code};
            return -1;
        }
        Mark mark;
        const bool whole = S_ISDIR(info.st_mode) && ReadQuestFolder(temp, mark, failure).empty();
        if (!failure.call.empty()) return -1;
        if (whole && !mark.character.empty() && mark.character == played_ && played_ != kNone) {
            found = temp;
            earlier = {mark.character, mark.replaces, mark.files};
            return 1;
        }
    }
    return failure.call.empty() ? 0 : -1;
}

bool HostSession::Synced(const std::string& done) {
    // A save cut short is finished or undone at the start: made only once the disk has it.
    std::string why;
    if (GAME::SyncFolder(questTarget_, &why) && GAME::SyncFolder(characterTarget_, &why)) return true;
    return Refuse(done + ", but " + why + ": a crash may yet undo it; nothing is played: start again");
}

bool HostSession::PutBack(const QuestMark& earlier) {
    // Put back, the earlier quest state is the one the start goes on with.
    const std::string undone = "the save cut short is undone: the quest state saved with the character file " +
                               characterFile_ + " is back in " + questFolder_;
    questMark_ = earlier;
    return Synced(undone) && QuestStatePaired(undone);
}

bool HostSession::PairWithNoQuestState() {
    const std::string folderText = "the quest folder " + questFolder_;
    // A folder swap done by two renames, cut between them: no folder at its
    // name, the earlier one beside it.
    struct stat info;
    bool missing = false;
    if (::lstat(questTarget_.c_str(), &info) != 0) {
        const int code = errno;
        if (!Absent(code)) return Refuse(Unreadable(folderText, {"lstat", questTarget_, code}));
        missing = true;
    }
    GAME::FailedRead failure;
    std::string earlierFolder;
    QuestMark earlier;
    const int found = missing ? FindEarlierState(earlierFolder, earlier, failure) : 0;
    if (found < 0) return Refuse(Unreadable(folderText, failure));
    if (found > 0 && ::rename(earlierFolder.c_str(), questTarget_.c_str()) == 0) return PutBack(earlier);
    if (played_ != kNone && !questRecord_.empty() && !questsAfresh_)
        // Saved with a quest state this run does not give it: its quests would pay again.
        return Refuse(Forgotten(missing ? folderText + " does not exist" : folderText + " holds no quest state"));
    if (played_ != kNone && !recordFound_) return PairUnknownQuestState();
    if (missing && played_ != kNone)
        // A saved character and a quest folder that is not there: a name
        // mistyped, or another folder than it was saved with.
        warnings_.push_back("the quest folder " + questFolder_ + " does not exist: the quests of the character in " +
                            characterFile_ + " start afresh" +
                            (questsAfresh_ ? " (--quests-afresh)"
                                           : " (a quest state saved with it in another folder is not read)"));
    return true;
}

int HostSession::FinishSaveCutShort() {
    // The quest state of the last save was swapped in, its character file
    // not renamed over the one it replaces: that file, whole and read back
    // before the swap, is put in place now.
    GAME::FailedRead failure;
    const std::string file = "the character file " + characterFile_;
    for (const std::string& temp : GAME::FindStaleTemps(characterTarget_, &failure)) {
        struct stat info;
        if (::lstat(temp.c_str(), &info) != 0) {
            const int code = errno;
            return Refuse(Unreadable(file, {"lstat", temp, code}));
        }
        if (!S_ISREG(info.st_mode) || info.st_nlink != 1) continue;
        const std::string print = FingerprintOf(temp, &failure);
        if (!failure.call.empty()) return Refuse(Unreadable(file, failure));
        if (print != questMark_.character || !GAME::CommitFile(temp, characterTarget_)) continue;
        const std::string finished = "the save cut short is finished: the character file " + characterFile_ +
                                     " now holds the character saved with the quest state in " + questFolder_;
        return Synced(finished) && ReadCharacter() && QuestStatePaired(finished);
    }
    if (!failure.call.empty()) return Refuse(Unreadable(file, failure));
    return -1;
}

int HostSession::UndoSaveCutShort() {
    // The earlier quest state, saved with the character file as it is, goes back.
    GAME::FailedRead failure;
    std::string earlierFolder;
    QuestMark earlier;
    bool swapped = false;
    const int found = FindEarlierState(earlierFolder, earlier, failure);
    if (found < 0) return Refuse(Unreadable("the quest folder " + questFolder_, failure));
    if (found > 0 && GAME::CommitFolder(earlierFolder, questTarget_, swapped)) return PutBack(earlier);
    return -1;
}

bool HostSession::Unpaired() {
    // The character file changed since that save (a backup put back, or
    // another character's file): the quest state is not this character's.
    // Said once the character is read: a damaged file is refused as such.
    // The way on never touches that quest state: it is another save's.
    const std::string afresh = "; it is left as it is: play the character file it was saved with, or give "
                               "--quests-afresh with another --quest-save folder (a new one) to start the quests of "
                               "this character afresh (they pay again)";
    if (questMark_.character == kNone)
        // Saved by a run without a character file: it goes with no character.
        unpaired_ = "the quest folder " + questFolder_ + " holds a quest state saved with no character file "
                    "(--character), which goes with no character and is not read with the character file " +
                    characterFile_ + "; it is left as it is: play it without --character, or give --quests-afresh "
                    "with another --quest-save folder (a new one) to start the quests of this character afresh "
                    "(they pay again)";
    else
        unpaired_ = "the quest folder " + questFolder_ + " holds the quest state saved with " +
                    SavedWith(questMark_.character) + ", not with the character file " + characterFile_ +
                    (played_ == kNone ? " (which is not there)" : " as it is now") +
                    " (another character's, or an earlier or later save of it)" +
                    (played_ == kNone ? "; it is left as it is: play the character file it was saved with, or give "
                                        "another --quest-save folder (a new one) to play a new character"
                                      : afresh);
    return played_ != kNone || Refuse(unpaired_);
}

bool HostSession::Start() {
    // One host at a time plays a character file and its quest folder: the
    // second is refused before it reads, finishes or touches anything.
    warnings_.clear();
    if (!LockSavePlaces(false)) return false;
    // Nothing is made for a run whose saves could not be written.
    if (!CheckSavePlaces() || !LockSavePlaces(true) || !ReadCharacter() || !PairQuestState()) return false;
    setUI_(&Game(), &ui_);
    // The character files live beside the one played.
    if (!characterFile_.empty()) {
        fs::path folder = fs::path(characterFile_).parent_path();
        GAME::gEngine->GetFileSystem().SetListingFolder(folder.empty() ? "." : folder.string());
    }
    // The host's own player from its record, as loading a character makes it.
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    const GAME::LoadTable* record = GAME::ObjectManager::GetRecords().Find(kPlayerRecord);
    if (!record || record->IsEmpty()) {
        const std::string file = GAME::ObjectManager::GetRecords().FindFile(kPlayerRecord);
        std::vector<uint8_t> bytes;
        return Refuse(std::string("the player record ") + kPlayerRecord +
                      (record ? " is empty"
                       : file.empty()
                           ? " is missing"
                           : " cannot be read: " + GAME::LoadFile(file, bytes, GAME::RecordDatabase::kMaxRecordSize)));
    }
    GAME::Object* made = objects.CreateObjectFromFile<GAME::Object>(kPlayerRecord);
    const GAME::RTTI_ClassInfo* playerClass = GAME::Object::classInfo.FindClass("Player");
    if (!made || !playerClass || !made->GetClassInfo().IsA(*playerClass)) {
        if (made) objects.DestroyObjectEx(made, "Host/HostSession", __LINE__);
        return Refuse(std::string("the player record ") + kPlayerRecord + " makes no player");
    }
    auto* player = static_cast<GAME::Player*>(made);
    playerId_ = player->GetObjectId();
    // A peer's player is named after its machine, so every list shows whose it is.
    if (!peer_.empty()) player->SetPlayerName(u"Hero " + GAME::LocalizationManager::ToWChar(peer_));
    const std::string& read = characterFile_.empty() ? startCharacterFile_ : characterFile_;
    if (!read.empty() && played_ == kNone) {
        // A first start: the file is made at the first save (when it is the one played).
        std::fprintf(stderr, "%swarning: no character file %s; a new character plays\n", prefix_.c_str(),
                     read.c_str());
    } else if (!read.empty()) {
        // The bag and the equipment are read into the player controller,
        // which the user's player has from now on.
        player->SetIsControllingCharacter(true);
        // Only a file read whole is played: a damaged one would be half-read,
        // played and saved over, and its character lost for good. Its bytes
        // are those the start read once, fingerprint and all.
        std::string why = characterWhy_;
        if (why.empty()) {
            GAME::IOStreamRead stream(std::move(characterBytes_), GAME::IOStream::kState);
            if (!(stream.IsUsable() && streamPlayer_(player, &stream) && stream.AtEnd()))
                why = stream.GetError().empty() ? "bytes follow the character's end" : stream.GetError();
        }
        characterBytes_.clear();
        if (!why.empty()) {
            DestroyPlayer();
            return Refuse("cannot read the character file " + read + ": " + why + "; the file is left as it is");
        }
        Chorus::Say(prefix_, "character read from " + read);
    }
    if (!unpaired_.empty()) {
        DestroyPlayer();
        return Refuse(unpaired_);
    }
    for (const std::string& warning : warnings_) std::fprintf(stderr, "%swarning: %s\n", prefix_.c_str(), warning.c_str());
    warnings_.clear();
    setMainPlayer_(players_(&Game()), playerId_);
    const std::string name = Utf8(player->GetPlayerName());
    Chorus::Say(prefix_, "playing as " + (name.empty() ? "" : name + " (") + "player " + std::to_string(playerId_) +
                             (name.empty() ? "" : ")"));
    // What the saves go to from now on, as locked and read.
    characterFolderId_ = IdentityOf(FolderOfSave(characterTarget_));
    characterId_ = IdentityOf(characterTarget_);
    questFolderId_ = IdentityOf(FolderOfSave(questTarget_));
    questId_ = IdentityOf(questTarget_);
    return true;
}

bool HostSession::ReadQuestState() {
    if (!readQuests_) return true;
    GAME::QuestRepository* repository = quests_();
    const size_t badBefore = repository->GetBadQuests().size();
    const std::string& place = questTarget_;
    // The repository reads the files itself: one of them that failed to
    // read (not one missing) would start its quest afresh and pay again.
    GAME::TakeFailedReads();
    loadQuests_(repository, place, kQuestFile);
    for (const GAME::FailedRead& failed : GAME::TakeFailedReads())
        if (failed.path.rfind(place + "/", 0) == 0)
            return Refuse(Unreadable("the quest state in " + questFolder_, failed));
    const std::vector<GAME::Name>& bad = repository->GetBadQuests();
    // A quest is known by its file's key (lower case, '\\' for '/'): named by the world's quest file.
    auto key = [](std::string path) {
        for (char& c : path) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    };
    const GAME::World& world = *GAME::gEngine->GetWorld();
    for (size_t i = badBefore; i < bad.size(); ++i) {
        std::string name = "(unknown)";
        for (int q = 0; q < repository->GetNumQuests(); ++q) {
            const GAME::Quest* quest = questAt_(repository, q);
            if (!quest || quest->GetHandle() != bad[i]) continue;
            name = quest->GetFilePath();
            for (int f = 0; f < world.GetNumQuestFiles(); ++f)
                if (key(world.GetQuestFile(f)) == quest->GetFilePath()) name = world.GetQuestFile(f);
        }
        // One line for the repository file, not one for each quest it takes along.
        if (!repository->GetRepositoryFailure().empty()) continue;
        std::fprintf(stderr, "%swarning: the quest %s starts afresh: %s (in %s)\n", prefix_.c_str(), name.c_str(),
                     repository->GetBadQuestReason(bad[i]).c_str(), questFolder_.c_str());
    }
    if (!repository->GetRepositoryFailure().empty()) {
        std::fprintf(stderr, "%swarning: every quest starts afresh: the quest state's record file %s/%s is not taken "
                     "(%s)\n",
                     prefix_.c_str(), questFolder_.c_str(), kQuestFile, repository->GetRepositoryFailure().c_str());
        return true;
    }
    // The state of a quest these records lack is another game's to read
    // (records with that quest again): each save carries it over as it is.
    std::set<std::string> loaded = {kQuestFile};
    for (int q = 0; q < repository->GetNumQuests(); ++q)
        if (const GAME::Quest* quest = questAt_(repository, q)) loaded.insert(questFileName_("", quest->GetHandle()).substr(1));
    for (const auto& [name, print] : questMark_.files)
        if (!loaded.count(name) && !LetGoIfGone(name)) keptQuests_[name] = print;
    if (!keptQuests_.empty())
        Chorus::Say(prefix_, "the quest state in " + questFolder_ + " holds " + Counted(keptQuests_.size(), "quest") +
                                 " these records do not have; " + (keptQuests_.size() == 1 ? "it is" : "they are") +
                                 " kept as " + (keptQuests_.size() == 1 ? "it is" : "they are") +
                                 " for a game that has " + (keptQuests_.size() == 1 ? "it" : "them"));
    return true;
}

bool HostSession::LetGoIfGone(const std::string& name) const {
    std::error_code ec;
    const fs::path path = fs::path(questTarget_) / name;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) return false;
    std::fprintf(stderr, "%swarning: the state of %s, a quest these records lack, is gone from %s; it is let go\n",
                 prefix_.c_str(), name.c_str(), questFolder_.c_str());
    return true;
}

void HostSession::SayQuestStateRead() {
    if (!readQuests_) return;
    const GAME::QuestRepository* repository = quests_();
    const std::vector<GAME::Name>& bad = repository->GetBadQuests();
    int finished = 0, inProgress = 0;
    for (int i = 0; i < repository->GetNumQuests(); ++i) {
        const GAME::Quest* quest = questAt_(repository, i);
        if (!quest || std::find(bad.begin(), bad.end(), quest->GetHandle()) != bad.end()) continue;
        if (quest->IsComplete())
            ++finished;
        else if (quest->IsActive())
            ++inProgress;
    }
    Chorus::Say(prefix_, "quests read from " + questFolder_ + ": " + std::to_string(finished) + " finished, " +
                             std::to_string(inProgress) + " in progress");
}

bool HostSession::Fail(std::string error) {
    Failed(std::move(error));
    return false;
}

HostSession::Saved HostSession::Failed(std::string error) {
    error_ = std::move(error);
    ++failedSaves_;
    lastFailedFrame_ = frame_;
    return Saved::Failed;
}

bool HostSession::FailedJustNow() const {
    return lastFailedFrame_ >= 0 && (frame_ - lastFailedFrame_) * static_cast<int64_t>(frameMs_) < kRetryMs;
}

// What one save has made so far, handed from step to step.
struct HostSession::SaveWork {
    bool both = false;
    std::string kept;             // what a failed save keeps, as its line ends
    std::string characterFailed;  // the head of a failed save's line, by its part
    std::string questsFailed;
    std::vector<uint8_t> character;  // the character, written in memory
    GAME::SaveTarget characterPlace;
    GAME::SaveTarget questPlace;
    std::string replaced;  // the fingerprint of the character file this save replaces
    std::string builtQuests;
    std::string builtCharacter;
    bool hadEarlier = false;  // the earlier quest folder lies at builtQuests' name
    bool divert = false;      // saved in the state folder, the save's own names no longer this game's
    std::string lost;         // why its names were taken from this game while it was made
    // What this save put in place (when it is the one at the names).
    Identity savedCharacter, savedQuests;
};

HostSession::Saved HostSession::Save() {
    if (characterFile_.empty() && questFolder_.empty()) return Saved::Nothing;
    SaveWork work;
    work.both = !characterFile_.empty() && !questFolder_.empty();
    work.kept = work.both ? "; the earlier character file and quest state are kept"
                : characterFile_.empty() ? "; the earlier quest state is kept"
                                         : "; the earlier file is kept";
    work.characterFailed = "cannot save the character file " + characterFile_ + ": ";
    work.questsFailed = "cannot save the quest state in " + questFolder_ + ": ";
    if (!WriteCharacterInMemory(work)) return Saved::Failed;
    std::string lost;
    if (!keptProgress_.empty() || !StillHeld(lost)) return KeepProgress(work, lost);
    if (!BuildQuestFolder(work) || !WriteCharacterBeside(work) || !WriteSaveRecord(work) || !SwapQuestFolder(work) ||
        !RenameCharacter(work) || !SyncSave(work)) {
        if (work.lost.empty()) return Saved::Failed;
        SaveWork kept;
        kept.both = work.both;
        kept.character = std::move(work.character);
        return KeepProgress(kept, work.lost);
    }
    // What the next save must find there: what this one put there.
    characterId_ = work.savedCharacter;
    questId_ = work.savedQuests;
    // What an earlier save of this run could not finish is out of date now.
    for (const std::string& left : leftovers_) GAME::DiscardTemp(left);
    leftovers_.clear();
    return Saved::Written;
}

HostSession::Identity HostSession::IdentityOf(const std::string& path) {
    // With its birth time where the file system keeps one: an inode number
    // freed by a file another game replaced is soon given to a new file.
    struct statx info;
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_INO | STATX_BTIME, &info) != 0) return {};
    const uint64_t born = (info.stx_mask & STATX_BTIME)
                              ? uint64_t(info.stx_btime.tv_sec) * 1000000000u + info.stx_btime.tv_nsec
                              : 0;
    return {makedev(info.stx_dev_major, info.stx_dev_minor), uint64_t(info.stx_ino), born, true};
}

bool HostSession::StillHeld(std::string& why, const Identity* questsNow) {
    // The saves go by name: each name must still lead to what this game
    // locked and read (or last saved), and its locks must still be its own.
    struct Place {
        const std::string& name;
        const std::string& target;
        const Identity& folder;
        const Identity& file;
        const char* what;
    } places[] = {{characterFile_, characterTarget_, characterFolderId_, characterId_, "the character file "},
                  {questFolder_, questTarget_, questFolderId_, questsNow ? *questsNow : questId_, "the quest folder "}};
    for (const Place& place : places) {
        if (place.name.empty()) continue;
        const std::string named = place.what + place.name;
        const GAME::SaveTarget now = GAME::FindSaveTarget(place.name);
        if (now.path != place.target)
            why = named + " now leads to " + (now.path.empty() ? now.error : now.path) + ", not to " + place.target +
                  " as it did when this game started (its links were changed while it plays)";
        else if (IdentityOf(FolderOfSave(now.path)) != place.folder)
            why = "the folder " + FolderOfSave(now.path) + " of " + named +
                  " is no longer the one this game locked (replaced or moved while it plays: another game may play "
                  "it now)";
        else if (IdentityOf(now.path) != place.file)
            why = named + " is no longer the one this game " + (place.file.there ? "read or last saved" : "found absent") +
                  " (replaced, moved or removed while it plays: another game may play it now)";
        else if (std::string held; !GAME::HoldSaveLocksAgain(place.name, &held))
            why = named + ": " + held;
        if (!why.empty()) return false;
    }
    return true;
}

HostSession::Saved HostSession::KeepProgress(SaveWork& work, const std::string& lost) {
    // Nothing is saved at the names any more; what this game played is
    // kept whole in the state folder, a character file and its quest folder
    // that play as a pair (no record names them, the quest folder's mark does).
    if (!lost.empty()) lostWhy_ = lost;
    const std::string head = "cannot save " + (characterFile_.empty() ? "the quest state in " + questFolder_
                                                                         : "the character file " + characterFile_) +
                             ": " + lostWhy_ + "; nothing is saved there";
    if (characterFile_.empty()) return Failed(head);
    std::string folder, why;
    if (!GAME::MakeStateFolder("kept", folder, &why))
        return Failed(head + ", and this game's progress cannot be kept: " + why);
    if (keptProgress_.empty()) {
        keptProgress_ = folder + "/" + fs::path(characterFile_).filename().string() + "-" + std::to_string(::getpid());
        KeepNewestCharacters(folder);
    }
    const std::string keptFile = keptProgress_ + ".chr", keptQuests = keptProgress_ + ".quests";
    work.divert = true;
    work.characterPlace = GAME::FindSaveTarget(keptFile);
    work.kept = "";
    work.characterFailed = head + ", and this game's progress cannot be kept in " + keptFile + ": ";
    work.questsFailed = head + ", and this game's progress cannot be kept in " + keptQuests + ": ";
    if (!BuildQuestFolder(work, keptQuests) || !WriteCharacterBeside(work) || !SwapQuestFolder(work) ||
        !RenameCharacter(work) || !SyncSave(work))
        return Saved::Failed;
    const std::string way =
        questFolder_.empty()
            ? "; this game's progress is kept in " + keptFile + ": to go on from it, copy it to a file of its own "
              "(cp " + keptFile + " NEW.chr) and play it with --character NEW.chr"
            : "; this game's progress is kept in " + keptFile + " with its quest state in " + keptQuests +
              ": to go on from it, copy them to a file and a folder of their own (cp " + keptFile + " NEW.chr; cp -r " +
              keptQuests + " NEW) and play them with --character NEW.chr --quest-save NEW";
    return Failed(head + way);
}

bool HostSession::WriteCharacterInMemory(SaveWork& work) {
    // A save stream that fails is not a character.
    if (characterFile_.empty()) return true;
    GAME::Object* player = GAME::Singleton<GAME::ObjectManager>::Get()->GetObject(playerId_);
    if (!player) return Fail(work.characterFailed + "there is no player" + work.kept);
    GAME::IOStreamWrite stream(GAME::IOStream::kState);
    if (!streamPlayer_(player, &stream) || !stream.IsUsable())
        return Fail(work.characterFailed + "the character does not write whole" +
                    (stream.GetError().empty() ? "" : ": " + stream.GetError()) + work.kept);
    work.character = stream.GetBytes();
    work.characterPlace = GAME::FindSaveTarget(characterFile_);
    if (!work.characterPlace.error.empty()) return Fail(work.characterFailed + work.characterPlace.error + work.kept);
    return true;
}

bool HostSession::BuildQuestFolder(SaveWork& work, const std::string& place) {
    // The quest state of every quest, into a new folder beside its place,
    // with the mark of what this save writes.
    if (questFolder_.empty()) return true;
    work.questPlace = GAME::FindSaveTarget(place.empty() ? questFolder_ : place);
    const std::string& questPlace = work.questPlace.path;
    if (!work.questPlace.error.empty()) return Fail(work.questsFailed + work.questPlace.error + work.kept);
    std::string why;
    std::error_code ec;
    if (const fs::path above = fs::path(questPlace).parent_path(); !above.empty()) fs::create_directories(above, ec);
    GAME::RemoveStaleTemps(questPlace);
    work.builtQuests = GAME::MakeTempFolder(questPlace, &why);
    if (work.builtQuests.empty()) return Fail(work.questsFailed + why + work.kept);
    const std::string& built = work.builtQuests;
    GAME::QuestRepository* repository = quests_();
    for (int i = 0; i < repository->GetNumQuests(); ++i)
        if (GAME::Quest* quest = questAt_(repository, i)) quest->SetDirty(true);
    const int failures = repository->GetNumSaveFailures();
    saveQuests_(repository, built, kQuestFile, true);
    waitQuests_(repository);
    if (repository->GetNumSaveFailures() != failures) why = lastQuestFailure_(repository);
    // The quests these records lack, as they were read at the start (one
    // the user has removed since is let go).
    // (Kept elsewhere, the save leaves them where they are.)
    if (!work.divert) std::erase_if(keptQuests_, [&](const auto& kept) { return LetGoIfGone(kept.first); });
    for (const auto& [name, print] : work.divert ? std::map<std::string, std::string>() : keptQuests_) {
        if (!why.empty()) break;
        std::vector<uint8_t> bytes;
        const std::string read = GAME::LoadFile(questPlace + "/" + name, bytes, GAME::IOStreamRead::kMaxFileSize);
        if (!read.empty() || Fingerprint(bytes) != print)
            why = "the state of a quest these records lack, " + name + ", is no longer as it was read" +
                  (read.empty() ? "" : ": " + read);
        else
            GAME::SaveFile(built + "/" + name, bytes.data(), bytes.size(), &why);
    }
    Mark mark;
    mark.character = work.both ? Fingerprint(work.character) : kNone;
    mark.replaces = work.both ? FingerprintOf(work.characterPlace.path) : kNone;
    work.replaced = mark.replaces;
    if (why.empty() && mark.replaces.empty())
        why = "the character file it replaces does not read, so the save could not name it";
    for (auto it = fs::directory_iterator(built, ec); why.empty() && !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        mark.files[name] = FingerprintOf(it->path().string());
        if (mark.files[name].empty() || mark.files[name] == kNone) why = name + " does not read back";
    }
    if (why.empty() && ec) why = "the folder built does not read back: " + ec.message();
    if (why.empty()) {
        const std::string text = mark.Text();
        GAME::SaveFile(built + "/" + kMarkFile, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &why);
    }
    if (!why.empty()) {
        GAME::DiscardTemp(built);
        return Fail(work.questsFailed + why + work.kept);
    }
    return true;
}

bool HostSession::WriteCharacterBeside(SaveWork& work) {
    // The character file, written beside its place and read back.
    if (characterFile_.empty()) return true;
    std::string why;
    GAME::RemoveStaleTemps(work.characterPlace.path);
    if (!GAME::WriteTempFile(work.characterPlace.path, work.character.data(), work.character.size(),
                             work.builtCharacter, &why)) {
        if (!work.builtQuests.empty()) GAME::DiscardTemp(work.builtQuests);
        return Fail(work.characterFailed + why + work.kept);
    }
    return true;
}

bool HostSession::WriteSaveRecord(SaveWork& work) {
    // In the user's state folder, under the new character's fingerprint: the
    // quest folder it goes with (or none) and the file it is saved in, so
    // that the character, whatever its file is called or wherever it is
    // copied, finds its quest state, or is told before its quests pay again.
    // Written before the renames: a save cut short leaves both records.
    if (characterFile_.empty()) return true;
    QuestRecord record;
    record.character = Fingerprint(work.character);
    record.replaces = work.both ? work.replaced : FingerprintOf(work.characterPlace.path);
    if (record.replaces.empty()) {
        if (!work.builtQuests.empty()) GAME::DiscardTemp(work.builtQuests);
        GAME::DiscardTemp(work.builtCharacter);
        return Fail(work.characterFailed + "the character file it replaces does not read, so the save could not "
                                           "name it" + work.kept);
    }
    record.file = GAME::PlainPath(fs::absolute(work.characterPlace.path).string());
    if (work.both) record.quests = GAME::PlainPath(fs::absolute(work.questPlace.path).string());
    std::string folder, why;
    if (GAME::MakeStateFolder("characters", folder, &why)) {
        const std::string path = folder + "/" + QuestRecord::NameOf(record.character);
        // Saved again unchanged, the character keeps the save it replaced:
        // its records stay a chain from the newest back. The history goes on
        // from the record of the save replaced.
        auto recordOf = [&](const std::string& print, QuestRecord& found) {
            const std::string at = folder + "/" + QuestRecord::NameOf(print);
            std::vector<uint8_t> bytes;
            return print != kNone && GAME::IsLoneFile(at) && GAME::LoadFile(at, bytes, kMaxMarkSize).empty() &&
                   found.Parse(std::string(bytes.begin(), bytes.end())) && found.character == print &&
                   found.file == record.file;
        };
        QuestRecord earlier;
        if (record.replaces == record.character && recordOf(record.character, earlier))
            record.replaces = earlier.replaces;
        if (record.replaces != kNone) {
            record.earlier = {record.replaces};
            if (recordOf(record.replaces, earlier))
                for (const std::string& print : earlier.earlier)
                    if (record.earlier.size() < QuestRecord::kMaxEarlier) record.earlier.push_back(print);
        }
        const std::string text = record.Text();
        if (GAME::SaveFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &why) &&
            GAME::GiveStateOwner(path, &why)) {
            PruneRecords(folder, record.character);
            return true;
        }
    }
    if (!work.builtQuests.empty()) GAME::DiscardTemp(work.builtQuests);
    GAME::DiscardTemp(work.builtCharacter);
    return Fail(work.characterFailed + "its record cannot be kept: " + why + work.kept);
}

void HostSession::PruneRecords(const std::string& folder, const std::string& newest) const {
    // The records of this character file's saves, newest first, each naming
    // the one its save replaced: those past the last few go.
    std::set<std::string> seen;
    std::string print = newest;
    std::string file;
    for (int depth = 0; print != kNone && seen.insert(print).second; ++depth) {
        const std::string path = folder + "/" + QuestRecord::NameOf(print);
        std::vector<uint8_t> bytes;
        QuestRecord record;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            !GAME::LoadFile(path, bytes, kMaxMarkSize).empty() ||
            !record.Parse(std::string(bytes.begin(), bytes.end())) || record.character != print)
            break;
        // Another file's record (a copy saved apart) is that file's to keep.
        if (depth == 0) file = record.file;
        if (record.file != file) break;
        if (depth >= kRecordsKept) ::unlink(path.c_str());
        print = record.replaces;
    }
    RemoveStaleStateTemps(folder);
}

bool HostSession::SwapQuestFolder(SaveWork& work) {
    // Both whole on disk: the quest folder is swapped in (then the
    // character file renamed over the old one).
    if (work.builtQuests.empty()) return true;
    const std::string& questPlace = work.questPlace.path;
    std::string why;
    // What was put in the folder since the start would go with the earlier folder.
    Mark earlier;
    std::error_code ec;
    GAME::FailedRead failure;
    if (fs::exists(fs::symlink_status(questPlace, ec)))
        if (std::string changed = ReadQuestFolder(questPlace, earlier, failure); !changed.empty())
            why = "it now " + changed + (failure.call.empty() ? "" : ": " + failure.Text());
    work.savedQuests = IdentityOf(work.builtQuests);
    if (!why.empty() || !GAME::CommitFolder(work.builtQuests, questPlace, work.hadEarlier, &why)) {
        // (Whatever the quest folder's name holds now: a swap that could not
        // be done whole may have left the earlier folder aside itself.)
        const Identity atName = IdentityOf(questPlace);
        if (std::string lost; !work.divert && !StillHeld(lost, &atName)) {
            work.lost = lost;
            return false;
        }
        GAME::DiscardTemp(work.builtQuests);
        if (!work.builtCharacter.empty()) GAME::DiscardTemp(work.builtCharacter);
        return Fail(work.questsFailed + why + work.kept);
    }
    return true;
}

bool HostSession::RenameCharacter(SaveWork& work) {
    // Were the rename to fail, the earlier quest folder goes back.
    std::string why;
    work.savedCharacter = IdentityOf(work.builtCharacter);
    if (work.builtCharacter.empty() || GAME::CommitFile(work.builtCharacter, work.characterPlace.path, &why, true)) {
        if (work.hadEarlier) GAME::DiscardTemp(work.builtQuests);
        return true;
    }
    // Its folders replaced or moved meanwhile, or its files played by another
    // game, nothing is undone by name: what the names lead to now may be
    // another game's (so in SwapQuestFolder too).
    if (std::string lost; !work.divert && !StillHeld(lost, &work.savedQuests)) {
        work.lost = lost;
        return false;
    }
    std::string back;
    bool swapped = false;
    if (work.hadEarlier && !GAME::CommitFolder(work.builtQuests, work.questPlace.path, swapped, &back)) {
        // Neither way round: this save's pair is whole on disk, and the
        // next start finishes it (or puts the earlier quest state back).
        // The quest folder at the name is this save's.
        questId_ = work.savedQuests;
        leftovers_.push_back(work.builtCharacter);
        leftovers_.push_back(work.builtQuests);
        return Fail(work.characterFailed + why + "; nor could the earlier quest state be put back (" + back + "): " +
                    questFolder_ + " holds the quest state saved with the new character, which is in " +
                    work.builtCharacter + ", and the earlier quest state is in " + work.builtQuests +
                    "; the next start finishes this save");
    }
    GAME::DiscardTemp(work.builtCharacter);
    // Swapped back, the new quest state is at the built folder's name;
    // with no earlier folder, the new one goes.
    if (!work.builtQuests.empty()) GAME::DiscardTemp(work.hadEarlier ? work.builtQuests : work.questPlace.path);
    return Fail(work.characterFailed + why + work.kept);
}

bool HostSession::SyncSave(SaveWork& work) {
    // In place, but made only once the disk has the renames: a folder whose
    // sync fails may lose them in a crash.
    std::string why;
    for (const std::string* place : {&work.characterPlace.path, &work.questPlace.path})
        if (!place->empty() && !GAME::SyncFolder(*place, &why))
            return Fail("the save is in place, but " + why + ": a crash may yet undo it");
    // The folders made for a quest folder lie in folders of their own, which
    // no other sync reaches: lost in a crash, the quest state would go with
    // them while the character file stays.
    for (const std::string& made : work.divert ? std::vector<std::string>() : madeFolders_)
        if (!GAME::SyncFolder(made, &why))
            return Fail("the save is in place, but " + why + ": a crash may yet undo it");
    return true;
}

bool HostSession::SaveAtExit() {
    switch (Save()) {
        case Saved::Nothing:
            return true;
        case Saved::Failed:
            return false;
        case Saved::Written:
            break;
    }
    if (!questFolder_.empty()) std::printf("%squest state saved in %s\n", prefix_.c_str(), questFolder_.c_str());
    if (!characterFile_.empty()) std::printf("%scharacter saved in %s\n", prefix_.c_str(), characterFile_.c_str());
    return true;
}

void HostSession::Stop() {
    if (playerId_) DestroyPlayer();
    if (!locked_) return;
    GAME::ReleaseSaveLocks();
    locked_ = placeLocked_[0] = placeLocked_[1] = false;
    // Folders the start made for a quest folder that no save filled.
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) ::rmdir(it->c_str());
    madeFolders_.clear();
}

void HostSession::AnnouncePlayer() {
    // Made from the player record by Start: a Player (no type information here to check it by).
    auto* player = static_cast<GAME::Player*>(GAME::Singleton<GAME::ObjectManager>::Get()->GetObject(playerId_));
    GAME::GameEngineNetworkInterface* net = Game().GetNetworkInterface();
    if (!player || !net) return;
    GAME::ReplicationManager::Get()->Spawn(*player);
    GAME::PlayerNetBasicInfo record;
    basicInfo_(player, record);
    net->CtoS_AddNewPlayer(record);
    Chorus::Say(prefix_, "announces its player " + Utf8(player->GetPlayerName()) + " (" + std::to_string(playerId_) +
                             ") to the server" + (announced_++ ? " again" : ""));
}

bool HostSession::ReloadCharacter() {
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    auto* old = static_cast<GAME::Player*>(objects.GetObject(playerId_));
    if (!old) return false;
    GAME::IOStreamWrite written(GAME::IOStream::kState);
    if (!streamPlayer_(old, &written) || !written.IsUsable()) return false;
    auto* player = static_cast<GAME::Player*>(objects.CreateObjectFromFile<GAME::Object>(kPlayerRecord));
    if (!player) return false;
    player->SetPlayerName(old->GetPlayerName());
    player->SetIsControllingCharacter(true);
    GAME::IOStreamRead read(written.GetBytes(), GAME::IOStream::kState);
    if (!streamPlayer_(player, &read) || !read.AtEnd()) {
        objects.DestroyObjectEx(player, "Host/HostSession", __LINE__);
        return false;
    }
    const GAME::WorldCoords at = old->GetCoords();
    GAME::gEngine->GetWorld()->RemoveEntity(old);
    objects.DestroyObjectEx(old, "Host/HostSession", __LINE__);
    if (!GAME::gEngine->GetWorld()->AddEntity(player, at)) {
        objects.DestroyObjectEx(player, "Host/HostSession", __LINE__);
        playerId_ = 0;
        return false;
    }
    playerId_ = player->GetObjectId();
    setMainPlayer_(players_(&Game()), playerId_);
    Chorus::Say(prefix_, "loads its character anew: " + Utf8(player->GetPlayerName()) + " (" +
                             std::to_string(playerId_) + ")");
    return true;
}

void HostSession::PrintPlayers() const {
    const std::vector<GAME::PlayerNetBasicInfo>& list = players_(&Game())->GetPlayerInfoCache();
    std::string text;
    for (const GAME::PlayerNetBasicInfo& entry : list)
        text += (text.empty() ? "" : ", ") + Utf8(entry.name) + " (" + std::to_string(entry.info.objectId) + ")";
    Chorus::Say(prefix_, Counted(list.size(), "player") + ": " + text);
}

uint32_t HostSession::FindPlayer(const std::u16string& name) const {
    for (const GAME::PlayerNetBasicInfo& entry : players_(&Game())->GetPlayerInfoCache())
        if (entry.name == name) return entry.info.objectId;
    return 0;
}

uint32_t HostSession::GetMoney() const {
    auto* player = static_cast<GAME::Player*>(GAME::Singleton<GAME::ObjectManager>::Get()->GetObject(playerId_));
    return player ? player->GetCurrentMoney() : 0;
}

void HostSession::InviteToTrade(uint32_t partnerId) {
    std::string partner = "player";
    for (const GAME::PlayerNetBasicInfo& entry : players_(&Game())->GetPlayerInfoCache())
        if (entry.info.objectId == partnerId) partner = Utf8(entry.name);
    Chorus::Say(prefix_, "user invites " + partner + " (" + std::to_string(partnerId) + ") to trade");
    inviteToTrade_(Game().GetTradeManager(), partnerId, true);
}

void HostSession::OfferGold(uint32_t amount) {
    Chorus::Say(prefix_, "user offers " + std::to_string(amount) + " gold");
    offerGold_(Game().GetTradeManager(), amount);
}

void HostSession::ConfirmTrade() {
    Chorus::Say(prefix_, "user confirms the trade");
    confirmTrade_(Game().GetTradeManager());
}

void HostSession::Frame(int frame, int frameMs) {
    frame_ = frame;
    frameMs_ = frameMs;
    update_(&Game(), frameMs);
    // The host drives the ambient conversations: started, said and ended here.
    updateConversations_(conversations_(), frameMs);
    fixup_(&interpenetration_, Game().GetCamera());
    // The user's requests in the first frames.
    switch (frame) {
        case 1:
            Chorus::Say(prefix_, "user asks for a personal portal");
            askForPortal_(&Game());
            break;
        case 2:
            Chorus::Say(prefix_, "user asks for another personal portal");
            askForPortal_(&Game());
            break;
        case 3:
            Chorus::Say(prefix_, "user tries to kick a player from a party");
            kick_(Game().GetPartyManager(), 0x20000001);
            break;
        default:
            break;
    }
    ShowNotifications();
    AnswerQuestions();
}

void HostSession::ShowNotifications() {
    while (numNotifications_(&Game()) > 0) {
        GAME::UINotification note = takeNotification_(&Game());
        std::string text;
        for (const std::string& tag : note.tags)
            text += (text.empty() ? "" : " ") + Utf8(GAME::LocalizationManager::Instance()->Format(tag.c_str()));
        for (const std::u16string& line : note.texts) text += (text.empty() ? "" : " ") + Utf8(line);
        // The game's messages from or about another player are its one kind of notice.
        const std::string kind = note.type == GAME::UINotificationType_Message
                                     ? std::string("notice")
                                     : "notice of kind " + std::to_string(note.type);
        Chorus::Say(prefix_, kind + ": " + text);
    }
}

void HostSession::AnswerQuestions() {
    GAME::DialogManager& dialogs = Game().GetDialogManager();
    while (dialogs.GetNumDialog() > 0) {
        const GAME::DialogManager::Dialog& dialog = peekDialog_(&dialogs);
        bool question = dialog.type == GAME::DialogManager::DialogYesNo;
        const std::string topic = DialogTopic(dialog.party);
        Chorus::Say(prefix_, std::string(question ? "question" : "message") + (topic.empty() ? "" : " about " + topic) +
                                 ": " + Utf8(dialog.text) + (question ? " -> yes" : ""));
        GAME::DialogManager::YesNoResponse answer;
        answer.party = dialog.party;
        answer.answer = 1;
        removeDialog_(&dialogs);
        if (question) addResponse_(&dialogs, answer);
    }
}
