#pragma once
// The attribute stores one record describes (character, skill, damage,
// retaliation and defence), loaded and handed on together. The stores join
// as they become part of the module; until then a pak keeps its record name.
#include <string>

namespace GAME {

class LoadTable;

class AttributePak {
public:
    AttributePak() = default;
    virtual ~AttributePak() = default;

    // Loads the named record's table.
    virtual void LoadFromDatabase(const std::string& recordName);
    virtual void LoadFromTable(const LoadTable& table);

    const std::string& GetRecordName() const { return recordName_; }

private:
    std::string recordName_;
};

}  // namespace GAME
