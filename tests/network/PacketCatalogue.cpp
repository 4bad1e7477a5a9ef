// The catalogue and its wire maker, compiled once for every test that reads them.
#include "tests/network/PacketCatalogue.h"

#include <sstream>

#include <gtest/gtest.h>

namespace GAME::test {

namespace {

// Binds a packet class to its row while the type is still known, so that tests can make, copy and
// assign packets through NetPacket alone. The code is typed by hand and kType comes from the
// class, which keeps the two independent and comparable. The wire and labels pointers are stored
// as they are, so they must outlive the row; string literals do.
template <class Packet>
CatalogueRow Row(int code, PacketDirection direction, const char* wire, const char* labels,
                 bool everyHost = false) {
    // The values are positional and must keep the order of CatalogueRow's fields. The copy and
    // assign functions downcast without a runtime check, so they may be given packets of this
    // row's own class and no other.
    return {code,
            direction,
            wire,
            labels,
            everyHost,
            Packet::kType,
            [] { return std::make_unique<Packet>(); },
            [](const NetPacket& from) { return std::make_unique<Packet>(static_cast<const Packet&>(from)); },
            [](NetPacket& to, const NetPacket& from) {
                // Both sides are cast so that the class's own assignment runs; assigning through
                // NetPacket references would pick the base class's operator instead.
                static_cast<Packet&>(to) = static_cast<const Packet&>(from);
            }};
}

}  // namespace

// The table is built at the first call and lives until the program ends, so callers may keep
// references to its rows.
const std::vector<CatalogueRow>& Catalogue() {
    using D = PacketDirection;
    constexpr D Both = D::Both, S2C = D::ServerToClient, C2S = D::ClientToServer;
    // A row's labels run in step with its wire tokens, except that premove takes none. Code 75 has
    // "premove id i32 block16 f32 bool u32" and six labels for the six tokens after premove, with
    // "-" holding the place of block16. Leaving a label out would shift the later ones onto the
    // wrong fields. The codes have gaps, for example at 31 and 62, so a row's index can't be
    // worked out from its code.
    static const std::vector<CatalogueRow> rows = {
        Row<ChatPacket>(16, Both, "wtext wtext u8=1 idvec", ""),
        Row<QuestMessagePacket>(17, Both, "u32 @u32 idvec bool", ""),
        Row<FrustumUpdatePacket>(20, Both, "i32 vec3", "Originator Host ID: ;Originator position: "),
        Row<AllPlayersHeartbeatPacket>(21, S2C,
                                       "n8=2 u32 f32 f32 f32 f32 u32 u8=6 u8=7 u8=3 vec3 n8=2 path path "
                                       "u32 f32 f32 f32 f32 u32 u8=0 u32=300 raw vec3 n8=0",
                                       ""),
        Row<SinglePlayerHeartbeatPacket>(22, C2S, "u32 f32 f32 f32 f32 u32 u32 raw vec3 n32=2 path path", ""),
        Row<AllPlayersBasicInfoPacket>(23, S2C,
                                       "n8=2 u32 f32 f32 f32 f32 u32 wtext u8=7 u8=9 u8=3 vec3 n8=1 path "
                                       "u32 f32 f32 f32 f32 u32 wtext u8=0 u32=256 raw vec3 n8=0",
                                       ""),
        Row<SinglePlayerBasicInfoPacket>(24, C2S, "u32 f32 f32 f32 f32 u32 wtext bool u32 raw vec3 n32=1 path", ""),
        Row<WorldInitPacket>(25, S2C, "f32", "Time (24hr): "),
        Row<RemoteMessagePacket>(26, Both, "@u32 u32 bool raw", "Receiver: ;optionalInsert: ;AsBubble: ;TextTag: "),
        Row<RemoteWMessagePacket>(27, Both, "@u32 bool wtext", "Receiver: ;AsBubble: ;text: "),
        Row<PlayerPositionUpdatePacket>(28, Both, "idvec vec3vec", ""),
        Row<PartyRequestResponsePacket>(29, Both, "@u32 bool u32", "Recipient: ;Accepted:  ;Sender:    "),
        Row<SpawnPlayerPacket>(30, Both, "id", "Player Object Id: "),
        Row<CreateItemPacket>(32, Both, "@u32 coords u32 path path path path path u32 u32",
                              "Character ID: ;Coords: ;Item ID: ;Item Name: ;Prefix: ;PostFix: ;Relic: ;"
                              "Relic Bonus: ;Seed: ;Var1: "),
        Row<CreateEntityPacket>(33, S2C, "coords path u32", "Coords: ;Name: ;ObjectId: "),
        Row<ServerSpawnCompletePacket>(34, Both, "", ""),
        Row<AckEntityPacket>(35, Both, "idvec", "Acked Entities: >Entity IDs: "),
        Row<NackEntityPacket>(36, Both, "idvec", "Nacked Entities: >Entity IDs: "),
        Row<WarpEntityPacket>(37, Both, "vec3", "Warp Point: "),
        Row<TradeInitiatePacket>(38, Both, "u32 @u32", "Sender: ;Receiver: "),
        Row<TradeCancelPacket>(39, Both, "u32 @u32", "Sender: ;Receiver: "),
        Row<TradeSetGoldPacket>(40, Both, "u32 @u32 u32", "Sender: ;Receiver: ;goldAmount: "),
        Row<TradeAddItemPacket>(41, Both, "u32 @u32 f32 f32 path replica", "Sender: ;Receiver: ;-;-;-;-"),
        Row<TradeRemoveItemPacket>(42, Both, "u32 @u32 u32", "Sender: ;Receiver: ;Item Id: "),
        Row<TradeFinalizePacket>(43, Both, "u32 @u32 u32", "Sender: ;Receiver: ;Revision: "),
        // A client's own portal opened or closed: the server performs it and hands it on to every client.
        Row<CreateItemTeleportPacket>(44, Both, "coords u32 u32 raw", "Coords: ;Owner: ;ObjectId: ;SectorTag: ", true),
        Row<DestroyItemTeleportPacket>(45, Both, "u32", "ObjectId: ", true),
        Row<StartTeleportPacket>(46, Both, "u32 f32 f32 f32", "Player Id: ;x: ;y: ;z: "),
        Row<NRLoaderStatePacket>(47, Both, "u32 i32=1", "Player Id: ;State: "),
        Row<StartServerRespawnPacket>(48, C2S, "u32 vec3", "Player Id: ;Location: "),
        Row<MarketC2SUpdateRequestPacket>(49, C2S, "u32", "Market Id: "),
        Row<MarketC2SSellBackPacket>(50, C2S, "u32 u32 u32 u32 u32",
                                     "Market Id: ;Level: ;Seed: ;Item Index: ;Buyer Id: "),
        Row<MarketC2SPurchaseRequestPacket>(51, C2S, "u32 u32 u32 u32 u32",
                                            "Market Id: ;Level: ;Seed: ;Item Index: ;Buyer Id: "),
        Row<MarketS2CStatusUpdatePacket>(52, S2C, "u32 u32 i32", "Market Id: ;Item Index: ;Status: "),
        Row<MarketS2CPurchaseDeniedPacket>(53, S2C, "u32 u32 u32 i32",
                                           "Market Id: ;Item Index: ;Buyer Id: ;Status: "),
        Row<MarketS2CPurchaseConfirmationPacket>(54, S2C, "u32 u32 u32", "Market Id: ;Item Index: ;Buyer Id: "),
        Row<MarketS2CUpdatePacket>(55, S2C, "u32 path u32 u32 idvec", ""),
        Row<QuestCommandMovePacket>(56, C2S, "u32 u32 vec3 bool",
                                    "Character Id: ;Target Id: ;Target Pos: ;allow Interruptions: "),
        Row<QuestCommandWalkPacket>(57, C2S, "u32 u32 vec3 bool",
                                    "Character Id: ;Target Id: ;Target Pos: ;allow Interruptions: "),
        Row<QuestCommandPlayAnimationPacket>(58, C2S, "u32 i32 bool bool",
                                             "Character Id: ;Animation: ;Looping: ;allow Interruptions: "),
        Row<QuestCommandUseSkillPacket>(59, C2S, "u32 u32 path bool",
                                        "Character Id: ;Target Id: ;Skill Name: ;allow Interruptions: "),
        Row<QuestCommandLockFixedItemPacket>(60, C2S, "u32 bool", "Object Id: ;Locked: "),
        Row<GameBalanceUpdatePacket>(61, S2C, "u32", "Game Balance Level: "),
        Row<IdleActionPacket>(63, Both, "premove id vec3", "Entity ID: ;-"),
        Row<LongIdleActionPacket>(64, Both, "premove id vec3", "Entity ID: ;-"),
        Row<MoveToPacket>(65, Both, "premove id u32 vec3 vec3 u16 f32",
                          "Entity ID: ;Target ID: ;Start Location: ;World Location: ;Skill Number: ;Speed: "),
        Row<WalkPacket>(66, Both, "premove id u32 vec3 vec3",
                        "Entity ID: ;Target ID: ;Start Location: ;World Location: "),
        Row<PickUpItemPacket>(67, Both, "premove id u32 vec3", "Entity ID: ;Item ID: ;-"),
        Row<UseItemPacket>(68, Both, "premove id u32 vec3", "Entity ID: ;Item ID: ;-"),
        Row<AttackPacket>(69, Both, "premove id u32 vec3 u16 seed vec3",
                          "Attacker ID: ;Defender ID: ;Location: ;Skill Number: ;Seed: ;-"),
        Row<TakeStunPacket>(70, Both, "premove id", "Parent ID: "),
        Row<ImmobilizePacket>(71, Both, "premove id", "Parent ID: "),
        Row<TakeTrapPacket>(72, Both, "premove id", "Parent ID: "),
        Row<DiePacket>(73, Both, "premove id idvec", "Entity ID: ;->Death Handler Id: "),
        Row<ChatActionPacket>(74, Both, "premove id u32", "Entity ID: ;Target ID: "),
        Row<PlayAnimationActionPacket>(75, Both, "premove id i32 block16 f32 bool u32",
                                       "Entity ID: ;Animation Type: ;-;Speed Modifier: ;Loop: ;Iteration: "),
        Row<EngageNpcPacket>(76, Both, "premove id u32", "Entity ID: ;Target ID: "),
        Row<SpawnActionPacket>(77, Both, "premove id", "Entity ID: "),
        Row<RespawnPacket>(78, Both, "premove id coords", "Entity ID: ;RespawnCoords: "),
        Row<AttachItemConfigCmdPacket>(79, Both, "id u32 i32", "Parent ID: ;Item ID: ;Equip Location: "),
        Row<DetachItemConfigCmdPacket>(80, Both, "id u32", "Parent ID: ;Item ID: "),
        Row<ReleasePetConfigCmdPacket>(81, Both, "id u32", "Parent ID: ;Pet ID: "),
        Row<DropItemConfigCmdPacket>(82, Both, "id u32 f32 f32", "Parent ID: ;Item ID: ;X: ;Z: "),
        Row<DropItemFromEquipLocConfigCmdPacket>(83, Both, "id u32 i32 bool",
                                                 "Parent ID: ;Item ID: ;Equip Location: ;Toss: "),
        Row<UseItemConfigCmdPacket>(84, Both, "id u32 bool", "Parent ID: ;Item ID: ;Destory: "),
        Row<UseRelicConfigCmdPacket>(85, Both, "id u32 u32", "Parent ID: ;Relic ID: ;Item ID: "),
        Row<PickupItemConfigCmdPacket>(86, Both, "id id", "Parent ID: ;Item ID: "),
        Row<CreateRemoveSkillBuffConfigCmdPacket>(87, Both, "id u32 u32 u32 u32 path path path i32 u32",
                                                  "Parent ID: ;Skill ID: ;Level: ;Mod Level 1: ;Mod Level 2: ;"
                                                  "Skill Name: ;Mod Name 1: ;Mod Name 2: ;Time To Live: ;"
                                                  "Caster ID: "),
        // Use weapon, hit iteration 5 and a list of targets.
        Row<SkillTargetResultConfigCmdPacket>(88, Both, "u8=11 id u16 seed u32 coords u8=5 ids", ""),
        Row<IncBaseStrengthConfigCmdPacket>(89, Both, "id", "Parent ID: "),
        Row<IncBaseDexterityConfigCmdPacket>(90, Both, "id", "Parent ID: "),
        Row<IncBaseIntelligenceConfigCmdPacket>(91, Both, "id", "Parent ID: "),
        Row<IncBaseLifeConfigCmdPacket>(92, Both, "id i32", "Parent ID: ;Increment Amount: "),
        Row<IncBaseManaConfigCmdPacket>(93, Both, "id i32", "Parent ID: ;Increment Amount: "),
        Row<ReleaseTrapConfigCmdPacket>(94, Both, "id", "Parent ID: "),
        Row<ReleaseStunConfigCmdPacket>(95, Both, "id", "Parent ID: "),
        Row<ReleaseImmobilizeConfigCmdPacket>(96, Both, "id", "Parent ID: "),
        Row<CreateProjectileConfigCmdPacket>(97, Both, "id u16 u32 u32 coords id vec3 seed i32",
                                             "Parent ID: ;Skill Number: ;Projectile ID: ;Weapon ID: ;Origin: ;"
                                             "Target ID: ;Point: ;Seed: ;Hit Iteration:"),
        Row<SpawnObjectConfigCmdPacket>(98, Both, "id u16 coords u32 coordsvec idvec seed",
                                        "Parent ID: ;Skill Number: ;Origin: ;Target Id: ;Spawn Coords:>Coords ;"
                                        "Spawn IDs:>Id ;-"),
        Row<SkillStateUpdateConfigCmdPacket>(99, Both, "id u16 skillstate",
                                             "Parent ID: ;Skill Number: ;Level: >Enabled: "),
        Row<SkillActiveStateUpdateConfigCmdPacket>(100, Both, "id u16 activestate",
                                                   "Parent ID: ;Skill Number: ;Sub Level: >Active: >Transition: "),
        Row<RemoveInventoryItemConfigCmdPacket>(101, Both, "id u32", "Parent ID: ;Item ID: "),
        Row<FixedItemStateChangeConfigCmdPacket>(102, Both, "id u32 id bool",
                                                 "Parent ID: ;State:     ;Target ID: ;Do Sound:  "),
        Row<FixedItemTargetConfigCmdPacket>(103, Both, "id id ids",
                                            "Parent ID: ;Primary Target ID: ;Secondary Target IDs:>Target "),
        Row<FixedItemSkillTargetConfigCmdPacket>(104, Both, "id id ids",
                                                 "Parent ID: ;Primary Target ID: ;Skill Target IDs:>Target "),
        Row<StrategicMovementTargetConfigCmdPacket>(105, Both, "id ids", "Parent ID: ;Target IDs:>Target "),
        Row<UpdatePositionPacket>(106, Both, "i32 u32 coords", "Originator ID: ;Entity ID: ;-"),
        Row<JoinPartyConfigCmdPacket>(107, Both, "u32 i32", "Joining Player: ;Party: ", true),
        Row<InvitePartyConfigCmdPacket>(108, Both, "@u32 i32", "Inviting Player: ;Party: "),
        Row<GiveGoldPacket>(112, Both, "@u32 i32", "PlayerID: ;GoldAmount: "),
        Row<BonusToClientPacket>(113, S2C, "f32 f32 f32 f32 u32 u32 u32 u32 u32 @u32",
                                 "Life Points: ;Life Percent: ;Mana Points: ;Mana Percent: ;Gold Points: ;"
                                 "Skill Points: ;Attribute Points: ;Exp Points: ;-;-"),
        Row<BonusToServerPacket>(114, C2S, "f32 f32 f32 f32 u32 u32 u32 u32 u32 vec3 u32",
                                 "Life Points: ;Life Percent: ;Mana Points: ;Mana Percent: ;Gold Points: ;"
                                 "Skill Points: ;Attribute Points: ;Exp Points: ;-;-;Active Player: "),
        Row<PlaySoundConfigCmdPacket>(115, Both, "id u32", "Parent ID: ;Sound Index: "),
        Row<RequestAllyAttackConfigCmdPacket>(116, Both, "id id u32", "Parent ID: ;Requester ID: ;Target ID: "),
        Row<RequestAllyMoveConfigCmdPacket>(117, Both, "id id vec3", "Parent ID: ;Requester ID: ;Target point: "),
        Row<ShowCharacterConfigCmdPacket>(118, Both, "id bool", "Parent ID: ;Visible: "),
        Row<StartStopDamageEffectConfigCmdPacket>(119, Both, "id bool i32", "Parent ID: ;Start: ;Type: "),
        Row<ActivateSkillConfigCmdPacket>(120, Both, "id u16 id vec3",
                                          "Parent ID: ;Skill Index: ;Target ID: ;Target Point: "),
        Row<QuestMoveCompletedConfigCmdPacket>(121, Both, "id", "Parent ID: "),
        Row<QuestAnimationCompletedConfigCmdPacket>(122, Both, "id", "Parent ID: "),
        Row<DisableTyphonSkillEffectsConfigCmdPacket>(123, Both, "id", "Parent ID: "),
        Row<SetCausesAngerConfigCmdPacket>(124, Both, "id bool", "Parent ID: ;CausesAnger: "),
        Row<SetInvincibleConfigCmdPacket>(125, Both, "id bool", "Parent ID: ;Invincible: "),
        Row<SetTeamConfigCmdPacket>(126, Both, "id team", "Parent ID: ;-"),
    };
    return rows;
}

// Takes one token and one label at a time, appending the field's bytes and its description line
// together. The helpers below share the output, the counter and the current label parts by
// reference. Labels affect the description alone: values are made and counted whether or not they
// are described, so a wire gives the same bytes with or without labels.
Wire MakeWire(const std::string& wire, const std::string& labels) {
    Wire w;
    std::vector<uint8_t>& out = w.bytes;
    // Source of the distinct values, advanced once for each one taken. As a 32-bit field the first
    // is 01 00 00 01, with both end bytes set; its low half starts at 1, which gives short numbers
    // to the two-byte, float and string fields.
    uint32_t next = 0x01000001;
    std::vector<std::string> parts;  // the current token's labels
    // Adds one description line, two spaces deeper per indent level. A part that is missing, empty
    // or "-" adds nothing, but by then the caller has already made the value, so the bytes and the
    // counter don't depend on it.
    auto line = [&](size_t part, const std::string& value, int indent = 0) {
        if (part >= parts.size() || parts[part] == "-" || parts[part].empty()) return;
        w.description += std::string(static_cast<size_t>(indent) * 2, ' ') + parts[part] + value + "\n";
    };
    auto u8 = [&](uint8_t v) { out.push_back(v); };
    auto u16 = [&](uint16_t v) {
        // Low byte first, as in the 32-bit helper below.
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) u8(uint8_t(v >> shift));
    };
    auto count = [&](size_t width, uint32_t n) {
        // The offset is noted before the count is written, so it points at the count's first byte.
        // An n8 token at the start of a wire is noted as offset 0, width 1.
        w.counts.push_back({out.size(), width});
        // Widths other than 1 and 2 are written as four bytes, so callers must pass 1, 2 or 4 for
        // the noted width to be true.
        width == 1 ? u8(uint8_t(n)) : width == 2 ? u16(uint16_t(n)) : u32(n);
    };
    auto f32 = [&] {
        // The low 16 bits plus a half: the first value becomes 1.5. Numbers of this size with a
        // half are exact in a float, so the text and the bytes describe the same value.
        float value = static_cast<float>(next++ & 0xFFFF) + 0.5f;
        uint32_t bits;
        // Copies the bit pattern instead of converting the number: 1.5 becomes 0x3FC00000 and is
        // written as 00 00 C0 3F.
        std::memcpy(&bits, &value, 4);
        u32(bits);
        char text[32];
        // %g keeps six significant digits, just enough for the largest value possible here,
        // 65535.5.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return std::string(text);
    };
    auto text = [&](const std::string& value) {
        // The prefix holds the length in bytes and no terminator follows. It is noted like a
        // count, so tests can patch string lengths too.
        count(2, static_cast<uint32_t>(value.size()));
        out.insert(out.end(), value.begin(), value.end());
        return value;
    };
    // With the counter at its start this is "Records/Item/R1.dbr", written as the length 19 in two
    // bytes and then 19 characters.
    auto path = [&] { return text("Records/Item/R" + std::to_string(next++ & 0xFFFF) + ".dbr"); };
    auto triple = [&] {
        // Separate initialisers run from left to right, which fixes the byte order as x, y, z.
        // Calling f32 three times inside the return expression would leave that order to the
        // compiler.
        std::string x = f32(), y = f32(), z = f32();
        return "(" + x + ", " + y + ", " + z + ")";
    };
    auto vec3 = [&] {
        // Four zero bytes for the region come before the three floats, 16 bytes in all.
        u32(0);
        return "region 0 " + triple();
    };
    auto coords = [&] {
        u32(0);
        // The wire carries the three axes first and the origin last, while the description puts
        // the origin first. Starting from a fresh counter, the axes take 1.5 to 9.5 and the origin
        // reads (10.5, 11.5, 12.5).
        std::string x = triple(), y = triple(), z = triple(), origin = triple();
        return "region 0 " + origin + " axes " + x + " " + y + " " + z;
    };
    // A list of two: its heading, then each element one level deeper.
    auto list = [&](auto element) {
        count(4, 2);
        line(0, "");
        // Elements are indented under a heading that is printed. With the label "->Death Handler
        // Id: " the heading is "-", so the elements stay at the outer level.
        const int indent = parts.empty() || parts[0] == "-" ? 0 : 1;
        for (int i = 0; i < 2; ++i) {
            // Must run before the label check below, or an unlabelled list would announce two
            // elements and write none.
            std::string value = element();
            if (parts.size() < 2) continue;
            const std::string& word = parts[1];
            // A word that ends in ": " is used as it stands for both elements; another word gets
            // the index, so "Target " gives "Target 0: " and "Target 1: ". The length test comes
            // first because size() - 2 would wrap around for a shorter word.
            const bool indexed = word.size() < 2 || word.compare(word.size() - 2, 2, ": ") != 0;
            w.description += std::string(static_cast<size_t>(indent) * 2, ' ') + word +
                             (indexed ? std::to_string(i) + ": " : "") + value + "\n";
        }
    };

    std::istringstream tokens(wire);
    std::istringstream labelTokens(labels);
    std::string token;
    while (tokens >> token) {
        parts.clear();
        std::string label;
        // The test for premove comes before getline, so that token leaves the next label unread
        // for the token after it. When the labels run out, getline fails, parts stays empty and
        // the remaining fields go undescribed.
        if (token != "premove" && !labels.empty() && std::getline(labelTokens, label, ';')) {
            std::istringstream split(label);
            // "Level: >Enabled: " becomes the parts "Level: " and "Enabled: ". Spaces are kept,
            // since the parts are printed as they are.
            for (std::string part; std::getline(split, part, '>');) parts.push_back(part);
        }
        // "u8=11" splits into the kind u8 and the value 11. Without "=", find gives npos, substr
        // then takes the whole token and the value is 0. Text after "=" that doesn't start with a
        // number makes stoul throw.
        const size_t eq = token.find('=');
        const std::string kind = token.substr(0, eq);
        const uint32_t value = eq == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(token.substr(eq + 1)));
        // Fixed bytes and bare counts add no description line. A count token writes just the
        // number, so the row itself must list that many elements after it, as in "n8=2 path path".
        if (kind == "u8") u8(static_cast<uint8_t>(value));
        else if (kind == "n8") count(1, value);
        else if (kind == "n32") count(4, value);
        else if ((kind == "u32" || kind == "i32") && eq != std::string::npos) {
            // A fixed value leaves the counter alone. The branch is chosen by the presence of "=",
            // not by the value, so "u32=0" would write a zero here instead of taking a number from
            // the counter.
            u32(value);
            line(0, std::to_string(value));
        } else if (kind == "u32" || kind == "i32" || kind == "id") {
            // Described before it is written, because the write advances the counter; in the other
            // order the text would be one too high. The first value reads 16777217, which is
            // 0x01000001 in decimal.
            line(0, std::to_string(next));
            u32(next++);
        } else if (kind == "@u32") {
            // A constant and not a counter value, so that a test knows whom the packet addresses
            // wherever the token stands in the wire. It reads 536870917 in the description.
            u32(kCatalogueAddressee);
            line(0, std::to_string(kCatalogueAddressee));
        } else if (kind == "f32") line(0, f32());
        else if (kind == "u16" || kind == "seed") {
            // Cut to 16 bits once and then used for both bytes and text, so the description shows
            // what the field can hold: 1 for a fresh counter, not 16777217.
            const uint16_t v = static_cast<uint16_t>(next++);
            u16(v);
            line(0, std::to_string(v));
        } else if (kind == "bool") {
            u8(1);
            line(0, "true");
        } else if (kind == "vec3") line(0, vec3());
        else if (kind == "coords") line(0, coords());
        else if (kind == "ids" || kind == "idvec") list([&] {
            // Writes the id and returns the same number as text; the counter moves on afterwards,
            // so the two ids of a list follow each other.
            u32(next);
            return std::to_string(next++);
        });
        else if (kind == "coordsvec") list(coords);
        else if (kind == "vec3vec") list(vec3);
        else if (kind == "path") line(0, path());
        else if (kind == "raw") line(0, text("tagRaw" + std::to_string(next++ & 0xFFFF)));
        else if (kind == "wtext") {
            // Unlike the byte strings, this length counts 16-bit units: 3 is followed by six
            // bytes, 41 00 6E 00 6E 00.
            count(2, 3);
            for (char16_t unit : std::u16string(u"Ann")) u16(unit);
            line(0, "Ann");
        } else if (kind == "team") {
            // Twelve fixed bytes: two words, a flag and three zeros that fill its word. No line is
            // added, whatever the label.
            u32(2);
            u32(5);
            u8(1);
            u8(0), u8(0), u8(0);
        } else if (kind == "skillstate") {
            // One label with two parts describes this record: the level comes from the first, the
            // flag from the second. The three zeros have no part.
            u32(3);
            u8(1);
            u8(0), u8(0), u8(0);
            line(0, "3");
            line(1, "true");
        } else if (kind == "activestate") {
            u32(2);
            u8(1);
            // The first of these zeros is the transition flag, described as false below; the other
            // two fill the word.
            u8(0), u8(0), u8(0);
            line(0, "2");
            line(1, "true");
            line(2, "false");
        } else if (kind == "block16") {
            // Sixteen different bytes, so a block read from the wrong offset or in another order
            // shows up. It adds no description line.
            for (uint8_t b = 1; b <= 16; ++b) u8(b);
        } else if (kind == "replica") {
            u32(next++);
            // Six bits are set, 126 in all, and six parts follow: four strings, a two-byte value
            // and a four-byte value. Changing the mask means changing what is written after it.
            u8(2 | 4 | 8 | 16 | 32 | 64);
            for (int i = 0; i < 4; ++i) path();
            u16(static_cast<uint16_t>(next++));
            u32(next++);
        } else if (kind == "premove") {
            // 29 bytes: the flag, 16 for the position, two words and a float. The returned texts
            // are dropped because the base's part has no labels. It uses six counter values, so an
            // id right after it in a fresh wire is 0x01000007, described as 16777223.
            u8(1);
            vec3();
            u32(next++);
            u32(next++);
            f32();
        } else {
            // Marks the running test as failed but doesn't stop it: the loop goes on with the next
            // token, and the payload simply lacks this field.
            ADD_FAILURE() << "unknown wire token " << token;
        }
    }
    return w;
}

}  // namespace GAME::test
