#pragma once
// A named group of equipment records whose members, worn together, give
// bonuses that grow with the number worn; the game engine keeps one per record.
#include <string>
#include <vector>

#include "Game/attributes/AttributePak.h"

namespace GAME {

class ItemSet : public AttributePak {
public:
    struct Member {
        std::string recordName;  // normalised: lower case, '\' separators
        std::u16string displayName;
    };

    // Keeps the record name (GetRecordName), reads the set's tags and members,
    // then its bonuses.
    void LoadFromDatabase(const std::string& recordName) override;

    using AttributePak::GetUIDisplayText;
    // The set's lines for a wearer of the listed members (record names as the
    // character records them, normalised): name, description, each member as
    // worn or not, and the bonuses for the number worn when any is.
    virtual void GetUIDisplayText(const std::vector<std::string>& wornMembers, std::vector<GameTextLine>& lines) const;

    const std::string& GetSetNameTag() const { return setNameTag_; }
    const std::string& GetSetDescriptionTag() const { return setDescriptionTag_; }
    const std::vector<Member>& GetMembers() const { return members_; }

protected:
    // "SimpleStringFormat" of the member record's "itemNameTag".
    virtual void CreateMemberDisplayName(const std::string& memberRecord, std::u16string& name);

private:
    std::string setNameTag_;
    std::string setDescriptionTag_;
    std::vector<Member> members_;
};

}  // namespace GAME
