/*
 * Adds block figures and a block sound to an armour weapon. Load reads the figures and keeps an
 * unchanged copy in shieldCostInfo_; InitializeEquipmentSpecial starts from that copy and applies
 * the affixes, so it must run after Load. The text and the getters then show the raised figures,
 * while the copy stays as the record gave it.
 */
#include "Game/items/WeaponArmor_Shield.h"

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/Sound.h"

namespace GAME {

GAME_DEFINE_CLASS(WeaponArmor_Shield, WeaponArmor)

WeaponArmor_Shield::WeaponArmor_Shield() {
    costEquationKey_ = "shieldCostEquation";
    strengthEquationKey_ = "shieldStrengthEquation";
    dexterityEquationKey_ = "shieldDexterityEquation";
    intelligenceEquationKey_ = "shieldIntelligenceEquation";
    levelEquationKey_ = "shieldLevelEquation";
    // With this style an enchantment loads no tint, trail, effects or sounds, only its record
    // name.
    style_ = Style_None;
    kindStrengthReductionType_ = CharAttributeType::ShieldStrengthReqReduction;
    kindDexterityReductionType_ = CharAttributeType::ShieldDexterityReqReduction;
    kindIntelligenceReductionType_ = CharAttributeType::ShieldIntelligenceReqReduction;
}

WeaponArmor_Shield::~WeaponArmor_Shield() { DestroySound(blockSoundId_, "Project/Game/WeaponArmor_Shield"); }

void WeaponArmor_Shield::Load(const LoadTable& record) {
    WeaponArmor::Load(record);
    blockSoundId_ = CreateSound(record, "blockSound");
    blockChance_ = record.GetFloat("defensiveBlockChance", 0.0f);
    block_ = record.GetFloat("defensiveBlock", 0.0f);
    absorption_ = record.GetFloat("blockAbsorption", 0.0f);
    recoveryTime_ = record.GetFloat("blockRecoveryTime", 0.0f);
    // Absorption and recovery time are copied as well, though the affixes below change only the
    // chance and the block.
    shieldCostInfo_.blockChance = blockChance_;
    shieldCostInfo_.blockDefense = block_;
    shieldCostInfo_.blockAbsorption = absorption_;
    shieldCostInfo_.blockRecoveryTime = recoveryTime_;
}

void WeaponArmor_Shield::InitializeEquipmentSpecial(const LoadTable* prefix, const LoadTable* suffix) {
    // Each build starts again from the record's figures, so a second build
    // does not raise them twice.
    blockChance_ = shieldCostInfo_.blockChance;
    block_ = shieldCostInfo_.blockDefense;
    float chance = 0.0f;
    float block = 0.0f;
    // The percents of both affixes are added before they are applied, so they do not compound: 10
    // and 20 on a chance of 30 give 30 + 30 * 30 * 0.01 = 39, not 39.6. Either affix may be null.
    for (const LoadTable* affix : {prefix, suffix}) {
        if (!affix) continue;
        chance += affix->GetFloat("shieldBlockChanceModifier", 0.0f);
        block += affix->GetFloat("shieldBlockModifier", 0.0f);
    }
    if (chance != 0.0f) blockChance_ += blockChance_ * chance * 0.01f;
    if (block != 0.0f) block_ += block_ * block * 0.01f;
}

void WeaponArmor_Shield::PreLoad(bool flag) {
    WeaponArmor::PreLoad(flag);
    if (SoundPak* sound = FindSound(blockSoundId_)) sound->PreLoad(0);
}

void WeaponArmor_Shield::GetUIArmorSpecificText(std::vector<GameTextLine>& lines) {
    lines.emplace_back(GameTextClass::ItemBaseStats,
                       LocalizationManager::Instance()->Format("tagShieldBlockInfo", blockChance_, block_), false);
}

void WeaponArmor_Shield::PlayBlockSound(const WorldVec3& position) { PlaySound(blockSoundId_, position); }

}  // namespace GAME
