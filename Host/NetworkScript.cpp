/*
 * Plays the users of the client machines in a network game, machine 0 being the server and each
 * later one a client with its own queue of tasks. Frame looks at all machines together and decides
 * who gets which task and when: dropped items are shared out, one is passed between clients 1 and
 * 2, client 1 trades, the last client is cut off and rejoins, and one character is loaded anew.
 * ClientFrame then works on the front task of one client, a piece each frame, through Step. Bind
 * must succeed before either runs, since both paths end in the module calls it finds.
 */
#include "Host/NetworkScript.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/LocalNetwork.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/items/InventorySack.h"
#include "Game/items/Item.h"
#include "Game/items/OneShot.h"
#include "Host/Chorus.h"
#include "Host/HostSession.h"
#include "Host/LevelPlay.h"
#include "Host/Objects.h"
#include "Host/Words.h"

namespace {

using host::IsA;
using host::Objects;

// Looks in the objects of the engine context that is active. An item in a bag still exists as an
// object but does not stand in the world, so it gives null here as a missing one does; PickUp
// tells the two apart by asking Objects() itself. The kind is checked before the cast, which is
// only valid for an entity.
const GAME::Entity* InWorld(uint32_t id, const host::Kind& kind) {
    const GAME::Object* object = Objects().GetObject(id);
    if (!kind.Of(object)) return nullptr;
    const auto* entity = static_cast<const GAME::Entity*>(object);
    return entity->IsInWorld() ? entity : nullptr;
}

// The player carries the item (in its bag, or worn).
bool Holds(const GAME::Player& player, uint32_t item) {
    const std::vector<uint32_t>& bag = player.GetInventoryItems();
    if (std::find(bag.begin(), bag.end(), item) != bag.end()) return true;
    for (const GAME::EquipManagerContainer& worn : player.GetAttachedItems())
        if (worn.itemId == item) return true;
    return false;
}

std::string Name(const GAME::Player& player) { return GAME::LocalizationManager::ToChar(player.GetPlayerName()); }

// A market window's goods are looked at once it has been open this many
// frames, and the good bought is sold back as long after.
constexpr int kWindowFrames = 8;
// A walk to the merchant stops this far short of it.
constexpr float kShortOf = 1.5f;
// A pick-up the player stands idle beside this long is asked for again.
constexpr int kPickUpPatience = 32;
// How near the merchant the player deals with it.
constexpr float kMerchantReach = 4.0f;

}  // namespace

// Users start at machine 1, so the user of host h is users_[h - 1]; ClientFrame relies on that.
// With the server alone there are no users, Frame does nothing and IsDone is true at once.
NetworkScript::NetworkScript(const ModuleLoader& module, std::vector<Machine> machines, GAME::LocalNetwork& network)
    : module_(module), machines_(std::move(machines)), network_(network) {
    for (size_t host = 1; host < machines_.size(); ++host) users_.emplace_back(static_cast<int>(host));
}

bool NetworkScript::Bind() {
    // Takes the signature from the pointer it fills, so each member's declared type must match the
    // exported function: nothing checks it at run time. The search goes on after a miss, but
    // error_ keeps the first missing symbol.
    auto find = [&](auto& out, const char* symbol) {
        out = module_.FindFunction<std::remove_pointer_t<std::remove_reference_t<decltype(out)>>>(symbol);
        if (!out && error_.empty()) error_ = std::string("the module does not export ") + symbol;
    };
    find(mouse_, "_ZN4GAME16ControllerPlayer21HandleActionFromMouseEbbbbRKNS_9WorldVec3ERj");
    find(stateName_, "_ZNK4GAME12ControllerAI21GetExecutingStateNameB5cxx11Ev");
    find(marketSack_, "_ZN4GAME10GameEngine22GetMarketInventorySackEjNS_15Market_TypeEnumE");
    find(purchase_, "_ZN4GAME10GameEngine21PlayerPurchaseRequestEjj");
    find(affordable_, "_ZNK4GAME10GameEngine25GetMarketIsItemAffordableEjj");
    find(sale_, "_ZN4GAME10GameEngine17PlayerSaleRequestEjjb");
    find(takeOff_, "_ZN4GAME13EquipmentCtrl10RemoveItemEj");
    return error_.empty();
}

void NetworkScript::Say(int host, const std::string& line) const {
    Chorus::Say("game-host [h" + std::to_string(host) + "]: ", line);
}

// Like the other lookups here it reads the active context, so the caller must have made this
// host's context active; Frame opens a scope for that where it needs a player. Null while the
// player has no object there.
GAME::Player* NetworkScript::PlayerOf(int host) const {
    GAME::Object* object = Objects().GetObject(machines_[static_cast<size_t>(host)].session->GetPlayerId());
    return kinds_.player.Of(object) ? static_cast<GAME::Player*>(object) : nullptr;
}

GAME::ControllerPlayer* NetworkScript::ControllerOf(const GAME::Player& player) const {
    GAME::Object* controller = Objects().GetObject(player.GetControllerId());
    return kinds_.controllerPlayer.Of(controller) ? static_cast<GAME::ControllerPlayer*>(controller) : nullptr;
}

std::string NetworkScript::StateOf(const GAME::Player& player) const {
    const GAME::ControllerPlayer* controller = ControllerOf(player);
    return controller ? stateName_(controller) : std::string("(none)");
}

// A target of 0 is a click on the ground at the point, which Shop uses to walk. The call takes the
// id by non-const reference, so it is given a local copy and the task's own id cannot change.
void NetworkScript::Click(const GAME::Player& player, uint32_t target, const GAME::WorldVec3& point) const {
    GAME::ControllerPlayer* controller = ControllerOf(player);
    if (!controller) return;
    unsigned int clicked = target;
    mouse_(controller, true, false, false, false, point, clicked);
}

// The id is kept in the text because several items can share a name: "Sturdy Ring (41)". An item
// this machine has no object for is still named, as "item (41)".
std::string NetworkScript::ItemName(uint32_t id) {
    const GAME::Object* object = Objects().GetObject(id);
    if (!IsA(object, "Item")) return "item (" + std::to_string(id) + ")";
    return LevelPlay::ItemText(*static_cast<const GAME::Item*>(object)) + " (" + std::to_string(id) + ")";
}

// Needs this host's context active. The order matters: portals, deaths and the purse are still
// told while the user is cut off, but its tasks rest until it has joined again.
void NetworkScript::ClientFrame(int host, int) {
    User& user = users_[static_cast<size_t>(host - 1)];
    // Every death, return and portal this machine sees, its own player's among them.
    machines_[static_cast<size_t>(host)].play->Watch();
    if (const GAME::Player* player = PlayerOf(host)) SayPurse(user, *player);
    if (user.cut) return;
    // A user whose player lies dead waits for it to come back.
    if (const GAME::Player* player = PlayerOf(host); player && player->IsInWorld()) {
        // Step is not reached while the player lies dead, so the wait does not count towards
        // giving the task up.
        if (!player->IsAlive()) {
            user.down = true;
            return;
        }
        if (user.down) {
            user.down = false;
            // The player may come back somewhere else, so a shopping trip starts over with the
            // walk. Its bought item is kept: a task set back from phase 3 passes phase 2 without
            // buying again and goes on to the sale. Pick-ups and drops have no phase above 1 and
            // stay as they are.
            for (Task& task : user.tasks) task.phase = std::min(task.phase, task.kind == Kind::Shop ? 0 : 1);
        }
    }
    if (user.tasks.empty()) return;
    // One task at a time, in the order queued. Step works on a reference into the vector, so the
    // task is erased only after it has returned.
    if (Step(user, user.tasks.front())) user.tasks.erase(user.tasks.begin());
}

void NetworkScript::SayPurse(User& user, const GAME::Player& player) const {
    const int64_t money = player.GetCurrentMoney();
    // A negative value means nothing has been told yet; the count then starts from the purse at
    // entry, so that amount is not reported as a gain. Told 100 and now holding 125, the line says
    // "receives 25 gold: 125 gold now".
    if (user.told < 0) user.told = machines_[static_cast<size_t>(user.host)].play->GetMoneyAtEntry();
    if (money == user.told) return;
    // Gold its own lines do not tell: a share of a pile picked up near it, a
    // trade, what the server's books settle.
    const std::string change = money > user.told ? " receives " + std::to_string(money - user.told)
                                                 : " parts with " + std::to_string(user.told - money);
    Say(user.host, Name(player) + change + " gold: " + std::to_string(money) + " gold now");
    user.told = money;
}

// True when the task is to leave the queue, whether it was done or given up, so one stuck task
// cannot hold up the rest of the script.
bool NetworkScript::Step(User& user, Task& task) {
    if (task.kind == Kind::Remake) {
        HostSession& session = *machines_[static_cast<size_t>(user.host)].session;
        if (!session.ReloadCharacter()) Say(user.host, "user cannot load its character anew");
        session.AnnouncePlayer();
        // Set even when the load failed, because IsDone waits for this flag.
        user.remade = true;
        return true;
    }
    const bool done = task.kind == Kind::PickUp ? PickUp(user, task)
                      : task.kind == Kind::Drop ? Drop(user, task)
                                                : Shop(user, task);
    if (done) return true;
    // Counts every unfinished frame since the task began and is not reset between phases, so
    // kStepFrames bounds the whole task, all of a shopping trip included. Shop also reads a count
    // of 0 as the task's first frame.
    if (++task.stall <= kStepFrames) return false;
    const std::string what = task.kind == Kind::PickUp ? "picking up " + ItemName(task.item)
                             : task.kind == Kind::Drop ? "dropping " + ItemName(task.item)
                                                       : std::string("dealing with the merchant");
    Say(user.host, "user gives up on " + what + ": no progress in " + std::to_string(kStepFrames) + " frames");
    return true;
}

// The user clicks the item lying in its world: the player walks up to it and
// picks it up through the server. Done once its player holds it.
bool NetworkScript::PickUp(User& user, Task& task) {
    GAME::Player* player = PlayerOf(user.host);
    if (!player) return false;
    // Checked before the item is looked for in the world, because an item that has been picked up
    // no longer lies there.
    if (Holds(*player, task.item)) {
        Say(user.host, Name(*player) + " picks up " + ItemName(task.item) +
                           (task.from.empty() ? "" : ", which " + task.from + " dropped"));
        return true;
    }
    const GAME::Entity* item = InWorld(task.item, kinds_.item);
    // Before the first click a missing item is only waited for. After it, an item with no object
    // left is gone, while one that exists outside the world, as in another's bag, is waited for
    // until Step gives up.
    if (!item) {
        // Not here yet (its copy comes with the owner's replica), or gone.
        if (task.phase == 1 && !Objects().GetObject(task.item)) {
            Say(user.host, "user finds " + ItemName(task.item) + " gone");
            return true;
        }
        return false;
    }
    const bool idle = StateOf(*player) == "Idle" || StateOf(*player) == "LongIdle";
    // Idle frames are counted only after the first click, and add up until the next one: the click
    // is repeated on the 33rd. Walking frames neither count nor reset the count.
    if (task.phase == 0 || (idle && ++task.idle > kPickUpPatience)) {
        if (task.phase == 0) Say(user.host, "user picks up " + ItemName(task.item));
        task.phase = 1;
        task.idle = 0;
        Click(*player, task.item, item->GetPosition());
    }
    return false;
}

// Phase 0 asks for the drop once; phase 1 waits until the player no longer holds the item.
bool NetworkScript::Drop(User& user, Task& task) {
    GAME::Player* player = PlayerOf(user.host);
    GAME::ControllerPlayer* controller = player ? ControllerOf(*player) : nullptr;
    if (!controller) return false;
    if (task.phase == 0) {
        // As the cursor does: a worn item comes off the body first, then it
        // goes to the ground.
        Say(user.host, "user drops " + ItemName(task.item));
        takeOff_(&controller->GetEquipmentCtrl(), task.item);
        controller->SendDropItemRandom(task.item);
        task.phase = 1;
        return false;
    }
    // Gone from its bag (another may pick it up at once).
    if (Holds(*player, task.item)) return false;
    Say(user.host, Name(*player) + " drops " + ItemName(task.item));
    return true;
}

// Walks to the merchant, opens its window, buys the first good the player
// can afford that its machine sells at once, and sells it back.
bool NetworkScript::Shop(User& user, Task& task) {
    GAME::Player* player = PlayerOf(user.host);
    if (!player) return false;
    GAME::GameEngine* game = module_.GetGameEngine();
    switch (task.phase) {
        case 0: {
            // Looked up anew at each walk. With several merchants in the world the last in the
            // list is taken.
            for (const GAME::Entity* entity : GAME::gEngine->GetWorld()->GetAllEntities())
                if (kinds_.merchant.Of(entity)) task.merchant = entity->GetObjectId();
            const GAME::Entity* merchant = InWorld(task.merchant, kinds_.merchant);
            if (!merchant) return false;
            GAME::WorldVec3 there = merchant->GetPosition();
            // Moves the goal from the merchant towards the player. At 6 units away the factor is
            // 1.5 / 6 = 0.25, which leaves the goal 1.5 units from the merchant on the player's
            // side.
            const GAME::Vec3 back = player->GetPosition() - there;
            if (const float length = back.Length(); length > kShortOf)
                there = GAME::WorldVec3(there.GetRegion(), there.GetRegionPosition() + back * (kShortOf / length));
            // Said on the task's first frame only, so walks started again from phase 1 are silent.
            if (task.stall == 0) Say(user.host, "user moves to the merchant");
            Click(*player, 0, there);
            task.phase = 1;
            task.idle = 0;
            return false;
        }
        case 1: {
            const GAME::Entity* merchant = InWorld(task.merchant, kinds_.merchant);
            // The first frame after the click always waits, so that the state from before the walk
            // is not taken for an arrival. After that, any state whose name begins with "MoveTo"
            // means the player is still on its way.
            if (!merchant || ++task.idle < 2 || StateOf(*player).rfind("MoveTo", 0) == 0) return false;
            // Stopped short of it (something in the way): off again.
            if ((merchant->GetPosition() - player->GetPosition()).Length() > kMerchantReach) {
                task.phase = 0;
                return false;
            }
            Say(user.host, "user buys from the merchant");
            Click(*player, task.merchant, merchant->GetPosition());
            task.phase = 2;
            task.idle = 0;
            return false;
        }
        case 2: {
            // The count was set to 0 at the click, so the first seven frames wait and the eighth
            // buys.
            if (++task.idle < kWindowFrames) return false;
            for (int type = 1; type <= 4 && task.bought == 0; ++type) {
                GAME::InventorySack* sack = marketSack_(game, task.merchant, type);
                if (!sack) continue;
                for (const auto& [good, rect] : sack->GetInventory()) {
                    if (!affordable_(game, task.merchant, good)) continue;
                    const uint32_t money = player->GetCurrentMoney();
                    const std::vector<uint32_t> before = player->GetInventoryItems();
                    // A purchase counts only when the purse has already fallen on this machine;
                    // otherwise the next good is tried. This also keeps the unsigned price below
                    // from wrapping round.
                    if (!purchase_(game, task.merchant, good) || player->GetCurrentMoney() >= money) continue;
                    // The bought item is found as the id the bag did not hold before, rather than
                    // assumed to keep the id it had in the merchant's sack.
                    for (uint32_t id : player->GetInventoryItems())
                        if (std::find(before.begin(), before.end(), id) == before.end()) task.bought = id;
                    Say(user.host, Name(*player) + " buys " + ItemName(task.bought) + " for " +
                                       std::to_string(money - player->GetCurrentMoney()) + " gold, " +
                                       std::to_string(player->GetCurrentMoney()) + " left");
                    // The line above has told this change, so SayPurse must not tell it again; the
                    // sale does the same.
                    user.told = player->GetCurrentMoney();
                    break;
                }
            }
            if (task.bought == 0) {
                Say(user.host, Name(*player) + " finds nothing to buy with " +
                                   std::to_string(player->GetCurrentMoney()) + " gold");
                return true;
            }
            task.phase = 3;
            task.idle = 0;
            return false;
        }
        default: {
            // A few frames later the user changes its mind.
            if (++task.idle < kWindowFrames) return false;
            const std::string what = ItemName(task.bought);
            const uint32_t money = player->GetCurrentMoney();
            // A refused sale ends the task too, and the player keeps the item.
            if (!sale_(game, task.merchant, task.bought, true)) {
                Say(user.host, "the merchant does not buy " + what);
                return true;
            }
            Say(user.host, Name(*player) + " sells " + what + " for " +
                               std::to_string(player->GetCurrentMoney() - money) + " gold, " +
                               std::to_string(player->GetCurrentMoney()) + " gold now");
            user.told = player->GetCurrentMoney();
            return true;
        }
    }
}

void NetworkScript::Frame(int frame) {
    if (users_.empty()) return;
    LevelPlay& server = *machines_.front().play;
    // The rings the level drops, in turn, one to each user without one.
    {
        // The loot and the item names are the server's, so its context must be active here. The
        // clients later look for the item under the same id.
        GAME::EngineContext::Scope scope(*machines_.front().context);
        const std::vector<uint32_t>& loot = server.GetLoot();
        // Each drop is considered once, as the index is kept between frames. Any item that is not
        // gold will do: with two clients and drops of gold, ring, ring, the first ring goes to h1
        // and the second to h2.
        for (; ringsAssigned_ < loot.size(); ++ringsAssigned_) {
            const uint32_t id = loot[ringsAssigned_];
            if (!kinds_.item.Of(Objects().GetObject(id)) || kinds_.gold.Of(Objects().GetObject(id))) continue;
            const auto lacking = std::find_if(users_.begin(), users_.end(), [](const User& u) { return u.ring == 0; });
            // LeaveAlone comes second because it marks the item as left by the hero, which may
            // only happen when a user lacks one. It refuses an item the hero is already picking
            // up, and that one is passed over.
            if (lacking == users_.end() || !server.LeaveAlone(id)) continue;
            lacking->ring = id;
            lacking->tasks.emplace_back(Kind::PickUp, id);
            Say(0, "user leaves " + ItemName(id) + " to " + "h" + std::to_string(lacking->host) + "'s user");
        }
    }
    // A user is through with this stage when its pick-up has left the queue, or when it got
    // nothing and the server's script has ended. It follows the sharing out, so a user given an
    // item this frame still has a task and is not marked.
    for (User& user : users_)
        if (!user.pickedUp && user.tasks.empty() && (user.ring != 0 || server.IsDone())) user.pickedUp = true;

    User& first = users_.front();
    User& last = users_.back();
    // The last but one client, so that with two or more it is not the one cut off. With two it is
    // also client 1, and a single client plays every part in turn.
    User& remade = users_.size() >= 2 ? users_[users_.size() - 2] : first;
    // Client 1's ring to client 2: client 2's pick-up waits for it on the ground.
    if (pass_ == Pass::Waiting && first.pickedUp && first.tasks.empty()) {
        if (users_.size() < 2 || first.ring == 0) {
            pass_ = Pass::Done;
        } else if (users_[1].pickedUp && users_[1].tasks.empty()) {
            std::string dropper;
            {
                // Client 1's player is looked up among its own machine's objects. If it is not
                // found the name stays empty and the pick-up line leaves out who dropped the item.
                GAME::EngineContext::Scope scope(*machines_[1].context);
                if (const GAME::Player* player = PlayerOf(1)) dropper = Name(*player);
            }
            first.tasks.emplace_back(Kind::Drop, first.ring);
            // Queued together with the drop: the pick-up stays in phase 0 until the item lies in
            // client 2's world.
            users_[1].tasks.emplace_back(Kind::PickUp, first.ring, dropper);
            pass_ = Pass::Passing;
        }
    }
    if (pass_ == Pass::Passing && first.tasks.empty() && users_[1].tasks.empty()) pass_ = Pass::Done;
    const bool passed = pass_ == Pass::Done;
    // Client 1's user deals with the merchant.
    if (passed && !shopped_ && first.tasks.empty()) {
        first.tasks.emplace_back(Kind::Shop);
        shopped_ = true;
    }
    // The last client is cut off, and joins again.
    if (passed && last.pickedUp && last.tasks.empty() && !last.cut && !last.rejoined) {
        network_.Disconnect(last.host);
        last.cut = true;
        last.cutAt = frame;
        Say(last.host, "is cut off from the game");
    } else if (last.cut && frame >= last.cutAt + kAwayFrames) {
        const Machine& machine = machines_[static_cast<size_t>(last.host)];
        // The old connection is left before the machine joins again under the same host number.
        // Its player is announced only after the join, with the client's own context active.
        network_.Leave(last.host);
        network_.Join(*machine.context, last.host);
        last.cut = false;
        last.rejoined = true;
        Say(last.host, "joins the game again");
        GAME::EngineContext::Scope scope(*machine.context);
        machine.session->AnnouncePlayer();
    }
    // Another loads its character anew.
    if (last.rejoined && shopped_ && first.tasks.empty() && !remade.remade && remade.tasks.empty())
        remade.tasks.emplace_back(Kind::Remake);
}

// Loading the character anew is queued only after the pass, the trade and the rejoining, so its
// flag stands for all of them. The queues are checked as well because other clients may still be
// picking up.
bool NetworkScript::IsDone() const {
    if (users_.empty()) return true;
    const User& remade = users_.size() >= 2 ? users_[users_.size() - 2] : users_.front();
    return remade.remade && std::all_of(users_.begin(), users_.end(), [](const User& u) { return u.tasks.empty(); });
}
