#include "Host/LevelPlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/items/InventorySack.h"
#include "Game/items/Item.h"
#include "Game/items/OneShot.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItemTeleport.h"
#include "Host/Chorus.h"
#include "Host/Objects.h"
#include "Host/Words.h"

namespace {

// The player enters the level here (region 1's axes).
constexpr float kStartX = 18.0f, kStartZ = 18.0f;
// The glade's animations, described in the records (the stand-in has no animation files).
constexpr const char* kAnimations = "Records/Level/Animations.dbr";
// A step that has made no progress in this many frames is given up: a
// fight lasts as long as the foe's life keeps falling (a monster takes more
// blows with more players in the game).
constexpr int kStepFrames = 600;
// A gold pile's line waits at most this long for its gold to reach the purse.
constexpr int kCreditFrames = 30;
// An item the player stands idle beside for this many frames is not taken.
constexpr int kPickupPatience = 32;
// The market window's goods are looked at once it has been open this many frames.
constexpr int kMarketFrames = 8;
// A move stops this far short of what it goes to.
constexpr float kBeside = 1.5f;
// Items within this distance of the player are picked up.
constexpr float kPickupRadius = 12.0f;
// Farther than anything in the level.
constexpr float kEverywhere = 1000.0f;

// The events the play hears, in the order of Heard's kinds; the late
// listeners (kinds 3 and 4) hear the first two again after the quests.
const char* const kEvents[] = {"GameEvent_CreatureDeath", "GameEvent_ConversationBegin", "GameEvent_QuestComplete"};
constexpr int kLateDeath = 3, kLateConversation = 4;
const char* EventOf(int kind) { return kEvents[kind < 3 ? kind : kind - 3]; }

using host::IsA;
using host::Objects;

// "Records/Level/Items/Ring.dbr" -> "Ring".
std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The text of a text-table tag (the tag itself when the tables lack it).
std::string Text(const std::string& tag) {
    return GAME::LocalizationManager::ToChar(GAME::LocalizationManager::Instance()->Format(tag.c_str()));
}

}  // namespace

void LevelPlay::InstallGraphics() {
    if (!GAME::gEngine->GetGraphicsEngine()) GAME::gEngine->SetGraphicsEngine(std::make_unique<GAME::GraphicsEngine>());
    GAME::GraphicsEngine& graphics = *GAME::gEngine->GetGraphicsEngine();
    graphics.RegisterAnimations(kAnimations);
    for (const char* name : {"Ring", "HealthPotion"})
        graphics.SetTextureSize(std::string("Level/") + name + ".tex", 32, 32);
}

LevelPlay::LevelPlay(const ModuleLoader& module, const std::string& prefix) : module_(module), prefix_(prefix) {
    // The user's play: the quest from the elder, the path cleared, its loot
    // taken, the chest opened, the gate opened, the chief killed and his loot
    // taken, what was left lying on the way gone back for (a fight that moved
    // elsewhere leaves its loot out of reach), then the first good the player
    // can afford bought from the merchant.
    script_ = {
        {Act::MoveTo, "elder"},   {Act::Talk, "elder"},
        {Act::MoveTo, "jackal1"}, {Act::Attack, "jackal1"}, {Act::MoveTo, "jackal2"}, {Act::Attack, "jackal2"},
        {Act::MoveTo, "boar"},    {Act::Attack, "boar"},    {Act::PickUpAll, ""},
        {Act::MoveTo, "chest"},   {Act::Open, "chest"},     {Act::PickUpAll, ""},
        {Act::MoveTo, "gate"},    {Act::Open, "gate"},
        {Act::MoveTo, "chief"},   {Act::Attack, "chief"},   {Act::PickUpAll, ""},
        {Act::Gather, ""},        {Act::MoveTo, "merchant"}, {Act::Buy, "merchant"},
    };
    for (int kind = 0; kind < 3; ++kind) {
        listeners_.push_back(std::make_unique<Listener>(*this, kind));
        GAME::Singleton<GAME::EventManager>::Get()->Register(kEvents[kind], listeners_.back().get());
    }
}

LevelPlay::~LevelPlay() {
    for (const auto& listener : listeners_)
        GAME::Singleton<GAME::EventManager>::Get()->UnRegister(EventOf(listener->kind), listener.get());
}

bool LevelPlay::Bind() {
    auto find = [&](auto& out, const char* symbol) {
        out = module_.FindFunction<std::remove_pointer_t<std::remove_reference_t<decltype(out)>>>(symbol);
        if (!out && error_.empty()) error_ = std::string("the module does not export ") + symbol;
    };
    find(mouse_, "_ZN4GAME16ControllerPlayer21HandleActionFromMouseEbbbbRKNS_9WorldVec3ERj");
    find(stateName_, "_ZNK4GAME12ControllerAI21GetExecutingStateNameB5cxx11Ev");
    find(setPathPosition_, "_ZN4GAME9Character15SetPathPositionERKNS_9WorldVec3E");
    find(marketSack_, "_ZN4GAME10GameEngine22GetMarketInventorySackEjNS_15Market_TypeEnumE");
    find(purchase_, "_ZN4GAME10GameEngine21PlayerPurchaseRequestEjj");
    find(affordable_, "_ZNK4GAME10GameEngine25GetMarketIsItemAffordableEjj");
    find(players_, "_ZNK4GAME10GameEngine22GetPlayerManagerClientEv");
    return error_.empty();
}

bool LevelPlay::Load(const std::string& path, bool placeObjects) {
    level_.SetPlaceObjects(placeObjects);
    if (!level_.Load(path)) {
        error_ = "the level " + path + " is not loaded: " + level_.GetError();
        return false;
    }
    // The player enters region 1: a level without it cannot be played.
    if (!GAME::gEngine->GetWorld()->GetRegion(1)) {
        error_ = "the level " + path + " holds no region 1 to play in";
        return false;
    }
    Say("level " + path + ": " +
        (placeObjects ? Counted(level_.GetPlaced().size(), "object") + " placed"
                      : std::string("regions only (the server's objects are replicated)")));
    for (const auto& [name, id] : level_.GetPlaced()) {
        const GAME::Object* object = Objects().GetObject(id);
        Say("  " + name + ": " + object->GetClassInfo().GetName() + " " + std::to_string(id));
    }
    return true;
}

void LevelPlay::PrintCopies() const {
    const uint32_t local = static_cast<uint32_t>(GAME::gEngine->GetNetworkConnectionManager()->GetLocalHostID());
    int copies = 0, players = 0;
    for (const GAME::Entity* entity : GAME::gEngine->GetWorld()->GetAllEntities()) {
        if ((entity->GetObjectId() >> 28) == local || Objects().GetObject(entity->GetObjectId()) != entity) continue;
        ++copies;
        if (kinds_.player.Of(entity)) ++players;
    }
    Say("copies of other machines' objects: " + std::to_string(copies) + ", of which players: " +
        std::to_string(players));
}

void LevelPlay::Enter(uint32_t playerId, int spot) {
    playerId_ = playerId;
    GAME::Player* player = ThePlayer();
    GAME::Region* region = GAME::gEngine->GetWorld()->GetRegion(1);
    if (!player || !region) return;
    // This machine's user drives it: the player controller takes it over,
    // unless it already has (a character read holds its bag in that controller).
    if (!player->IsControllingCharacter()) player->SetIsControllingCharacter(true);
    GAME::WorldVec3 start(region, GAME::Vec3(kStartX + 2.0f * static_cast<float>(spot), 0, kStartZ));
    GAME::gEngine->GetWorld()->AddEntity(player, GAME::WorldCoords(start));
    setPathPosition_(player, start);
    moneyBefore_ = player->GetCurrentMoney();
    const GAME::PlayStats& stats = player->GetPlayStats();
    hitsBefore_ = stats.GetHitsReceived();
    missesBefore_ = stats.GetMissesReceived();
    damageBefore_ = 0.0f;
    for (const auto& [kind, amount] : stats.GetDamageReceived()) damageBefore_ += amount;
    MarkHoldings();
    Say("player enters the level with " + std::to_string(moneyBefore_) + " gold");
}

void LevelPlay::Say(const std::string& line) const { Chorus::Say(prefix_, line); }

GAME::Player* LevelPlay::ThePlayer() const { return static_cast<GAME::Player*>(Objects().GetObject(playerId_)); }

GAME::ControllerPlayer* LevelPlay::TheController() const {
    GAME::Player* player = ThePlayer();
    GAME::Object* controller = player ? Objects().GetObject(player->GetControllerId()) : nullptr;
    return kinds_.controllerPlayer.Of(controller) ? static_cast<GAME::ControllerPlayer*>(controller) : nullptr;
}

GAME::Character* LevelPlay::CharacterNamed(const char* name) const {
    GAME::Object* object = Objects().GetObject(level_.GetObjectId(name));
    return kinds_.character.Of(object) ? static_cast<GAME::Character*>(object) : nullptr;
}

std::string LevelPlay::NameOf(uint32_t id) const {
    for (const auto& [name, placed] : level_.GetPlaced())
        if (placed == id) return name;
    // A player by its name, on every machine.
    const GAME::Object* object = Objects().GetObject(id);
    if (kinds_.player.Of(object) && !static_cast<const GAME::Player*>(object)->GetPlayerName().empty())
        return GAME::LocalizationManager::ToChar(static_cast<const GAME::Player*>(object)->GetPlayerName());
    // A copy of another machine's object: the name its record gives it.
    std::string name = object ? Stem(object->GetObjectName()) : std::string("object");
    if (kinds_.actor.Of(object) && !static_cast<const GAME::Actor*>(object)->GetDescriptionTag().empty())
        name = Text(static_cast<const GAME::Actor*>(object)->GetDescriptionTag());
    return name + " (" + std::to_string(id) + ")";
}

std::string LevelPlay::ItemText(const GAME::Item& item) {
    if (IsA(&item, "OneShot_Gold"))
        return std::to_string(static_cast<const GAME::OneShot_Gold&>(item).GetGoldValue()) + " gold";
    std::string text = Stem(item.GetObjectName());
    if (!item.GetPrefixNameTag().empty()) text = Text(item.GetPrefixNameTag()) + " " + text;
    if (!item.GetSuffixNameTag().empty()) text += " " + Text(item.GetSuffixNameTag());
    return text;
}

void LevelPlay::MarkHoldings() {
    GAME::Player* player = ThePlayer();
    if (!player) return;
    moneyMark_ = player->GetCurrentMoney();
    experienceMark_ = player->GetExperienceLevelControl().GetExperiencePoints();
}

void LevelPlay::SayQuestGifts() {
    GAME::Player* player = ThePlayer();
    if (!player) return;
    const uint32_t money = player->GetCurrentMoney();
    const uint32_t experience = player->GetExperienceLevelControl().GetExperiencePoints();
    const uint32_t gold = money > moneyMark_ ? money - moneyMark_ : 0;
    const uint32_t gained = experience > experienceMark_ ? experience - experienceMark_ : 0;
    MarkHoldings();
    if (gold == 0 && gained == 0) return;
    questGold_ += gold;
    questExperience_ += gained;
    std::string what;
    if (gold) what = std::to_string(gold) + " gold";
    if (gained) what += (what.empty() ? "" : " and ") + std::to_string(gained) + " experience";
    Say("a quest gives the hero " + what + ": " + std::to_string(money) + " gold now");
}

std::string LevelPlay::StateName() const {
    const GAME::ControllerPlayer* controller = TheController();
    return controller ? stateName_(reinterpret_cast<const GAME::ControllerAI*>(controller)) : std::string("(none)");
}

void LevelPlay::Click(uint32_t targetId, const GAME::WorldVec3& point) {
    GAME::ControllerPlayer* controller = TheController();
    if (!controller) return;
    unsigned int target = targetId;
    mouse_(controller, true, false, false, false, point, target);
}

std::vector<uint32_t> LevelPlay::ItemsNearby(float radius) const {
    std::vector<std::pair<float, uint32_t>> found;
    const GAME::Player* player = ThePlayer();
    if (!player) return {};
    for (GAME::Entity* entity : GAME::gEngine->GetWorld()->GetAllEntities()) {
        if (!kinds_.item.Of(entity) || entity->GetAttachParent()) continue;
        const float d = (entity->GetPosition() - player->GetPosition()).Length();
        if (d <= radius) found.emplace_back(d, entity->GetObjectId());
    }
    std::sort(found.begin(), found.end());
    std::vector<uint32_t> ids;
    for (const auto& [d, id] : found) ids.push_back(id);
    return ids;
}

void LevelPlay::Heard(int kind, const GAME::GameEvent* event) {
    if (kind == kLateDeath || kind == kLateConversation) {
        SayQuestGifts();
    } else if (kind == 0) {
        MarkHoldings();
        const auto& death = *static_cast<const GAME::GameEvent_CreatureDeath*>(event);
        // A player comes back to life: its deaths are told each time, and are no kills.
        if (kinds_.player.Of(Objects().GetObject(death.objectId))) {
            if (death.objectId == playerId_) ++deaths_;
            if (std::none_of(down_.begin(), down_.end(), [&](const Down& d) { return d.id == death.objectId; }))
                down_.push_back({death.objectId, false});
            Say(NameOf(death.objectId) + " dies");
            return;
        }
        if (std::find(dead_.begin(), dead_.end(), death.objectId) != dead_.end()) return;
        dead_.push_back(death.objectId);
        ++kills_;
        Say(NameOf(death.objectId) + " dies");
    } else if (kind == 1) {
        MarkHoldings();
        const auto& talk = *static_cast<const GAME::GameEvent_ConversationBegin*>(event);
        if (talk.playerId != playerId_) return;
        ++talks_;
        // The event names the speaker by its record: the level's name of the first one made from it.
        std::string speaker = Stem(talk.npcName);
        for (const auto& [name, id] : level_.GetPlaced()) {
            const GAME::Object* object = Objects().GetObject(id);
            if (object && object->GetObjectName() == talk.npcName) {
                speaker = name;
                break;
            }
        }
        Say("the hero talks with " + speaker);
    } else if (!lateListening_) {
        // Before the first frame: the pre-run replays a quest finished in an
        // earlier session (its state read back), which gives nothing again.
        questFinishedBefore_ = true;
    } else {
        questCompleted_ = true;
        Say("quest completed");
        SayQuestGifts();
    }
}

void LevelPlay::SayGoldPickedUp(const char* until) {
    GoldPickup& gold = goldAwaited_;
    const GAME::Player* player = ThePlayer();
    if (!gold.id || !player) return;
    // What reached the purse since the pick-up began, besides the quests' gifts said meanwhile.
    const uint32_t money = player->GetCurrentMoney();
    const int64_t came = int64_t(money) - gold.money - (int64_t(questGold_) - gold.questGold);
    if (came <= 0 && !until && gold.frames++ < kCreditFrames) return;
    std::string line = "the hero picks up " + gold.text + " (" + std::to_string(gold.id) + ")";
    if (came == int64_t(gold.worth))
        line += ": " + std::to_string(money) + " gold now";
    else if (came > 0)
        line += ", of which " + std::to_string(came) + " gold reaches the purse: " + std::to_string(money) + " gold now";
    else
        line += ", but no gold reaches the purse " +
                (until ? std::string(until) : "in " + std::to_string(kCreditFrames) + " frames") + ": " +
                std::to_string(money) + " gold";
    Say(line);
    gold.id = 0;
}

void LevelPlay::Frame(int frame) {
    if (!lateListening_) {
        // The quests are loaded by now: these hear after them.
        lateListening_ = true;
        for (int kind : {kLateDeath, kLateConversation}) {
            listeners_.push_back(std::make_unique<Listener>(*this, kind));
            GAME::Singleton<GAME::EventManager>::Get()->Register(EventOf(kind), listeners_.back().get());
        }
    }
    if (const GAME::Player* player = ThePlayer(); player && player->IsInWorld())
        lowestLife_ = std::min(lowestLife_, player->GetCurrentLife());
    Watch();
    SayGoldPickedUp();
    // Items that came into the world since the last frame are the loot
    // dropped; those the level placed lie there from its start.
    for (uint32_t id : ItemsNearby(kEverywhere)) {
        if (std::find(seenItems_.begin(), seenItems_.end(), id) != seenItems_.end() ||
            std::find(levelItems_.begin(), levelItems_.end(), id) != levelItems_.end())
            continue;
        if (std::any_of(level_.GetPlaced().begin(), level_.GetPlaced().end(),
                        [id](const auto& placed) { return placed.second == id; })) {
            levelItems_.push_back(id);
            continue;
        }
        seenItems_.push_back(id);
        ++itemsDropped_;
        const auto* item = static_cast<const GAME::Item*>(Objects().GetObject(id));
        Say("loot drops: " + ItemText(*item) + " (" + std::to_string(id) + ")");
    }
    if (IsDone()) return;
    const Step& step = script_[step_];
    if (!begun_) {
        begun_ = true;
        stepFrames_ = 0;
        stallFrames_ = 0;
        Begin(step);
        least_ = Remaining(step);
        return;
    }
    if (Done(step)) return NextStep(frame);
    ++stepFrames_;
    if (const float left = Remaining(step); left < least_) {
        least_ = left;
        stallFrames_ = 0;
    } else if (++stallFrames_ > kStepFrames) {
        Say("user gives up on " + StepText(step) + " in state " + StateName() + ": no progress in " +
            std::to_string(kStepFrames) + " frames");
        givenUp_.push_back(StepText(step));
        NextStep(frame);
    }
}

void LevelPlay::Watch() {
    WatchPlayers();
    WatchPortals();
}

void LevelPlay::WatchPlayers() {
    // A player lying dead whose death this machine did not see (it was away,
    // and its copy was made anew since) is told now.
    for (GAME::Entity* entity : GAME::gEngine->GetWorld()->GetAllEntities()) {
        if (!entity || !entity->IsCharacter() || !kinds_.player.Of(entity)) continue;
        const uint32_t id = entity->GetObjectId();
        if (static_cast<const GAME::Player*>(entity)->GetLifeState() != GAME::LifeState_Dead) continue;
        const auto down = std::find_if(down_.begin(), down_.end(), [id](const Down& d) { return d.id == id; });
        if (down != down_.end()) {
            // In sight again, still dead: its return will be seen.
            down->unseen = false;
            continue;
        }
        down_.push_back({id, false});
        Say(NameOf(id) + " dies");
    }
    for (auto down = down_.begin(); down != down_.end();) {
        const GAME::Object* object = Objects().GetObject(down->id);
        const auto* player = kinds_.player.Of(object) ? static_cast<const GAME::Player*>(object) : nullptr;
        // Gone from this machine's game (it left, was made anew, or this
        // machine was cut off): kept, so that a copy of it back alive when
        // this machine joins again tells of the return it missed.
        if (!player || !player->IsInWorld()) {
            down->unseen = true;
            ++down;
            continue;
        }
        if (!player->IsAlive()) {
            ++down;
            continue;
        }
        // A return seen stands where the game set the player down; one that
        // came out of this machine's sight is told with where it stands now,
        // which is not where it came back.
        const GAME::Vec3 at = player->GetPosition().GetRegionPosition();
        Say(NameOf(down->id) + (down->unseen ? " came back to life out of this machine's sight; it stands at "
                                             : " comes back to life at ") +
            PlaceText(at.x, at.y, at.z));
        down = down_.erase(down);
    }
}

bool LevelPlay::OutOfTheGame() const {
    if (!GAME::gEngine->GetNetworkConnectionManager()->IsClient()) return false;
    const GAME::PlayerManagerClient* players = players_(module_.GetGameEngine());
    if (!players) return false;
    const std::vector<uint32_t>& listed = players->GetAllPlayersInGame();
    return std::none_of(listed.begin(), listed.end(), [](uint32_t id) { return (id >> 28) == 0; });
}

void LevelPlay::WatchPortals() {
    GAME::GameEngine* game = module_.GetGameEngine();
    if (!game) return;
    const std::vector<GAME::FixedItemTeleport::TeleportInfo>& list = game->GetTeleportInfoList();
    auto listed = [&](uint32_t owner) {
        return std::find_if(list.begin(), list.end(), [owner](const auto& info) { return info.ownerId == owner; });
    };
    // Nothing changed (every frame but a few): nothing made.
    if (list.size() == portals_.size() &&
        std::all_of(portals_.begin(), portals_.end(), [&](const Portal& portal) {
            const auto info = listed(portal.owner);
            return info != list.end() && info->portalId == portal.id;
        }))
        return;
    const bool out = OutOfTheGame();
    for (auto portal = portals_.begin(); portal != portals_.end();) {
        if (listed(portal->owner) != list.end()) {
            ++portal;
            continue;
        }
        // A player's portal closes when it dies or leaves the game; this
        // machine's game lost them all when it was cut off.
        const GAME::PlayerManagerClient* players = players_(game);
        std::string why;
        if (out) {
            why = ": this machine is out of the game";
            closedWhileOut_.push_back(portal->owner);
        } else if (const GAME::Object* owner = Objects().GetObject(portal->owner);
                   kinds_.player.Of(owner) && !static_cast<const GAME::Player*>(owner)->IsAlive()) {
            why = ": " + portal->name + " died";
        } else if (players && std::find(players->GetAllPlayersInGame().begin(), players->GetAllPlayersInGame().end(),
                                        portal->owner) == players->GetAllPlayersInGame().end()) {
            why = ": " + portal->name + " left the game";
        }
        Say(portal->name + "'s personal portal closes" + why);
        portal = portals_.erase(portal);
    }
    for (const GAME::FixedItemTeleport::TeleportInfo& info : list) {
        const GAME::Vec3 at = info.coords.GetPosition().GetRegionPosition();
        const std::string place = PlaceText(at.x, at.y, at.z);
        const auto told = std::find_if(portals_.begin(), portals_.end(),
                                       [&](const Portal& portal) { return portal.owner == info.ownerId; });
        if (told != portals_.end()) {
            if (told->id == info.portalId) continue;
            // Its owner opened another: the one it had closes.
            Say(told->name + "'s personal portal opens anew at " + place);
            told->id = info.portalId;
            continue;
        }
        portals_.push_back({info.ownerId, info.portalId, NameOf(info.ownerId)});
        const auto lost = std::find(closedWhileOut_.begin(), closedWhileOut_.end(), info.ownerId);
        if (lost != closedWhileOut_.end()) {
            closedWhileOut_.erase(lost);
            Say(portals_.back().name + "'s personal portal is there again at " + place);
        } else {
            Say(portals_.back().name + "'s personal portal opens at " + place);
        }
    }
}

void LevelPlay::PrintPortals() const {
    GAME::GameEngine* game = module_.GetGameEngine();
    if (!game) return;
    // In their owners' order, which every machine shares (the game's list puts its own player's first).
    std::vector<const GAME::FixedItemTeleport::TeleportInfo*> list;
    for (const GAME::FixedItemTeleport::TeleportInfo& info : game->GetTeleportInfoList()) list.push_back(&info);
    std::sort(list.begin(), list.end(), [](const auto* a, const auto* b) { return a->ownerId < b->ownerId; });
    std::string line;
    for (const GAME::FixedItemTeleport::TeleportInfo* portal : list) {
        const GAME::FixedItemTeleport::TeleportInfo& info = *portal;
        const GAME::Vec3 at = info.coords.GetPosition().GetRegionPosition();
        const GAME::Object* object = Objects().GetObject(info.portalId);
        const bool standing = kinds_.entity.Of(object) && static_cast<const GAME::Entity*>(object)->IsInWorld();
        // Named as its opening was told (its owner may have been made anew since).
        const auto told = std::find_if(portals_.begin(), portals_.end(),
                                       [&](const Portal& portal) { return portal.owner == info.ownerId; });
        line += (line.empty() ? "" : ", ") + (told != portals_.end() ? told->name : NameOf(info.ownerId)) + "'s at " +
                PlaceText(at.x, at.y, at.z) +
                (standing ? "" : " (not in this machine's world)");
    }
    Say("personal portals: " + (line.empty() ? std::string("none") : line));
}

void LevelPlay::NextStep(int frame) {
    ++step_;
    begun_ = false;
    if (IsDone()) endFrame_ = frame;
}

float LevelPlay::Remaining(const Step& step) const {
    switch (step.act) {
        case Act::Attack: {
            const GAME::Character* foe = CharacterNamed(step.target);
            return foe && foe->IsAlive() ? foe->GetCurrentLife() : 0.0f;
        }
        case Act::MoveTo: {
            const GAME::Player* player = ThePlayer();
            const auto* target = static_cast<const GAME::Entity*>(Objects().GetObject(level_.GetObjectId(step.target)));
            return player && target ? (target->GetPosition() - player->GetPosition()).Length() : 0.0f;
        }
        case Act::PickUpAll:
        case Act::Gather:
            return -static_cast<float>(itemsPickedUp_ + refused_.size());
        default:
            return 0.0f;
    }
}

std::string LevelPlay::StepText(const Step& step) {
    switch (step.act) {
        case Act::MoveTo: return std::string("the walk to ") + step.target;
        case Act::Talk: return std::string("the talk with ") + step.target;
        case Act::Attack: return std::string("the fight with ") + step.target;
        case Act::PickUpAll: return "the pick-up of the loot";
        case Act::Gather: return "the pick-up of the loot left lying";
        case Act::Open: return std::string("opening ") + step.target;
        case Act::Buy: return std::string("buying from the ") + step.target;
    }
    return step.target;
}

void LevelPlay::Begin(const Step& step) {
    GAME::Object* target = Objects().GetObject(level_.GetObjectId(step.target));
    auto at = [&](const GAME::Object* object) {
        return static_cast<const GAME::Entity*>(object)->GetPosition();
    };
    switch (step.act) {
        case Act::MoveTo: {
            GAME::Player* player = ThePlayer();
            if (!target || !player) return;
            // The ground beside it, on the player's side.
            GAME::WorldVec3 there = at(target);
            GAME::Vec3 back = player->GetPosition() - there;
            const float length = back.Length();
            if (length > kBeside)
                there = GAME::WorldVec3(there.GetRegion(), there.GetRegionPosition() + back * (kBeside / length));
            Say(std::string("user moves to ") + step.target);
            Click(0, there);
            break;
        }
        case Act::Talk:
        case Act::Attack:
        case Act::Open:
            if (!target) {
                Say(std::string("user finds no ") + step.target);
                return;
            }
            Say(std::string("user ") +
                (step.act == Act::Talk ? "talks to " : step.act == Act::Attack ? "attacks " : "opens ") +
                step.target);
            Click(target->GetObjectId(), at(target));
            break;
        case Act::PickUpAll:
        case Act::Gather:
            pickupTarget_ = 0;
            break;
        case Act::Buy: {
            if (!target) return;
            Say(std::string("user buys from the ") + step.target);
            Click(target->GetObjectId(), at(target));
            break;
        }
    }
}

bool LevelPlay::Done(const Step& step) {
    GAME::Player* player = ThePlayer();
    if (!player) return true;
    switch (step.act) {
        case Act::MoveTo:
            return stepFrames_ > 1 && StateName().rfind("MoveTo", 0) != 0;
        case Act::Talk:
            return talks_ > 0;
        case Act::Attack: {
            GAME::Character* foe = CharacterNamed(step.target);
            if (!foe || !foe->IsAlive()) return true;
            // Click again whenever the player stands idle: the foe still lives.
            if (StateName() == "Idle" || StateName() == "LongIdle") Click(foe->GetObjectId(), foe->GetPosition());
            return false;
        }
        case Act::Open: {
            GAME::Object* target = Objects().GetObject(level_.GetObjectId(step.target));
            if (!kinds_.actor.Of(target)) return true;
            // Open once its opening animation has played to its end.
            const auto* opened = static_cast<const GAME::Actor*>(target);
            const GAME::GraphicsMeshInstance::Channel& opening = *opened->GetMeshInstance().GetChannel(0);
            return opening.animation && !opening.running;
        }
        case Act::PickUpAll:
            return PickUpNext(ItemsNearby(kPickupRadius));
        case Act::Gather:
            return PickUpNext(LootLying());
        case Act::Buy: {
            if (purchases_ > 0) return true;
            if (stepFrames_ != kMarketFrames) return false;  // the market window opens; one look at its goods
            // The first of the merchant's goods the player can afford.
            const uint32_t merchant = level_.GetObjectId(step.target);
            for (int type = 1; type <= 4; ++type) {
                GAME::InventorySack* sack = marketSack_(module_.GetGameEngine(), merchant, type);
                if (!sack) continue;
                for (const auto& [item, rect] : sack->GetInventory()) {
                    if (!affordable_(module_.GetGameEngine(), merchant, item)) continue;
                    const uint32_t money = player->GetCurrentMoney();
                    if (purchase_(module_.GetGameEngine(), merchant, item) && player->GetCurrentMoney() < money) {
                        ++purchases_;
                        Say("the hero buys " + ItemText(*static_cast<GAME::Item*>(Objects().GetObject(item))) + " for " +
                            std::to_string(money - player->GetCurrentMoney()) + " gold, " +
                            std::to_string(player->GetCurrentMoney()) + " left");
                        return true;
                    }
                }
            }
            Say("the hero finds nothing to buy with " + std::to_string(player->GetCurrentMoney()) + " gold");
            return true;
        }
    }
    return true;
}

bool LevelPlay::PickUpNext(std::vector<uint32_t> candidates) {
    GAME::Player* player = ThePlayer();
    if (!player) return true;
    if (pickupTarget_ && (!Objects().GetObject(pickupTarget_) ||
                          static_cast<GAME::Entity*>(Objects().GetObject(pickupTarget_))->GetAttachParent() ||
                          !static_cast<GAME::Entity*>(Objects().GetObject(pickupTarget_))->IsInWorld())) {
        ++itemsPickedUp_;
        if (pickupGold_) {
            SayGoldPickedUp("before the next pile is picked up");
            goldAwaited_ = goldClicked_;
            goldAwaited_.id = pickupTarget_;
            goldAwaited_.text = pickupText_;
            SayGoldPickedUp();
        } else {
            Say("the hero picks up " + pickupText_ + " (" + std::to_string(pickupTarget_) + ")");
        }
        pickupTarget_ = 0;
    }
    const bool idle = StateName() == "Idle" || StateName() == "LongIdle";
    if (pickupTarget_ && idle && ++idleFrames_ > kPickupPatience) {
        Say("the hero cannot pick up " + pickupText_ + " (" + std::to_string(pickupTarget_) + ")");
        refused_.push_back(pickupTarget_);
        pickupTarget_ = 0;
    }
    if (pickupTarget_) return false;
    // The next item once the last pick-up has run to its end.
    if (StateName() != "Idle" && StateName() != "LongIdle") return false;
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](uint32_t id) {
                                        return std::find(refused_.begin(), refused_.end(), id) != refused_.end() ||
                                               std::find(leftAlone_.begin(), leftAlone_.end(), id) != leftAlone_.end();
                                    }),
                     candidates.end());
    if (candidates.empty()) return true;
    pickupTarget_ = candidates.front();
    idleFrames_ = 0;
    const auto* item = static_cast<GAME::Item*>(Objects().GetObject(pickupTarget_));
    pickupText_ = ItemText(*item);
    pickupGold_ = kinds_.gold.Of(item);
    if (pickupGold_)
        goldClicked_ = {0, {}, static_cast<const GAME::OneShot_Gold*>(item)->GetGoldValue(), player->GetCurrentMoney(),
                        questGold_, 0};
    Click(pickupTarget_, item->GetPosition());
    return false;
}

std::vector<uint32_t> LevelPlay::LootLying() const {
    std::vector<uint32_t> lying = ItemsNearby(kEverywhere);
    lying.erase(std::remove_if(lying.begin(), lying.end(),
                               [&](uint32_t id) {
                                   return std::find(seenItems_.begin(), seenItems_.end(), id) == seenItems_.end();
                               }),
                lying.end());
    return lying;
}

void LevelPlay::PrintSummary() {
    SayGoldPickedUp("before the run ends");
    Say("play: " + Counted(talks_, "conversation") + ", " + Counted(kills_, "monster") + " killed, " +
        Counted(itemsDropped_, "item") + " dropped, " + std::to_string(itemsPickedUp_) + " picked up" +
        (leftAlone_.empty() ? "" : " (" + std::to_string(leftAlone_.size()) + " left to other users)") + ", " +
        Counted(purchases_, "purchase") + (deaths_ ? ", the hero died " + Counted(deaths_, "time") : ""));
    if (const GAME::Player* player = ThePlayer()) {
        // What the monsters did to the hero in this session: their attacks,
        // those that landed, and the life they cost (a saved character's
        // statistics hold its earlier sessions too).
        const GAME::PlayStats& stats = player->GetPlayStats();
        float damage = 0.0f;
        for (const auto& [kind, amount] : stats.GetDamageReceived()) damage += amount;
        damage = std::max(0.0f, damage - damageBefore_);
        const unsigned attacks = stats.GetHitsReceived() - hitsBefore_;
        const unsigned landed = attacks - (stats.GetMissesReceived() - missesBefore_);
        char line[200];
        std::snprintf(line, sizeof line, "monsters' blows at the hero this session: %u landed of %u, %.0f damage",
                      landed, attacks, damage);
        std::string text = line;
        if (lowestLife_ < 1e30f) {  // the hero was seen in the world
            std::snprintf(line, sizeof line, "; its life %.0f of %.0f (lowest %.0f)", player->GetCurrentLife(),
                          player->GetLifeLimit(), lowestLife_);
            text += line;
        }
        Say(text);
    }
    // What the play leaves behind that it should not: loot still lying, and
    // an object of the level (not a creature) gone from the world.
    std::string lying, gone;
    for (uint32_t id : LootLying()) {
        const auto* item = static_cast<const GAME::Item*>(Objects().GetObject(id));
        lying += (lying.empty() ? "" : ", ") + ItemText(*item) + " (" + std::to_string(id) + ")";
    }
    for (const auto& [name, id] : level_.GetPlaced()) {
        const GAME::Object* object = Objects().GetObject(id);
        if (kinds_.character.Of(object)) continue;
        if (!kinds_.entity.Of(object) || !static_cast<const GAME::Entity*>(object)->IsInWorld())
            gone += (gone.empty() ? "" : ", ") + name;
    }
    if (!lying.empty()) Say("loot left on the ground: " + lying);
    if (!gone.empty()) Say("gone from the level: " + gone);
    Say(questCompleted_ ? "quest completed: it gave the hero " + std::to_string(questGold_) + " gold and " +
                              std::to_string(questExperience_) + " experience"
        : questFinishedBefore_ ? std::string("quest finished in an earlier session: it gave nothing again")
                               : std::string("quest not completed"));
    if (IsPlayedToItsEnd()) return Say("the level is played to its end in frame " + std::to_string(endFrame_));
    std::string why;
    for (const std::string& step : givenUp_) why += (why.empty() ? "the user gave up on " : ", ") + step;
    if (!IsDone())
        why += (why.empty() ? "" : "; ") + ("the run ended during " + StepText(script_[step_]) + " (step " +
                                            std::to_string(step_ + 1) + " of " + std::to_string(script_.size()) + ")");
    Say("the level is not played to its end: " + why);
}
