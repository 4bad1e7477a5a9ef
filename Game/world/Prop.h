#pragma once
// An actor a skill shows while it is used ("propName1", "propName2").
#include <string>

#include "Engine/Actor.h"

namespace GAME {

class Prop : public Actor {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    // Where the prop attaches to its holder.
    const std::string& GetAttachPoint() const { return attachPoint_; }

private:
    std::string attachPoint_;
};

}  // namespace GAME
