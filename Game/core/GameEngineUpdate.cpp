// The game engine's frame: tutorial timers and pages, the answers to its own
// questions, music tracking, activities, ambiance and the managers' updates.
#include <limits>

#include "Engine/Engine.h"
#include "Engine/EventManager.h"
#include "Engine/GameInfo.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/WorldFrustum.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/PartyManager.h"
#include "Game/items/TradeManager.h"
#include "Game/quests/QuestRepository.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

namespace {

// Limits in milliseconds, like the timers they are compared with: 300000 is five minutes and
// 600000 is ten.
constexpr int kHotSlotPageTime = 300000;
constexpr int kPointsPageTime = 600000;
constexpr int kPlayTimePageTime = 600000;
constexpr int kItemsPageCount = 16;

// Timers run for the whole game: they stop at the largest value rather than wrap.
void AddTime(int32_t& timer, int ms) {
    // Zero and negative steps are ignored, so a timer never runs backwards and the subtraction
    // below cannot overflow.
    if (ms <= 0) return;
    // The room left is compared before adding, because signed overflow is undefined. With the
    // timer at 2147483000 there is room for 647, so a step of 1000 sets it to the maximum.
    timer = ms > std::numeric_limits<int32_t>::max() - timer ? std::numeric_limits<int32_t>::max() : timer + ms;
}

}  // namespace

void GameEngine::Update(int ms) {
    Player* player = GetMainPlayer();
    TutorialState& t = tutorial_;

    // The timer moves only while there are unspent skill points. Without them it keeps its value,
    // and customising the hot slots sets it back to 0. The pages below may be asked for again
    // every frame, since UnlockTutorialPage ignores one already open.
    if (t.skillPoints > 0) {
        if (!t.hotSlotsCustomised)
            AddTime(t.hotSlotTimer, ms);
        else
            t.hotSlotTimer = 0;
        if (t.hotSlotTimer >= kHotSlotPageTime) UnlockTutorialPage(29, true);
    }
    if (t.skillPoints == 0 && t.masteryPoints >= 9) UnlockTutorialPage(32, true);
    // Both point timers fall back to 0 once the points are spent or there is no player, so they
    // measure one unbroken stretch of holding points.
    if (player && player->GetModifierPoints() > 0)
        AddTime(t.modifierPointsTimer, ms);
    else
        t.modifierPointsTimer = 0;
    if (player && player->GetSkillPoints() != 0)
        AddTime(t.skillPointsTimer, ms);
    else
        t.skillPointsTimer = 0;
    // Strictly more than the limit is needed here, while the play-time page below opens at exactly
    // 600000.
    if (t.skillPointsTimer > kPointsPageTime || t.modifierPointsTimer > kPointsPageTime) UnlockTutorialPage(31, true);
    // Stopping the play time also stops the check on items picked up, as both open the same page.
    if (!t.playTimeStopped) {
        AddTime(t.playTime, ms);
        if (t.playTime >= kPlayTimePageTime || t.itemsPickedUp >= kItemsPageCount) UnlockTutorialPage(28, true);
    }
    if (t.deathCount > 2 && !t.potionUsed && t.potionPickedUp) UnlockTutorialPage(30, true);

    partyManager_->Update();

    // Follows up the question asked by CreateFixedItemTeleport; until an answer is there, the
    // stored portal waits from frame to frame.
    if (pendingPortal_ && dialogManager_.GetNumResponsesFor(DialogManager::PartyPersonalPortal) > 0) {
        if (dialogManager_.GetResponseFor(DialogManager::PartyPersonalPortal).answer == 1 && currentInterface_)
            currentInterface_->CreateFixedItemTeleport(pendingPortalCoords_, pendingPortalOwner_, pendingPortalId_,
                                                       pendingPortalText_, 0);
        // Cleared after any answer, since the flag blocks new portal requests while it is set.
        pendingPortal_ = false;
    }

    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    Jukebox* jukebox = Jukebox::Get();
    if (uint32_t id = jukebox->GetTrackedPlayer()) {
        Player* tracked = objects.GetObject<Player>(id);
        // A player who can no longer be found counts as dead, so the music does not go on
        // following an id with no object behind it. The boss below is treated alike.
        jukebox->SetTrackedPlayerDead(!tracked || !tracked->IsAlive());
    }
    if (uint32_t id = jukebox->GetTrackedBoss()) {
        Monster* boss = objects.GetObject<Monster>(id);
        jukebox->SetTrackedBossDead(!boss || !boss->IsAlive());
    }

    // An id of 0 means that no ban is waiting. Answer 1 carries it out, and any answer clears it,
    // so one question leads to one ban at most.
    if (pendingBan_ != 0 && dialogManager_.GetNumResponsesFor(DialogManager::PartyBan) > 0) {
        if (dialogManager_.GetResponseFor(DialogManager::PartyBan).answer == 1) BanPlayer(pendingBan_, false);
        pendingBan_ = 0;
    }

    ActivityManager::Get()->Update(ms);

    // Looked up again: an activity may have taken the player out of the game.
    if ((player = GetMainPlayer())) {
        const WorldCoords& coords = player->GetCoords();
        AmbianceManager* ambiance = AmbianceManager::Get();
        ambiance->SetTargetPosition(coords);
        ambiance->UpdateEnvironmentEffects(coords);
        // Refreshes the stored view from the player's present position; it must come before the
        // update below that uses it.
        GetFrustumForPlayer(mainPlayerView_, coords.GetPosition());
        ambiance->UpdateEnvironmentEffects(mainPlayerView_);
        gEngine->GetGameInfo()->SetPlayerLevel(player->GetCharLevel());
    }

    tradeManager_->Update();
    QuestRepository::Get()->Update(ms);
    // Either module may be absent, so each is tested. Where both exist, the server side is updated
    // before the client side.
    if (currentServerServices_) currentServerServices_->Update(ms);
    if (currentClientServices_) currentClientServices_->Update(ms);
}

// ---- Tutorial pages ----

void GameEngine::UnlockTutorialPage(unsigned int page, bool notify) {
    // A page beyond the table is ignored, and a page already open stops here, so it enters the
    // list and sends its event only once.
    if (page >= tutorialUnlocked_.size() || tutorialUnlocked_[page]) return;
    tutorialUnlocked_[page] = true;
    tutorialUnlockList_.push_back(static_cast<int>(page));
    // A quiet unlock is still recorded and listed; only the event is left out.
    if (!notify) return;
    GameEvent_TutorialUnlock event;
    event.page = page;
    Singleton<EventManager>::Get()->Send(&event, "GameEvent_TutorialUnlock");
}

void GameEngine::UnlockAllTutorials() {
    // Each page that was still closed sends its own event; those already open send none.
    for (unsigned int page = 0; page < tutorialUnlocked_.size(); ++page) UnlockTutorialPage(page, true);
}

bool GameEngine::IsTutorialPageUnlocked(unsigned int page) const {
    return page < tutorialUnlocked_.size() && tutorialUnlocked_[page];
}

// Update reads these stored numbers for the hot-slot and mastery pages, whereas its point timers
// ask the player directly.
void GameEngine::SetTutorialUnspentPoints(int skillPoints, int masteryPoints) {
    tutorial_.skillPoints = skillPoints;
    tutorial_.masteryPoints = masteryPoints;
}

// ---- Portals ----

void GameEngine::CreateFixedItemTeleport() {
    Player* player = GetMainPlayer();
    // While a confirmation is open, a further request is dropped; it would otherwise overwrite the
    // portal the question is about.
    if (!player || pendingPortal_) return;
    uint32_t owner = player->GetObjectId();
    WorldCoords coords = player->GetNearSpawnCoords();
    uint32_t portalId = Singleton<ObjectManager>::Get()->CreateObjectID();
    const std::string& text = gEngine->GetCinematicText();
    // An owner without a portal has nothing to lose, so the request goes out at once and no
    // question is asked.
    if (!HasFixedItemTeleport(owner)) {
        if (currentInterface_) currentInterface_->CreateFixedItemTeleport(coords, owner, portalId, text, 0);
        return;
    }
    // A new portal replaces the old one: the user confirms first.
    dialogManager_.AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyPersonalPortal, "tagPortalDialog",
                             true, 0, true);
    // Place and id are fixed at the time of asking: after a yes, the portal opens where the player
    // stood then, not where the answer was given.
    pendingPortalCoords_ = coords;
    pendingPortalOwner_ = owner;
    pendingPortalId_ = portalId;
    pendingPortalText_ = text;
    // From here on Update watches for the answer and sends the stored request on a yes.
    pendingPortal_ = true;
}

}  // namespace GAME
