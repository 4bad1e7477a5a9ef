#pragma once
// The user's play of the bundled level: the level file loaded into the
// world, the player set down at its start, then a short script of user
// actions (talk, attack, pick up, open, buy), each made through the module's
// own calls as the interface would make it. The engine runs the rest: the
// player and the monsters run along their paths, and their animations send
// their events, so the monsters fight back while the script plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/LevelLoader.h"
#include "Host/ModuleLoader.h"
#include "Host/Objects.h"

namespace GAME {
class Character;
class ControllerAI;
class ControllerPlayer;
class Entity;
class InventorySack;
class Item;
class Player;
class PlayerManagerClient;
class WorldVec3;
}  // namespace GAME

class LevelPlay {
public:
    // The bundled level, under the records root.
    static constexpr const char* kLevel = "Levels/Glade.lvl";
    // The saved hero who plays it unless the user names a character file.
    static constexpr const char* kCharacter = "Characters/Hero.chr";

    // The stand-in has no animation or texture files: the animations the
    // bundled records describe ("Records/Level/Animations.dbr") and the item
    // pictures they name are registered with the active engine's graphics
    // (made when it has none), each picture 32 pixels square. Before the
    // player is made.
    static void InstallGraphics();

    LevelPlay(const ModuleLoader& module, const std::string& prefix);
    ~LevelPlay();
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    // Finds the module calls; false with the missing one in GetError().
    bool Bind();
    const std::string& GetError() const { return error_; }
    // Loads the whole level into the active engine's world; false, with the
    // reason in GetError(), when it cannot be read, a line does not read, an
    // object cannot be made or placed (its line, its record and why), or it
    // holds no region 1 (where the player enters). Without placeObjects only
    // its regions (a network client's: the server's objects come through the
    // engine's replication).
    bool Load(const std::string& path, bool placeObjects = true);
    // One line: how many objects of other machines this one holds copies of, and how many are players.
    void PrintCopies() const;
    // The player enters the level at its start, two units further along for
    // each spot. The summary counts the fight from here: the character's
    // statistics from earlier sessions are left out.
    void Enter(uint32_t playerId, int spot = 0);
    // The user's next action once the last is done, then the engine's part.
    void Frame(int frame);
    // Whether the script has run to its end (a step given up counts as ended).
    bool IsDone() const { return step_ >= script_.size(); }
    // "25 gold", or the item's name with its affixes' texts ("Sturdy Ring").
    static std::string ItemText(const GAME::Item& item);
    // The purse the player entered the level with (its line says it).
    uint32_t GetMoneyAtEntry() const { return moneyBefore_; }
    // The loot dropped so far, in the order it fell.
    const std::vector<uint32_t>& GetLoot() const { return seenItems_; }
    // The hero leaves the item to another user: its pick-ups pass it by.
    // False when the hero is picking it up already.
    bool LeaveAlone(uint32_t itemId) {
        if (itemId == pickupTarget_) return false;
        leftAlone_.push_back(itemId);
        return true;
    }
    // What this machine sees change that no event tells (Frame does it too):
    // a player found lying dead or back to life, and a personal portal
    // opened, moved or closed. Each machine tells its user so.
    void Watch();
    // One line: the personal portals this machine's game lists, each with
    // where it stands, and whether its object stands in this machine's world.
    void PrintPortals() const;
    // Whether the level is played to its end: every step of the script done, none given up.
    bool IsPlayedToItsEnd() const { return IsDone() && givenUp_.empty(); }
    // What the play achieved, one line each, with what the monsters did to
    // the hero; the last says whether the level is played to its end, and if
    // not, what was not done.
    void PrintSummary();

private:
    // Hears one game event for the play (the events carry no name of their own).
    struct Listener : GAME::EventHandlerInterface {
        Listener(LevelPlay& play, int kind) : play(play), kind(kind) {}
        void HandleEvent(const GAME::GameEvent* event) override { play.Heard(kind, event); }
        LevelPlay& play;
        int kind;
    };
    void Heard(int kind, const GAME::GameEvent* event);
    // The quests answer a death or a conversation while the event is sent:
    // what the hero holds is marked before them (the play's first listeners
    // hear first) and compared after them (its late listeners, registered
    // once the quests are loaded, hear last).
    void MarkHoldings();
    void SayQuestGifts();
    // A player seen to die comes back to life, or one this machine lost
    // sight of while it lay dead is found (dead, or back alive).
    void WatchPlayers();
    // The game's list of personal portals against what was last told.
    void WatchPortals();
    // Whether this machine is a client the server's game has left (it is
    // cut off): the server's players are gone from its list.
    bool OutOfTheGame() const;

    enum class Act { MoveTo, Talk, Attack, PickUpAll, Gather, Open, Buy };
    struct Step {
        Act act;
        const char* target;  // the level's name of what the act is done to
    };

    void Begin(const Step& step);
    bool Done(const Step& step);
    // What is left of the step, which falls as it makes progress: the foe's
    // life, the way to what the player walks to, the items not yet dealt with.
    float Remaining(const Step& step) const;
    void NextStep(int frame);
    // The step in words that follow "gave up on" and "during": "the fight with chief".
    static std::string StepText(const Step& step);
    // The line of the gold pile picked up last, once its gold has reached
    // the purse (in network play the server's share arrives with the frame's
    // packets, after the pile has left the ground) or has been awaited too
    // long; now whatever came when it can wait no longer (until: why not).
    void SayGoldPickedUp(const char* until = nullptr);
    void Click(uint32_t targetId, const GAME::WorldVec3& point);
    // The next of the candidates (nearest first) the player goes for once the
    // last pick-up is over: each said as it reaches the player, or given up on
    // when the player stands idle beside it. True once none is left.
    bool PickUpNext(std::vector<uint32_t> candidates);
    // The loot dropped that still lies in the world, nearest first.
    std::vector<uint32_t> LootLying() const;
    // Every item lying in the world within reach of the player, nearest first.
    std::vector<uint32_t> ItemsNearby(float radius) const;
    GAME::Player* ThePlayer() const;
    GAME::ControllerPlayer* TheController() const;
    GAME::Character* CharacterNamed(const char* name) const;
    // The level's name of the object, else its record's file name without folder or extension.
    std::string NameOf(uint32_t id) const;
    std::string StateName() const;
    void Say(const std::string& line) const;

    const ModuleLoader& module_;
    std::string prefix_;
    std::string error_;
    host::Kinds kinds_;
    GAME::LevelLoader level_;
    std::vector<Step> script_;
    size_t step_ = 0;
    bool begun_ = false;
    int stepFrames_ = 0;
    int stallFrames_ = 0;  // since the step last made progress
    float least_ = 0.0f;   // the least that remained of the step so far
    std::vector<std::string> givenUp_;  // the steps given up, in the user's words
    int endFrame_ = 0;
    int idleFrames_ = 0;  // of a pick-up that did not start
    uint32_t playerId_ = 0;
    uint32_t pickupTarget_ = 0;
    std::string pickupText_;  // what pickupTarget_ is, kept for when it is gone
    bool pickupGold_ = false;
    // A gold pile's pick-up: its worth, and the purse and the quests' gifts
    // when it began; its line awaits its gold once the pile is gone (id not 0).
    struct GoldPickup {
        uint32_t id = 0;
        std::string text;
        uint32_t worth = 0;
        uint32_t money = 0;
        uint32_t questGold = 0;
        int frames = 0;  // how long its gold has been awaited
    };
    GoldPickup goldClicked_;
    GoldPickup goldAwaited_;
    std::vector<uint32_t> refused_;  // items a pick-up did not take
    std::vector<uint32_t> leftAlone_;  // items left to other users
    uint32_t moneyBefore_ = 0;

    // What happened, for the summary and the steps' ends.
    int talks_ = 0;
    int kills_ = 0;
    int deaths_ = 0;    // of the hero
    // Players seen to die that have not come back yet; unseen: the player
    // left this machine's sight since (this machine or its owner was away),
    // so a return found is one this machine did not see happen, nor where.
    struct Down {
        uint32_t id = 0;
        bool unseen = false;
    };
    std::vector<Down> down_;
    // The personal portals last told: owner, portal, and the owner's name.
    struct Portal {
        uint32_t owner = 0;
        uint32_t id = 0;
        std::string name;
    };
    std::vector<Portal> portals_;
    // The owners whose portals closed because this machine was out of the game:
    // found again on its return, each is told to be there again, not opened.
    std::vector<uint32_t> closedWhileOut_;
    std::vector<uint32_t> levelItems_;  // items the level placed, no loot of the play
    int itemsDropped_ = 0;
    int itemsPickedUp_ = 0;
    int purchases_ = 0;
    bool questCompleted_ = false;
    bool questFinishedBefore_ = false;  // read back finished from the quest state
    float lowestLife_ = 1e30f;  // the hero's, over the play
    // The hero's received-blow statistics when it entered: the character's
    // earlier sessions, which the summary leaves out.
    unsigned hitsBefore_ = 0;
    unsigned missesBefore_ = 0;
    float damageBefore_ = 0.0f;
    // What the quests gave: marked before they answer an event, summed after.
    uint32_t moneyMark_ = 0;
    uint32_t experienceMark_ = 0;
    uint32_t questGold_ = 0;
    uint32_t questExperience_ = 0;
    bool lateListening_ = false;
    std::vector<uint32_t> seenItems_;
    std::vector<uint32_t> dead_;
    std::vector<std::unique_ptr<Listener>> listeners_;

    bool (*mouse_)(GAME::ControllerPlayer*, bool, bool, bool, bool, const GAME::WorldVec3&, unsigned int&) = nullptr;
    std::string (*stateName_)(const GAME::ControllerAI*) = nullptr;
    void (*setPathPosition_)(GAME::Character*, const GAME::WorldVec3&) = nullptr;
    GAME::InventorySack* (*marketSack_)(GAME::GameEngine*, unsigned int, int) = nullptr;
    bool (*purchase_)(GAME::GameEngine*, unsigned int, unsigned int) = nullptr;
    bool (*affordable_)(const GAME::GameEngine*, unsigned int, unsigned int) = nullptr;
    GAME::PlayerManagerClient* (*players_)(const GAME::GameEngine*) = nullptr;
};
