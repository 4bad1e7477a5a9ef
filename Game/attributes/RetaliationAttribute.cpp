/*
 * Hands retaliation amounts over to an attack's accumulator and builds the table of leaves, both
 * mostly by expanding the row lists of the header.
 */
#include "Game/attributes/RetaliationAttribute.h"

#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeDamage.h"

namespace GAME {

// Only Class and Made shape the body; the other columns are there because each row passes six. The
// new object goes straight to AddDamage, and no pointer to it is kept here.
#define GAME_RETALIATION_ATTRIBUTE_DEFINE_ABS_MADE(Class, Base, Type, Stem, Tag, Made)       \
    void Class::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int) const { \
        acc.AddDamage(new Made(GetType(), amount));                                          \
    }
GAME_RETALIATION_ATTRIBUTE_ABS_MADE_LEAVES(GAME_RETALIATION_ATTRIBUTE_DEFINE_ABS_MADE)
#undef GAME_RETALIATION_ATTRIBUTE_DEFINE_ABS_MADE

void RetaliationAttributeAbs_ElementalDamage::HandOver(CombatAttributeAccumulator& acc, float amount,
                                                       unsigned int) const {
    HandOverElementalThirds(acc, amount);
}

const std::vector<DamageAttributeLeafInfo>& GetRetaliationAttributeLeaves() {
// The variadic tail accepts rows of five and of six columns, and the closing comma lets the lists
// follow one another without separators.
#define GAME_RETALIATION_ATTRIBUTE_ROW(Class, ...) GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(Class),
    // Built on the first call; later calls return the same vector.
    static const std::vector<DamageAttributeLeafInfo> leaves{
        GAME_RETALIATION_ATTRIBUTE_ABS_LEAVES(GAME_RETALIATION_ATTRIBUTE_ROW)
        GAME_RETALIATION_ATTRIBUTE_ABS_MADE_LEAVES(GAME_RETALIATION_ATTRIBUTE_ROW)
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(RetaliationAttributeAbs_ElementalDamage),
        GAME_RETALIATION_ATTRIBUTE_DUR_LEAVES(GAME_RETALIATION_ATTRIBUTE_ROW)
        GAME_RETALIATION_ATTRIBUTE_ABSMOD_LEAVES(GAME_RETALIATION_ATTRIBUTE_ROW)
        GAME_RETALIATION_ATTRIBUTE_DURMOD_LEAVES(GAME_RETALIATION_ATTRIBUTE_ROW)
    };
#undef GAME_RETALIATION_ATTRIBUTE_ROW
    return leaves;
}

}  // namespace GAME
