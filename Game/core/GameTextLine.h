#pragma once
// Lines of user-visible text with their style class, the table that gives each
// class its engine text style and indent, and their measured form for the interface.
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class LoadTable;

enum class GameTextClass {
    Default = 0,
    ItemBanner = 1,
    ItemNameCommon = 2,
    ItemNameMagical = 3,
    ItemNameRare = 4,
    ItemNameEpic = 5,
    ItemNameLegendary = 6,
    ItemNameBroken = 7,
    ItemNamePotion = 8,
    ItemNameRelic = 9,
    ItemNameQuest = 10,
    ItemDescription = 11,
    ItemBaseStats = 12,
    ItemBonuses = 13,
    ItemRequirements = 14,
    ItemSetName = 15,
    ItemSetDescription = 16,
    ItemSetComponentNotAvailable = 17,
    ItemSetComponentAvailable = 18,
    ItemSetBonuses = 19,
    ItemRelicName = 20,
    ItemRelicNumber = 21,
    ItemRelicDescription = 22,
    ItemRelicBonus = 23,
    ItemRelicCompleteTitle = 24,
    ItemDirections = 25,
    ItemSkillHeading = 26,
    ItemSkillName = 27,
    SkillName = 28,
    SkillDescription = 29,
    SkillLevelTitles = 30,
    SkillStatsCurrent = 31,
    SkillStatsNext = 32,
    SkillRequirements = 33,
    SkillRequirementsNotMet = 34,
    PetSkillNameCurrent = 35,
    PetSkillNameNext = 36,
    PetSkillStatsCurrent = 37,
    PetSkillStatsNext = 38,
};

constexpr int kNumGameTextClasses = 39;

// The class's name as the record keys of the style table spell it ("ItemBanner"); "" outside the list.
const char* GetGameTextClassName(GameTextClass textClass);

struct GameTextLine {
    GameTextClass textClass = GameTextClass::Default;
    std::u16string text;
    bool flag = false;

    GameTextLine() = default;
    GameTextLine(GameTextClass c, const std::u16string& t, bool f) : textClass(c), text(t), flag(f) {}

    // One line of the class per string, in order, flag false.
    static void AppendLines(const std::vector<std::u16string>& texts, GameTextClass textClass,
                            std::vector<GameTextLine>& lines);
};

// A line as the interface draws it: style name, text and measured size in pixels.
struct GameTextString {
    std::string styleName;
    std::u16string text;
    int width = 0;   // the text in the style's font plus both margins
    int height = 0;  // the style's font height
    int leftMargin = 0;
    int rightMargin = 0;
    bool flag = false;

    GameTextString() = default;
    // Measures the text in the named engine style; a style the engine does not
    // know gives width and height 0.
    GameTextString(const std::string& styleName, const std::u16string& text, bool flag, unsigned int indent);
};

// Each text class's engine style name and indent, read from the game engine's record.
class GameTextStyleTable {
public:
    // Per class, in order: the style name under the class's name (default "")
    // and the indent under the name followed by "Indent" (default 0). An
    // entry already in the table stays.
    void Load(const LoadTable& table);

    // "" and 0 for a class without an entry.
    const std::string& GetStyleName(GameTextClass textClass) const;
    int GetIndent(GameTextClass textClass) const;

private:
    std::map<GameTextClass, std::pair<std::string, int>> styles_;
};

// One string per line, in order, each in its class's style and indent.
void GameTextLineToString(const std::vector<GameTextLine>& lines, std::list<GameTextString>& out,
                          const GameTextStyleTable& styles);

}  // namespace GAME
