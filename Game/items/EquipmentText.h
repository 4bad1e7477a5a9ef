#pragma once
// The name and attribute lines armour and weapons build for the interface.
#include <string>
#include <vector>

#include "Game/core/GameTextLine.h"

namespace GAME {

class ItemEquipment;

// Which format names the item: the common one when neither affix gives a
// name tag, else the magical one.
struct EquipmentNameFormats {
    const char* common;
    const char* magical;
};

// The formatted name: base, quality and style tags, then prefix and suffix tags.
std::u16string FormatEquipmentName(const ItemEquipment& item, const EquipmentNameFormats& formats);
// The item's colour and name on one line, without line breaks and outer spaces.
std::u16string GetEquipmentGameDescription(const ItemEquipment& item, const EquipmentNameFormats& formats);
// One line in the style of the item's own classification.
void AppendEquipmentUIName(const ItemEquipment& item, const EquipmentNameFormats& formats,
                           std::vector<GameTextLine>& lines);

// The five attribute stores' lines, each made at level 1.
struct EquipmentTextLists {
    explicit EquipmentTextLists(const ItemEquipment& item);
    std::vector<std::u16string> damage[3];
    std::vector<std::u16string> retaliation[3];
    std::vector<std::u16string> defense[2];
    std::vector<std::u16string> character[2];
    std::vector<std::u16string> skill;
};

void AppendTextLines(const std::vector<std::u16string>& list, GameTextClass style, std::vector<GameTextLine>& lines);
// The empty separator stays only when something follows it.
void AppendSeparator(std::vector<GameTextLine>& lines);
void DropTrailingSeparator(std::vector<GameTextLine>& lines);

}  // namespace GAME
