/*
 * Reads an animation, an optional sound and an attachment point from a record, and uses all three
 * when the prop is hung on a carrier.
 */
#include "Game/world/Prop.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"

namespace GAME {

GAME_DEFINE_CLASS(Prop, Actor)

Prop::~Prop() {
    if (SoundPak* sound = GetAnimationSound()) Objects().DestroyObjectEx(sound, "Project/Game/Prop", __LINE__);
}

SoundPak* Prop::GetAnimationSound() const { return soundId_ ? Objects().GetObject<SoundPak>(soundId_) : nullptr; }

void Prop::Load(const LoadTable& table) {
    Actor::Load(table);
    animation_.Add(table.GetString("propAnimation", ""), table.GetFloat("propAnimationSpeed", 0.0f), 0.0f, nullptr);
    std::string sound = table.GetString("animationSound", "");
    // An empty name or a failed creation leaves soundId_ at 0, which GetAnimationSound reports as
    // null.
    if (!sound.empty())
        if (SoundPak* made = Objects().CreateObjectFromFile<SoundPak>(sound, 0, true)) soundId_ = made->GetObjectId();
    attachPoint_ = table.GetString("propAttachPoint", "");
}

void Prop::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    if (SoundPak* sound = GetAnimationSound()) sound->PreLoad(0);
    animation_.PreLoad(0);
}

// Load must have run before this, since the point name, animation and sound come from the record.
// Detaching leaves them loaded, so the prop can be attached again.
void Prop::AttachProp(Actor& carrier) {
    carrier.Attach(this, Coords(), Name(attachPoint_.c_str()));
    animation_.Play(*this, Name(), 1.0f, true, 0);
    if (SoundPak* sound = GetAnimationSound()) sound->Play(carrier.GetCoords().GetPosition(), false, true);
}

void Prop::DetachProp(Actor& carrier) { carrier.Detach(this); }

}  // namespace GAME
