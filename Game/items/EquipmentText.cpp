/*
 * Builds the interface's text for a piece of equipment out of its name tags and attribute stores.
 * FormatEquipmentName makes the raw name that both the one-line description and the styled name
 * line start from. The append and separator functions share the caller's vector, so the order of
 * the calls is the order of the lines.
 */
#include "Game/items/EquipmentText.h"

#include "Engine/LocalizationManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/ItemEquipment.h"

namespace GAME {

std::u16string FormatEquipmentName(const ItemEquipment& item, const EquipmentNameFormats& formats) {
    // One affix tag is enough for the magical format, and the absent affix then goes in as an
    // empty tag. Both formats receive the same five arguments in the same order.
    const bool common = item.GetPrefixNameTag().empty() && item.GetSuffixNameTag().empty();
    return LocalizationManager::Instance()->Format(common ? formats.common : formats.magical, item.GetItemNameTag(),
                                                   item.GetItemQualityTag(), item.GetItemStyleTag(),
                                                   item.GetPrefixNameTag(), item.GetSuffixNameTag());
}

std::u16string GetEquipmentGameDescription(const ItemEquipment& item, const EquipmentNameFormats& formats) {
    std::u16string text = gGameEngine ? gGameEngine->GetItemColorText(item.GetItemClassification()) : std::u16string();
    text += FormatEquipmentName(item, formats);
    // Breaks go before spaces, so that a space standing before a final break is trimmed too.
    return TrimSpaces(StripLineBreaks(text));
}

void AppendEquipmentUIName(const ItemEquipment& item, const EquipmentNameFormats& formats,
                           std::vector<GameTextLine>& lines) {
    // The item's own classification, not that of a relic set into it.
    GameTextClass style =
        gGameEngine ? gGameEngine->GetItemTextClass(item.GetOwnClassification()) : GameTextClass::ItemNameCommon;
    lines.emplace_back(style, TrimSpaces(FormatEquipmentName(item, formats)), false);
}

EquipmentTextLists::EquipmentTextLists(const ItemEquipment& item) {
    item.GetOffensiveAttributeStore().CreateText(damage[0], damage[1], damage[2], 1);
    item.GetRetaliationAttributeStore().CreateText(retaliation[0], retaliation[1], retaliation[2], 1);
    item.GetDefenseAttributeStore().CreateText(defense[0], defense[1], 1);
    item.GetCharAttributeStore().CreateText(character[0], character[1], 1);
    item.GetSkillAttributeStore().CreateText(skill, 1);
}

void AppendTextLines(const std::vector<std::u16string>& list, GameTextClass style, std::vector<GameTextLine>& lines) {
    for (const std::u16string& text : list) lines.emplace_back(style, text, false);
}

void AppendSeparator(std::vector<GameTextLine>& lines) {
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
}

void DropTrailingSeparator(std::vector<GameTextLine>& lines) {
    // The class alone marks a separator, its text is not looked at, and one call drops at most one
    // line.
    if (!lines.empty() && lines.back().textClass == GameTextClass::Default) lines.pop_back();
}

}  // namespace GAME
