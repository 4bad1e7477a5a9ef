/*
 * Turns classed lines of text into measured strings ready to draw. GameTextStyleTable::Load reads
 * a style name and an indent per class from a record; GameTextLineToString looks both up for each
 * line and builds a GameTextString, whose constructor measures the text through the style manager.
 * The table must be loaded first, or lines come out with an empty style name and no indent.
 */
#include "Game/core/GameTextLine.h"

#include <array>

#include "Engine/LoadTable.h"
#include "Engine/StyleManager.h"

namespace GAME {

namespace {

// Indexed by the enum's value, so a class added in the middle of the enum needs its name at the
// same place here. If kNumGameTextClasses grows without a new name, the last entry is a null
// pointer, which Load would turn into a std::string.
constexpr std::array<const char*, kNumGameTextClasses> kClassNames = {
    "Default",
    "ItemBanner",
    "ItemNameCommon",
    "ItemNameMagical",
    "ItemNameRare",
    "ItemNameEpic",
    "ItemNameLegendary",
    "ItemNameBroken",
    "ItemNamePotion",
    "ItemNameRelic",
    "ItemNameQuest",
    "ItemDescription",
    "ItemBaseStats",
    "ItemBonuses",
    "ItemRequirements",
    "ItemSetName",
    "ItemSetDescription",
    "ItemSetComponentNotAvailable",
    "ItemSetComponentAvailable",
    "ItemSetBonuses",
    "ItemRelicName",
    "ItemRelicNumber",
    "ItemRelicDescription",
    "ItemRelicBonus",
    "ItemRelicCompleteTitle",
    "ItemDirections",
    "ItemSkillHeading",
    "ItemSkillName",
    "SkillName",
    "SkillDescription",
    "SkillLevelTitles",
    "SkillStatsCurrent",
    "SkillStatsNext",
    "SkillRequirements",
    "SkillRequirementsNotMet",
    "PetSkillNameCurrent",
    "PetSkillNameNext",
    "PetSkillStatsCurrent",
    "PetSkillStatsNext",
};

constexpr int kMargin = 6;
constexpr size_t kMaxRun = 511;

// The drawn width of the text: printable characters are laid out in runs of at
// most 511, and the runs' advances add up.
float MeasureText(const GraphicsStyle& style, const std::u16string& text) {
    float width = 0.0f;
    std::u16string run;
    // Does nothing on an empty run, as after a text of exactly 511 printable characters, which the
    // loop has already flushed.
    auto flush = [&] {
        if (!run.empty()) width += style.font->GetRunAdvance(run.data(), run.size(), style.size);
        run.clear();
    };
    for (char16_t c : text) {
        // Characters the font refuses add no width and do not count towards the 511.
        if (!style.font->ProcessCharacter(c)) continue;
        run.push_back(c);
        if (run.size() == kMaxRun) flush();
    }
    flush();
    return width;
}

}  // namespace

const char* GetGameTextClassName(GameTextClass textClass) {
    int index = static_cast<int>(textClass);
    // A cast can put any number in the enum, so both ends are checked before indexing.
    return index >= 0 && index < kNumGameTextClasses ? kClassNames[index] : "";
}

void GameTextLine::AppendLines(const std::vector<std::u16string>& texts, GameTextClass textClass,
                               std::vector<GameTextLine>& lines) {
    for (const std::u16string& text : texts) lines.emplace_back(textClass, text, false);
}

GameTextString::GameTextString(const std::string& styleName_, const std::u16string& text_, bool flag_,
                               unsigned int indent)
    : styleName(styleName_),
      text(text_),
      leftMargin(static_cast<int>(indent) + kMargin),
      rightMargin(kMargin),
      flag(flag_) {
    const GraphicsStyle* style = Singleton<StyleManager>::Get()->GetStyle(styleName);
    if (!style || !style->font) return;
    // The text width loses its fraction before the margins are added: 40.9 with an indent of 10
    // gives 40 + 16 + 6 = 62.
    width = static_cast<int>(MeasureText(*style, text)) + leftMargin + rightMargin;
    height = static_cast<int>(style->font->GetHeight());
}

void GameTextStyleTable::Load(const LoadTable& table) {
    for (int i = 0; i < kNumGameTextClasses; ++i) {
        std::string name = kClassNames[i];
        std::string style = table.GetString(name.c_str(), "");
        int indent = table.GetInt((name + "Indent").c_str(), 0);
        // Each class gets an entry even when the record names neither key, so a second Load on the
        // same table changes nothing.
        styles_.emplace(static_cast<GameTextClass>(i), std::make_pair(std::move(style), indent));
    }
}

const std::string& GameTextStyleTable::GetStyleName(GameTextClass textClass) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    auto it = styles_.find(textClass);
    return it == styles_.end() ? none : it->second.first;
}

int GameTextStyleTable::GetIndent(GameTextClass textClass) const {
    auto it = styles_.find(textClass);
    return it == styles_.end() ? 0 : it->second.second;
}

void GameTextLineToString(const std::vector<GameTextLine>& lines, std::list<GameTextString>& out,
                          const GameTextStyleTable& styles) {
    // Appends to out without clearing it.
    for (const GameTextLine& line : lines)
        out.emplace_back(styles.GetStyleName(line.textClass), line.text, line.flag,
                         static_cast<unsigned int>(styles.GetIndent(line.textClass)));
}

}  // namespace GAME
