// Counts and designer dumps of the price figures of equipment items.
#include "Game/attributes/CostInfo.h"

#include "Engine/Engine.h"
#include "Game/attributes/CharAttribute.h"
#include "Game/attributes/DefenseAttribute.h"
#include "Game/attributes/SkillAttribute.h"

namespace GAME {

namespace {

// A figure's line, written only when the figure is not 0.
void DumpFigure(const char* format, float figure) {
    // The test is for exactly 0, so a negative figure is written too. The cast gives %f the double
    // it reads.
    if (figure != 0.0f) gEngine->Log(0, format, static_cast<double>(figure));
}

// A count of 0 leaves no line, as with the figures.
void DumpCount(const char* format, int64_t count) {
    // The count arrives as 64 bits but %d reads an int, hence the cast; counts up to 2147483647
    // print unchanged.
    if (count != 0) gEngine->Log(0, format, static_cast<int>(count));
}

// The four lines that the offensive and retaliation records share.
void DumpDamageFigures(const CostInfo_DamageAttributes& info) {
    // With all five values at 0 nothing is written, and the caller's heading stands alone.
    DumpFigure("   avgBonus        = %f", info.avgBonus);
    DumpFigure("   avgOverTime     = %f", info.avgOverTime);
    DumpFigure("   mod             = %f", info.mod);
    DumpFigure("   modDur          = %f", info.modDur);
    DumpCount("   count           = %d", info.count);
}

}  // namespace

// Adds up the counts of the groups, whatever their sums: counts 2, 0 and 3 give 5.
int32_t CostInfo_CharacterAttributes::GetCount() const {
    int32_t total = 0;
    for (const Sum& group : groups) total += group.count;
    return total;
}

// The table is indexed by group number, so a line must sit at its group's position. A group added
// without a line would leave a null format at the end.
void CostInfo_CharacterAttributes::Dump() const {
    // One line per group, in the groups' order.
    static const char* const lines[NumGroups] = {
        "   primaryAtt     (%f)   primaryAttCount       (%d)",
        "   secondaryAtt   (%f)   secondaryAttCount     (%d)",
        "   bonus          (%f)   bonusCount            (%d)",
        "   primaryMod     (%f)   primaryModCount       (%d)",
        "   secondaryMod   (%f)   secondaryModCount     (%d)",
        "   bonusMod       (%f)   bonusModCount         (%d)",
        "   attackSpeed    (%f)   attackSpeedCount      (%d)",
        "   otherSpeed     (%f)   otherSpeedCount       (%d)",
        "   attackSpeedMod (%f)   attackSpeedModCount   (%d)",
        "   otherSpeedMod  (%f)   otherSpeedModCount    (%d)",
    };
    gEngine->Log(0, "Character Cost Attributes");
    // Either value is enough to show a group: a sum of 0 with a count of 2 still prints, so
    // entries that cancel out stay visible.
    for (int i = 0; i < NumGroups; ++i)
        if (groups[i].sum != 0.0f || groups[i].count != 0)
            gEngine->Log(0, lines[i], static_cast<double>(groups[i].sum), static_cast<int>(groups[i].count));
}

// The landed fields map to the dumped names in order: base, bonus, modifier, bonusCount.
void CostInfo_SkillAttributes::Dump() const {
    // The heading is written even for an empty record, which shows that the dump ran.
    gEngine->Log(0, "Skill Cost Attributes");
    DumpFigure("   base        = %f", valueSum);
    DumpFigure("   bonus       = %f", affixValueSum);
    DumpFigure("   modifier    = %f", modifierSum);
    DumpCount("   bonusCount  = %d", affixCount);
}

void CostInfo_DefenseAttributes::Dump() const {
    gEngine->Log(0, "Defense Cost Attributes");
    DumpFigure("   armor           = %f", armor);
    DumpFigure("   base            = %f", base);
    DumpFigure("   baseDuration    = %f", baseDuration);
    DumpFigure("   mod             = %f", mod);
    DumpFigure("   modDuration     = %f", modDuration);
    DumpCount("   count           = %d", count);
}

void CostInfo_DamageAttributes::Dump() const {
    gEngine->Log(0, "Damage Cost Attributes");
    // Two figures share this line, so one that is not 0 brings the other along: a base of 0 with a
    // ratio of 25 prints both.
    if (avgBase != 0.0f || avgPierceRatio != 0.0f)
        gEngine->Log(0, "   avgBase (%f)  avgPierceRatio (%f)", static_cast<double>(avgBase),
                     static_cast<double>(avgPierceRatio));
    DumpDamageFigures(*this);
}

void CostInfo_RetaliationAttributes::Dump() const {
    gEngine->Log(0, "Retaliation Cost Attributes");
    // The record is passed as its base type, so the base and pierce ratio line above is not
    // written for it.
    DumpDamageFigures(*this);
}

void CostInfo_Augments::Dump() const {
    gEngine->Log(0, "Augments Cost Attributes");
    // The unsigned values widen to 64 bits without loss before the test for 0.
    DumpCount("   augmentLevel    = %d", augmentLevel);
    DumpCount("   augmentCount    = %d", augmentCount);
}

void CostInfo_Shield::Dump() const {
    gEngine->Log(0, "Shield Cost Attributes");
    DumpFigure("   blockChance         = %f", blockChance);
    DumpFigure("   blockDefense        = %f", blockDefense);
    DumpFigure("   blockAbsorption     = %f", blockAbsorption);
    DumpFigure("   blockRecoveryTime   = %f", blockRecoveryTime);
}

}  // namespace GAME
