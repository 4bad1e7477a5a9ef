/*
 * Loads the boss's effects and god skills from its record and completes the game when either form
 * dies. Typhon::Load hands the skills to the boss's ControllerTyphon and keeps one effect per god;
 * later the effects are switched on by god index, and the fall of a statue is passed on to the
 * controller. Both forms read the same three death effect records, and their ImDying overrides end
 * in CompleteTheGame, which places the effects before it announces, saves and unlocks.
 */
#include "Game/characters/Typhon.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerTyphon.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/EndGameActivity.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameUIInterface.h"
#include "Game/core/ModuleEntry.h"
#include "Game/world/FxPak.h"

namespace GAME {

GAME_DEFINE_CLASS(Typhon, Monster)
GAME_DEFINE_CLASS(Typhon2, Monster)

namespace {

constexpr int kHighestDifficulty = GameDifficulty_Legendary;

void ReadDeathEffects(const LoadTable& record, std::string& deathVortex, std::string& wisps, std::string& godRays) {
    deathVortex = record.GetString("deathVortex", "");
    wisps = record.GetString("wisps", "");
    godRays = record.GetString("godRays", "");
}

// The effect of the record at the body, upright whatever the body's turn.
void PlaceDeathEffect(const Character& boss, const std::string& record) {
    if (record.empty()) return;
    FxPak* effect = Objects().CreateObjectFromFile<FxPak>(record);
    if (!effect) return;
    WorldCoords at = boss.GetCoords();
    at.ClearRotation();
    gEngine->GetWorld()->AddEntity(effect, at);
}

}  // namespace

void CompleteTheGame(const Character& boss, const std::string& deathVortex, const std::string& wisps,
                     const std::string& godRays) {
    PlaceDeathEffect(boss, deathVortex);
    PlaceDeathEffect(boss, wisps);
    PlaceDeathEffect(boss, godRays);

    GameEngine* game = gGameEngine;
    // The effects are already placed by now; without a game engine nothing further happens.
    if (!game) return;
    // The host is told before the end-game sequence starts and the game is saved.
    if (GameUIInterface* ui = game->GetUI()) ui->OnGameCompleted();
    if (ActivityManager* activities = ActivityManager::Get()) activities->InstallActivity(new EndGameActivity());
    // This save comes before the player's completed difficulty is updated; the SaveGame at the end
    // follows that update.
    game->AutoSave();

    int difficulty = game->GetGameDifficulty();
    Player* player = game->GetMainPlayer();
    if (!player) {
        // No player to credit: the game is still saved at the difficulty played.
        game->SaveGame(static_cast<GameDifficulty>(difficulty));
        return;
    }
    // Finishing a difficulty below the stored one changes nothing more. With 0 played and 0
    // stored, 1 is stored and saved, so finishing 0 again stops here because 0 < 1.
    if (difficulty < player->GetGreatestDifficultyCompleted()) return;
    // The highest difficulty has none above it to unlock, so it is stored and saved as it is.
    if (difficulty != kHighestDifficulty) {
        ++difficulty;
        game->SetPlayerUnlockedLevel(true);
    }
    player->SetGreatestDifficultyCompleted(difficulty);
    game->SaveGame(static_cast<GameDifficulty>(difficulty));
}

// --- Typhon ---

Typhon::~Typhon() {
    // Clears the parent id that Load gave each effect, so none goes on naming a boss that is gone.
    for (CharFxPak& effect : godEffects_) {
        effect.UnLoad();
        effect.SetParent(0);
    }
}

void Typhon::Load(const LoadTable& record) {
    Monster::Load(record);
    ReadDeathEffects(record, deathVortex_, wisps_, godRays_);

    // The controller is looked up by id only after Monster::Load. When the id names no
    // ControllerTyphon, Load ends here and the steps below, god effects included, are skipped.
    auto* controller = Objects().GetObject<ControllerTyphon>(GetControllerId());
    if (!controller) return;
    const char* const stems[ControllerMonster::kNumSpecialAttacks] = {"SpecialAttack", "SpecialAttack2", "SpecialAttack3",
                                                                      "SpecialAttack4", "SpecialAttack5"};
    for (unsigned int god = 0; god < kNumGods; ++god) {
        const std::string g = GodIndexToName(god);
        for (int n = 1; n <= ControllerMonster::kNumSpecialAttacks; ++n) {
            // With the god name "Zeus" and n = 2 the keys begin "ZeusSpecialAttack2", as in
            // "ZeusSpecialAttack2Timeout". The controller's slots count from 1 and the stems from
            // 0.
            const std::string key = g + stems[n - 1];
            const std::string skillName = record.GetString((key + "SkillName").c_str(), "");
            if (skillName.empty()) continue;
            const uint32_t skillId = GetSkillManager().FindSkillId(skillName);
            // A slot whose skill is missing from the record or unknown to the skill manager is
            // passed over, and the controller is not told of it.
            if (skillId == 0) continue;
            // Timeout and delay are scaled by 1000 and cut to whole numbers, so 2.5 becomes 2500;
            // the chance below is cut without scaling.
            const int timeout = static_cast<int>(record.GetFloat((key + "Timeout").c_str(), 0.0f) * 1000.0f);
            const int delay = static_cast<int>(record.GetFloat((key + "Delay").c_str(), 0.0f) * 1000.0f);
            const auto chance = static_cast<uint32_t>(record.GetFloat((key + "Chance").c_str(), 0.0f));
            const SkillUseRange range = StringToSkillUseRange(record.GetString((key + "Range").c_str(), ""));
            controller->SetGodSpecialAttack(god, n, skillId, timeout, delay, chance, range);
        }
    }

    // The position in this table is the god index, so it must keep the same order as effectKeys
    // below: 0 Zeus, 1 Demeter, 2 Hades, 3 Apollo.
    const char* const transferKeys[kNumGods] = {"ZeusTransferSkillName", "DemeterTransferSkillName",
                                                "HadesTransferSkillName", "ApolloTransferSkillName"};
    for (unsigned int god = 0; god < kNumGods; ++god) {
        const std::string skillName = record.GetString(transferKeys[god], "");
        if (skillName.empty()) continue;
        if (const uint32_t skillId = GetSkillManager().FindSkillId(skillName)) controller->SetTransferSkillId(god, skillId);
    }

    const char* const effectKeys[kNumGods] = {"zeusSkillEffect", "demeterSkillEffect", "hadesSkillEffect",
                                              "apolloSkillEffect"};
    for (unsigned int god = 0; god < kNumGods; ++god) godEffects_[god].LoadFromDatabase(record.GetString(effectKeys[god], ""));
    for (CharFxPak& effect : godEffects_) effect.SetParent(GetObjectId());
}

void Typhon::PreLoad(bool flag) {
    Monster::PreLoad(flag);
    for (CharFxPak& effect : godEffects_) effect.PreLoad();
}

void Typhon::ImDying() {
    // Character's version is named directly, so an override in Monster would not run here. It goes
    // first, and the game is completed after it.
    Character::ImDying();
    CompleteTheGame(*this, deathVortex_, wisps_, godRays_);
}

void Typhon::EnableGodSkillEffect(unsigned int god) {
    if (god < kNumGods) godEffects_[god].Enable(true);
}

void Typhon::DisableTyphonSkillEffects() {
    for (CharFxPak& effect : godEffects_) effect.Enable(false);
}

void Typhon::StatueDestroyed(unsigned int god) {
    // The controller is looked up on each call; if it no longer exists, the news is dropped.
    if (auto* controller = Objects().GetObject<ControllerTyphon>(GetControllerId())) controller->OnStatueDestroyed(god);
}

// --- Typhon2 ---

void Typhon2::Load(const LoadTable& record) {
    Monster::Load(record);
    ReadDeathEffects(record, deathVortex_, wisps_, godRays_);
}

void Typhon2::ImDying() {
    Character::ImDying();
    CompleteTheGame(*this, deathVortex_, wisps_, godRays_);
}

}  // namespace GAME
