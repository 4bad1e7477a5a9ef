#include "Game/characters/Npc.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Engine/BinaryReader.h"
#include "Engine/EffectEntity.h"
#include "Engine/Engine.h"
#include "Engine/EventManager.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/MinimapGameNugget.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerBaseCharacter.h"
#include "Game/controllers/ControllerNpcHerd.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameActivityConfirmTeleport.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/GameUIInterface.h"
#include "Game/core/MathUtility.h"
#include "Game/core/Utility.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/Dialog.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/NpcInterfaceActions.h"
#include "Game/quests/QuestRepository.h"
#include "Game/world/Decoration.h"

namespace GAME {

GAME_DEFINE_CLASS(Npc, Character)

namespace {
const char* const kNpcSource = "Project/Game/Npc";
const char* const kExclamation02 = "Records/Effects/ObjectEffects/Exclaimation02.dbr";
const char* const kExclamation03 = "Records/Effects/ObjectEffects/Exclaimation03.dbr";
const char* const kQuestion01 = "Records/Effects/ObjectEffects/Question01.dbr";
const char* const kQuestion03 = "Records/Effects/ObjectEffects/Question03.dbr";
const char* const kHerdAnimalController = "Records/Controllers/Npc/NpcHerdAnimalController.dbr";
const char* const kHerderController = "Records/Controllers/Npc/NpcHerderController.dbr";


// A quest action id that names no action.
constexpr uint32_t kNoAction = 0xFFFFFFFFu;

Player* LocalPlayer() { return gGameEngine ? gGameEngine->GetMainPlayer() : nullptr; }

bool IsLocalPlayer(uint32_t id) { return gGameEngine && id != 0 && id == gGameEngine->GetPlayerId(); }

std::string RemoveSlashes(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '/' && c != '\\') out += c;
    return out;
}

// The herds of the process: each a name, its members and its herder.
struct Herd {
    std::string name;
    std::vector<uint32_t> members;
    uint32_t herder = 0;
};

class HerdRegistry {
public:
    static HerdRegistry& Get() {
        static std::once_flag once;
        static HerdRegistry* registry = nullptr;
        std::call_once(once, [] { registry = new HerdRegistry(); });
        return *registry;
    }
    Herd& FindOrCreate(const std::string& name) {
        const std::string key = RemoveSlashes(name);
        for (Herd& herd : herds_)
            if (RemoveSlashes(herd.name) == key) return herd;
        herds_.push_back({name, {}, 0});
        return herds_.back();
    }

private:
    std::vector<Herd> herds_;
};
}  // namespace

Npc::Npc() { SetPathMass(5.0f); }

Npc::~Npc() {
    DestroyDialogPak();
    for (Speakable* pak : paksInPlay_) delete pak;
    for (Speakable* pak : dialogStack_) delete pak;
    delete merchantPak_;
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->UnloadAnimation(alertAnim_);
}

// --- Loading ---

void Npc::Load(const LoadTable& record) {
    Character::Load(record);
    messageFileName_ = record.GetString("messageFileName", "NoFile");
    messageScrollRate_ = record.GetFloat("messageScrollRate", 1.0f);
    messageDialogTag_ = record.GetString("messageDialogTag", "");
    aiType_ = record.GetString("AIType", "");
    alertAnim_ = LoadAnimation(record.GetString("alertAnim", GraphicsAnim::GetDefaultName()));
    alertAnimSpeed_ = record.GetFloat("alertAnimSpeed", 1.0f);
    availableForConversations_ = record.GetBool("isAvailableForConversations", true);
    includeInMap_ = record.GetBool("IncludeInMap", false);
    inHerd_ = record.GetBool("isInHerd", false);
    herderFor_ = record.GetString("isHerderFor", "");
    npcAttractor_ = record.GetBool("isNpcAttractor", false);
    if (npcAttractor_) {
        attractionTimeMin_ = record.GetInt("attractionTimeMin", 3);
        attractionTimeMax_ = record.GetInt("attractionTimeMax", 4);
    }
    canBeAttracted_ = record.GetBool("canBeAttracted", true);
    dialogPakRecord_ = record.GetString("dialogPak", "");

    bool controlling = true;
    if (gEngine->IsNetworkClient()) {
        controllerRecord_ = "Records/Controllers/Player/CharacterControllerStub.dbr";
        controlling = false;
    } else if (gEngine->IsEditor()) {
        controllerRecord_ = "Records/Controllers/Editor/EditorController.dbr";
    } else {
        controllerRecord_ = "Records/Controllers/Npc/Npc2Controller.dbr";
    }
    SetIsControllingCharacter(controlling);
    LoadController();
}

void Npc::LoadController() {
    if (Object* controller = Objects().CreateObjectFromFile<Object>(controllerRecord_))
        SetControllerId(controller->GetObjectId());
    controllerRecord_.clear();
}

void Npc::SetController(const std::string& record) {
    if (gEngine->IsEditor()) return;
    if (auto* old = Objects().GetObject<Controller>(GetControllerId())) Objects().DestroyObjectEx(old, kNpcSource, __LINE__);
    if (auto* controller = Objects().CreateObjectFromFile<Controller>(record)) {
        SetControllerId(controller->GetObjectId());
        controller->AttachParent(GetObjectId());
    }
    GetSkillManager().SetAsControllingManager();
}

void Npc::InitialUpdate() {
    if (!gEngine->IsEditor() && !dialogPakRecord_.empty()) Dialog_ReplaceStatic(dialogPakRecord_, nullptr, false);
    if (auto* controller = Objects().GetObject<Controller>(GetControllerId())) controller->AttachParent(GetObjectId());
    RestoreInteractState();
    Character::InitialUpdate();
    homePlacement_ = chatPlacement_ = GetCoords();
    chatPlacement_.Translate(chatPlacement_.GetZAxis() * 2.0f);
    JoinHerd();
}

void Npc::JoinHerd() {
    if (inHerd_) {
        Herd& herd = HerdRegistry::Get().FindOrCreate(GetObjectName());
        // The first animal keeps its own controller and leads the others.
        if (!herd.members.empty()) SetController(kHerdAnimalController);
        herd.members.push_back(GetObjectId());
    } else if (!herderFor_.empty()) {
        Herd& herd = HerdRegistry::Get().FindOrCreate(herderFor_);
        SetController(kHerderController);
        if (auto* herder = FindController<ControllerNpcHerder>()) herder->SetHerdName(herd.name);
        herd.herder = GetObjectId();
    }
}

void Npc::RestoreInteractState() {
    QuestRepository* quests = QuestRepository::Get();
    if (const NpcIlluminationData* entry = GetPlayerNpcIllumination();
        quests && entry && entry->actionId != kNoAction) {
        if (auto* action = dynamic_cast<Action_IlluminateNpc*>(quests->FindActionById(entry->actionId))) {
            // The action run again on this NPC, as its firing does.
            SetDialogType(action->GetType());
            Dialog_Illuminate(action);
            illuminateAction_ = action;
        }
    }
    if (const NpcDialogData* entry = GetPlayerNpcDialog(); quests && entry && entry->actionId != kNoAction) {
        if (auto* action = dynamic_cast<Action_UpdateNPCDialog*>(quests->FindActionById(entry->actionId))) {
            Dialog_ReplaceStatic(action->GetDialogFile(), action, action->GetNoPrimaryDialog());
            dialogAction_ = action;
        }
    }
    if (IsBoatMaster()) SetBoatMasterPunctuation();
}

// --- Frame ---

namespace {
// Turns the marker over the NPC's head about the up axis towards the camera,
// keeping its height above the head.
void TurnMarkerToCamera(Npc& npc) {
    Entity* marker = Objects().GetObject<Entity>(npc.GetMarkerId());
    if (!marker || !gGameEngine) return;
    const WorldCoords& camera = gGameEngine->GetCamera().GetCoords();
    if (!camera.GetRegion()) return;
    Vec3 facing = npc.GetCoords().GetZAxis();
    Vec3 toCamera = camera.GetPosition() - npc.GetPosition();
    facing.y = 0.0f;
    toCamera.y = 0.0f;
    // Straight above or below, or an NPC lying flat: no horizontal direction to turn by.
    if (facing.LengthSquared() <= 0.0f || toCamera.LengthSquared() <= 0.0f) return;
    facing = facing.Unit();
    toCamera = toCamera.Unit();
    float angle = std::acos(std::clamp(Dot(facing, toCamera), -1.0f, 1.0f));
    if (CrossProduct(facing, toCamera).y < 0.0f) angle = -angle;
    Coords offset = Coords::RotationAxis(Vec3(0.0f, 1.0f, 0.0f), angle);
    offset.origin = Vec3(0.0f, 3.0f, 0.0f);
    npc.SetChildOffset(marker, offset);
}
}  // namespace

void Npc::UpdateSelf(int milliseconds) {
    Character::UpdateSelf(milliseconds);
    Update_Dialog(milliseconds);
    if (conversationCooldown_ > 0) conversationCooldown_ -= milliseconds;
    if (ignoreAttractionTimer_ > 0) ignoreAttractionTimer_ -= milliseconds;
    TurnMarkerToCamera(*this);
}

void Npc::Update_Dialog(int milliseconds) {
    if (dialogTimer_ > 0) {
        dialogTimer_ -= milliseconds;
        if (dialogTimer_ < 1) {
            dialogTimer_ = 0;
            if (dialogPak_) {
                if (dialogType_ == 4) AttachPunctuation(kQuestion01);
                dialogPak_->Reset();
            }
        }
    }
    if (dialogPak_ && dialogPak_->HasBeenSpoken()) {
        if (Player* player = LocalPlayer()) {
            const float d2 = (GetPosition() - player->GetPosition()).LengthSquared();
            const float reset = dialogPak_->GetResetDistance();
            if (d2 > reset * reset) dialogPak_->Reset();
        }
    }
}

// --- Social targets and availability ---

void Npc::AddSocialTarget(uint32_t id) {
    if (std::find(socialTargets_.begin(), socialTargets_.end(), id) == socialTargets_.end())
        socialTargets_.push_back(id);
}

bool Npc::WillYouChat(uint32_t otherId) const {
    const_cast<Npc*>(this)->socialTargets_.push_back(otherId);
    return true;
}

void Npc::DeleteSocialTarget(uint32_t id) {
    auto it = std::find(socialTargets_.begin(), socialTargets_.end(), id);
    if (it != socialTargets_.end()) socialTargets_.erase(it);
}

void Npc::OnConversationEnd(uint32_t characterId) { DeleteSocialTarget(characterId); }

bool Npc::IsChattingWithPlayer(uint32_t id) const {
    return std::find(socialTargets_.begin(), socialTargets_.end(), id) != socialTargets_.end();
}

bool Npc::IsAvailableForConversations() const {
    return availableForConversations_ && !inSidelineConversation_ && conversationCooldown_ < 1;
}

int Npc::GetAttractionTime() const {
    if (!npcAttractor_) return 0;
    return RandomInt(attractionTimeMin_ * 1000, attractionTimeMax_ * 1000);
}

// --- Dialog stack ---

void Npc::Dialog_Push(Speakable* pak) {
    if (pak) dialogStack_.insert(dialogStack_.begin(), pak);
}

void Npc::Dialog_Push(const char* record) {
    if (record) Dialog_Push(NpcDialogPak::Spawn(std::string(record)));
}

void Npc::Dialog_Append(Speakable* pak) {
    if (pak) dialogStack_.push_back(pak);
}

void Npc::Dialog_Append(const char* record) {
    if (record) Dialog_Append(NpcDialogPak::Spawn(std::string(record)));
}

Speakable* Npc::Dialog_Pop() {
    if (dialogStack_.empty()) return nullptr;
    Speakable* pak = dialogStack_.front();
    dialogStack_.erase(dialogStack_.begin());
    return pak;
}

void Npc::OnDialogComplete() {
    if (!socialTargets_.empty()) {
        socialTargets_.erase(socialTargets_.begin());
    } else if (!paksInPlay_.empty()) {
        delete paksInPlay_.front();
        paksInPlay_.erase(paksInPlay_.begin());
    }
}

void Npc::DestroyDialogPak() {
    if (!dialogPak_) return;
    GameUIInterface* ui = gGameEngine ? gGameEngine->GetUI() : nullptr;
    // The host lets go of a pak it shows once its dialog closes; the pak is
    // still the NPC's to delete.
    if (ui && ui->IsShowingDialogPak(dialogPak_)) ui->CloseDialog();
    NpcDialogPak::Destroy(dialogPak_);
    dialogPak_ = nullptr;
}

// --- Conversation ---

void Npc::OnPlayerInteract(uint32_t playerId, bool, bool) {
    Converse(playerId);
    auto it = dispenseItems_.find(playerId);
    if (it == dispenseItems_.end()) return;
    Player* player = LocalPlayer();
    if (!player || player->HasItem(it->second)) return;
    if (IsNetworkClient()) {
        // The server makes it, once for the character: asked once.
        NpcItemAction::AskForItem(*this, it->second);
        dispenseItems_.erase(it);
        return;
    }
    if (Item* item = MakeDispensed(it->second)) DropItem(item, 0.5f, 0.5f);
}

Item* Npc::MakeDispensed(const std::string& record) {
    ItemReplicaInfo info;
    info.baseName = record;
    return Item::CreateItem(info);
}

void Npc::Converse(uint32_t playerId) {
    if (IsBoatMaster() && IsLocalPlayer(playerId)) {
        const IntVec3& at = GetBoatMasterTarget();
        if (Region* region = gEngine->GetWorld()->GetRegionContainingPoint(at)) {
            const Vec3 local = Vec3(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)) -
                               region->GetOffsetVec();
            auto* activity = new GameActivityConfirmTeleport();
            activity->SetTeleport(GetBoatMasterTag(), WorldVec3(region, local));
            ActivityManager::Get()->InstallActivity(activity);
        }
        return;
    }
    if (!IsAvailableForConversations()) return;
    conversationCooldown_ = 1000;
    const bool local = IsLocalPlayer(playerId);
    GameUIInterface* ui = gGameEngine ? gGameEngine->GetUI() : nullptr;
    bool dialogWasClosed = false;
    if (local && dialogPak_) {
        dialogWasClosed = ui && !ui->IsDialogOpen();
        if (QuestRepository* quests = QuestRepository::Get()) quests->EnableDelayedActions(true);
    }
    GameEvent_ConversationBegin event;
    event.npcName = GetObjectName();
    event.playerId = playerId;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ConversationBegin::kName);
    if (!local) return;
    if (Speakable* popped = Dialog_Pop()) paksInPlay_.push_back(popped);
    if (!dialogPak_) return;
    if (ui) ui->StartConversation(GetObjectId(), playerId, dialogPak_);
    Dialog_Deluminate();
    dialogTimer_ = dialogPak_->GetResetTime() * 1000;
    if (dialogAction_) const_cast<Action_UpdateNPCDialog*>(dialogAction_)->SetNoPrimaryDialog(true);
    if (!dialogWasClosed)
        if (QuestRepository* quests = QuestRepository::Get()) quests->EnableDelayedActions(false);
}

void Npc::Dialog_TriggerAlert(uint32_t id) {
    if (!Objects().GetObject<Character>(id)) return;
    if (auto* controller = FindController<ControllerBaseCharacter>())
        controller->HandleAction(new LongIdleAction(GetObjectId()));
    GameEvent_ConversationAlert event;
    event.npcId = GetObjectId();
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ConversationAlert::kName);
    alert_ = true;
    alertTimer_ = 2500;
}

// --- Boat masters ---

void Npc::SetBoatMaster(bool, const std::string& tag, int x, int y, int z) {
    Player* player = LocalPlayer();
    if (!player) return;
    player->AddBoatMaster({GetObjectName(), tag, x, y, z});
    SetBoatMasterPunctuation();
}

void Npc::SetBoatMasterPunctuation() { AttachPunctuation(kBoatMasterEffect); }

const BoatMasterData* Npc::GetBoatMaster() const {
    Player* player = LocalPlayer();
    return player ? player->GetBoatMaster(MakeFileNameKey(GetObjectName())) : nullptr;
}

std::string Npc::GetBoatMasterTag() const {
    const BoatMasterData* data = GetBoatMaster();
    return data ? data->destinationTag : std::string();
}

IntVec3 Npc::GetBoatMasterTarget() const {
    const BoatMasterData* data = GetBoatMaster();
    return data ? IntVec3(data->x, data->y, data->z) : IntVec3();
}

// --- The local player's memory of the quest actions ---

void Npc::SetPlayerNpcDialog(const Action_UpdateNPCDialog* action) {
    if (Player* player = LocalPlayer()) player->AddNpcDialog({GetObjectName(), action ? action->GetId() : kNoAction});
}

void Npc::SetPlayerNpcIllumination(const Action_IlluminateNpc* action) {
    if (Player* player = LocalPlayer())
        player->AddNpcIllumination({GetObjectName(), action ? action->GetId() : kNoAction});
}

const NpcDialogData* Npc::GetPlayerNpcDialog() const {
    Player* player = LocalPlayer();
    return player ? player->GetNpcDialog(GetObjectName()) : nullptr;
}

const NpcIlluminationData* Npc::GetPlayerNpcIllumination() const {
    Player* player = LocalPlayer();
    return player ? player->GetNpcIllumination(GetObjectName()) : nullptr;
}

// --- Dialogs, markers and illumination ---

void Npc::Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog* action, bool markPlayed) {
    if (IsBoatMaster()) return;
    SetPlayerNpcDialog(action);
    NpcDialogPak* pak = dialogFile.empty() ? nullptr : NpcDialogPak::Spawn(dialogFile);
    interactState_ = true;
    DestroyDialogPak();
    if (pak) {
        dialogPak_ = pak;
        if (dialogType_ == 4 || !illuminateAction_ || markPlayed) {
            AttachPunctuation(dialogType_ == 4 ? kQuestion01 : kExclamation03);
            if (markPlayed)
                if (Dialog* primary = pak->GetPrimaryDialog()) primary->SetHasBeenPlayed(true);
        }
    } else {
        DetachPunctuation();
    }
    dialogAction_ = action;
}

void Npc::Dialog_Deluminate() {
    interactState_ = true;
    switch (dialogType_) {
        case 1: AttachPunctuation(kExclamation03); break;
        case 2:
        case 4: AttachPunctuation(kQuestion03); break;
        case 3:
            DetachIllumination();
            illumination_ = 0;
            break;
        default: break;
    }
    if (illuminateAction_) {
        const_cast<Action_IlluminateNpc*>(illuminateAction_)->SetDeluminate();
        illuminateAction_ = nullptr;
    }
}

void Npc::Dialog_Illuminate(Action_IlluminateNpc* action) {
    if (!action) return;
    SetPlayerNpcIllumination(action);
    if (action->IsDeluminate()) {
        Dialog_Deluminate();
        return;
    }
    interactState_ = true;
    illuminateAction_ = action;
    DetachPunctuation();
    const int type = action->GetType();
    illumination_ = type >= kPrimary && type <= kTertiary ? type : kNoHighlight;
    switch (type) {
        case 1: AttachPunctuation(kExclamation02); break;
        case 2: AttachPunctuation(kQuestion01); break;
        case 3: AttachIllumination(illuminationRecord_); break;
        default: break;
    }
}

void Npc::AttachPunctuation(const char* record) {
    if (!record || markerEffect_ == record) return;
    DetachPunctuation();
    markerEffect_ = record;
    if (auto* marker = Objects().CreateObjectFromFile<Decoration>(record)) {
        Coords offset;
        offset.origin = Vec3(0.0f, 3.0f, 0.0f);
        Attach(marker, offset, Name("Head"));
        markerId_ = marker->GetObjectId();
    }
}

void Npc::DetachPunctuation() {
    if (auto* marker = Objects().GetObject<Entity>(markerId_)) {
        Detach(marker);
        Objects().DestroyObjectEx(marker, kNpcSource, __LINE__);
    }
    markerId_ = 0;
    markerEffect_.clear();
}

void Npc::AttachIllumination(const std::string& record) {
    if (illuminationId_ != 0) return;
    if (auto* effect = Objects().CreateObjectFromFile<EffectEntity>(record)) {
        Attach(effect, Coords(), Name(""));
        effect->StartEmitting();
        illuminationId_ = effect->GetObjectId();
    }
}

void Npc::DetachIllumination() {
    if (auto* effect = Objects().GetObject<EffectEntity>(illuminationId_)) {
        effect->StopEmitting();
        Detach(effect);
        Objects().DestroyObjectEx(effect, kNpcSource, __LINE__);
    }
    illuminationId_ = 0;
}

// --- Distances and map ---

float Npc::GetDistanceToPlayer() const {
    Player* player = LocalPlayer();
    return player ? (GetPosition() - player->GetPosition()).Length() : 0.0f;
}

float Npc::GetDialogFade() const {
    Player* player = LocalPlayer();
    if (!player) return 0.0f;
    const float d2 = (GetPosition() - player->GetPosition()).LengthSquared();
    return std::clamp(1.0f - (d2 - 9.0f) * 0.02366864f, 0.0f, 1.0f);
}

float Npc::GetMinRotationSpeed() const {
    if (GetPathGenerationStyle() == CharacterPathGenerationStyle::Sheep) return GetMotion().Length() * 0.25f * 3.0f;
    return Character::GetMinRotationSpeed();
}

float Npc::GetMaxRotationSpeed() const {
    if (GetPathGenerationStyle() == CharacterPathGenerationStyle::Sheep) return GetMotion().Length() * 0.25f * 9.0f;
    return Character::GetMaxRotationSpeed();
}

bool Npc::IncludeInMap() const { return includeInMap_ && IsVisible(); }

void Npc::AppendDetailMapData(std::vector<MinimapGameNugget>& out) {
    if (!IncludeInMap()) return;
    MinimapGameNugget entry;
    entry.type = 2;
    entry.name = GetGameDescription(false);
    entry.position = GetPosition();
    entry.direction = GetCoords().GetZAxis();
    out.push_back(entry);
}

bool Npc::IsOfInterest() const { return dialogPak_ != nullptr || IsBoatMaster(); }

// --- Saved state and replication ---

void Npc::SaveState(BinaryWriter& writer) {
    Actor::SaveState(writer);
    writer.WriteUInt32(interactState_ ? 1 : 0);
    writer.WriteInt32(dialogType_);
    writer.WriteInt32(dialogTimer_);
}

bool Npc::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a state that ends early leaves the NPC as it was.
    SavedActorPart actor;
    if (!ReadSavedActorPart(reader, actor)) return false;
    uint32_t flag = 0;
    int32_t type = 0, timer = 0;
    if (!reader.ReadUInt32(flag) || !reader.ReadInt32(type) || !reader.ReadInt32(timer)) {
        gEngine->Log(1, "Npc::RestoreState (%s): the saved state ends early", GetObjectName().c_str());
        return false;
    }
    ApplySavedActorPart(actor);
    interactState_ = flag != 0;
    dialogType_ = type;
    RestoreInteractState();
    dialogTimer_ = timer;
    return true;
}

void Npc::WriteReplicationData(NetPacketOutBuffer& out) {
    Actor::WriteReplicationData(out);
    const LootStruct& loot = GetLootStruct();
    out.Add16Bit(loot.seed);
    out.Add16Bit(loot.level);
    for (uint32_t id : loot.itemIds) out.Add32Bit(id);
}

bool Npc::ReadReplicationData(NetPacketInBuffer& in) {
    if (!Actor::ReadReplicationData(in)) return false;
    LootStruct loot;
    bool ok = in.Remove16Bit(loot.seed) && in.Remove16Bit(loot.level);
    for (uint32_t& id : loot.itemIds) ok = ok && in.Remove32Bit(id);
    if (!ok) return false;
    replicatedLoot_ = loot;
    return true;
}

void Npc::ApplyReplicationData() {
    Actor::ApplyReplicationData();
    LoadReplicatedLoot(replicatedLoot_);
}

}  // namespace GAME
