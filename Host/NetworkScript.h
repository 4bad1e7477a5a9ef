#pragma once
// The clients' users of a networked run, beside the server's user (whose
// LevelPlay plays the level): the roads players take through the game, as
// they take them, one step a frame.
//   - The rings the level drops go in turn, one each, to the clients' users,
//     who walk up and pick them up; the hero leaves them.
//   - Client 1's user drops its ring, and client 2's picks it up.
//   - Client 1's user buys the first good it can afford of the merchant and
//     sells it back.
//   - The last client is cut off, and joins the game again with its player.
//   - Another client (the only one, alone) loads its character anew.
// A road that makes no progress in kStepFrames frames is given up, with a line.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Host/ModuleLoader.h"
#include "Host/Objects.h"

namespace GAME {
class ControllerPlayer;
class EquipmentCtrl;
class EngineContext;
class GameEngine;
class InventorySack;
class Item;
class LocalNetwork;
class Player;
class WorldVec3;
}  // namespace GAME

class HostSession;
class LevelPlay;

class NetworkScript {
public:
    // A road given up after this many frames without progress.
    static constexpr int kStepFrames = 600;
    // How long a client cut off stays away before it joins again.
    static constexpr int kAwayFrames = 40;

    struct Machine {
        GAME::EngineContext* context = nullptr;
        HostSession* session = nullptr;
        LevelPlay* play = nullptr;
    };
    // machines: the server first, then the clients in host order.
    NetworkScript(const ModuleLoader& module, std::vector<Machine> machines, GAME::LocalNetwork& network);

    // Finds the module calls; false with the missing one in GetError().
    bool Bind();
    const std::string& GetError() const { return error_; }
    // The client's user's step of the frame, in its turn (its context active).
    void ClientFrame(int host, int frame);
    // After every machine's turn: which user takes which road next, and the
    // cut and the joining again.
    void Frame(int frame);
    // Whether every road has been taken (or given up).
    bool IsDone() const;

private:
    enum class Kind { PickUp, Drop, Shop, Remake };
    struct Task {
        explicit Task(Kind kind, uint32_t item = 0, std::string from = {})
            : kind(kind), item(item), from(std::move(from)) {}
        Kind kind;
        uint32_t item = 0;
        std::string from;  // who dropped what is picked up (empty for loot)
        int phase = 0;
        int stall = 0;     // frames since the last progress
        int idle = 0;      // frames the player stood idle
        uint32_t merchant = 0;
        uint32_t bought = 0;
    };
    struct User {
        explicit User(int host) : host(host) {}
        int host = 0;
        std::vector<Task> tasks;  // in order; the first runs
        uint32_t ring = 0;        // the loot left to it
        bool pickedUp = false;    // its loot (or none there will be)
        bool cut = false;
        bool down = false;  // its player lies dead
        int cutAt = 0;
        bool rejoined = false;
        bool remade = false;
        int64_t told = -1;  // its player's purse as its lines last told it (-1: as it entered)
    };

    void Say(int host, const std::string& line) const;
    // A line for a change of the player's purse its other lines did not tell.
    void SayPurse(User& user, const GAME::Player& player) const;
    // A step of the task; true once it is done (or given up).
    bool Step(User& user, Task& task);
    bool PickUp(User& user, Task& task);
    bool Drop(User& user, Task& task);
    bool Shop(User& user, Task& task);
    GAME::Player* PlayerOf(int host) const;
    GAME::ControllerPlayer* ControllerOf(const GAME::Player& player) const;
    std::string StateOf(const GAME::Player& player) const;
    void Click(const GAME::Player& player, uint32_t target, const GAME::WorldVec3& point) const;
    // "Sturdy Ring (27)", "25 gold (112)".
    static std::string ItemName(uint32_t id);

    const ModuleLoader& module_;
    std::vector<Machine> machines_;
    GAME::LocalNetwork& network_;
    std::string error_;
    host::Kinds kinds_;
    std::vector<User> users_;   // one per client, host 1 first
    size_t ringsAssigned_ = 0;  // of the server's loot seen, how far assigned
    enum class Pass { Waiting, Passing, Done } pass_ = Pass::Waiting;  // client 1's ring to client 2
    bool shopped_ = false;

    bool (*mouse_)(GAME::ControllerPlayer*, bool, bool, bool, bool, const GAME::WorldVec3&, unsigned int&) = nullptr;
    std::string (*stateName_)(const void*) = nullptr;
    GAME::InventorySack* (*marketSack_)(GAME::GameEngine*, unsigned int, int) = nullptr;
    bool (*purchase_)(GAME::GameEngine*, unsigned int, unsigned int) = nullptr;
    bool (*affordable_)(const GAME::GameEngine*, unsigned int, unsigned int) = nullptr;
    bool (*sale_)(GAME::GameEngine*, unsigned int, unsigned int, bool) = nullptr;
    bool (*takeOff_)(GAME::EquipmentCtrl*, uint32_t) = nullptr;
};
