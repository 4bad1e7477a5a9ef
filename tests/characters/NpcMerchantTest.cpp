// Merchants: their record (market per difficulty, exact type words, shield),
// the client market that follows them into and out of the level, the market
// event, and the lines they choose by their dialog timer.
#include <gtest/gtest.h>

#include "Engine/LocalizationManager.h"
#include "Engine/MinimapGameNugget.h"
#include "Engine/Sound.h"
#include "Game/quests/Dialog.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/MarketWorld.h"

namespace GAME::test {
namespace {

// Registers itself for the market event on construction and leaves again on destruction, so a
// local instance hears just what is sent during its own scope. The manager is given a plain
// pointer to it, which is why the destructor has to unregister.
class MarketEvents : public EventHandlerInterface {
public:
    MarketEvents() { Singleton<EventManager>::Get()->Register(GameEvent_ActivateNPCMarket::kName, this); }
    ~MarketEvents() override { Singleton<EventManager>::Get()->UnRegister(GameEvent_ActivateNPCMarket::kName, this); }
    void HandleEvent(const GameEvent* event) override {
        // The downcast relies on the handler being registered under this one event name.
        // Registering it for another event would make the cast wrong.
        const auto& e = static_cast<const GameEvent_ActivateNPCMarket&>(*event);
        heard.emplace_back(e.npcId, e.playerId);
    }
    std::vector<std::pair<uint32_t, uint32_t>> heard;
};

class NpcMerchantTest : public MarketTest {
protected:
    NpcMerchant* Merchant(const std::string& keys, bool inWorld = false) {
        // The counter outlives each test, so every merchant gets a record path of its own and no
        // later call rewrites the record behind an earlier merchant.
        static int count = 0;
        const std::string path = "Records/Test/Merchants/M" + std::to_string(++count) + ".dbr";
        AddRecord(path, "Class = NpcMerchant\n" + keys);
        auto* merchant = Objects().CreateObjectFromFile<NpcMerchant>(path);
        // A merchant that could not be created is passed on as null, so the caller has to check.
        // Only an inWorld merchant enters the level, which is what gives it a client market.
        if (merchant && inWorld) gEngine->GetWorld()->AddEntity(merchant, WorldCoords(WorldVec3(region, Vec3(3, 0, 3))));
        return merchant;
    }
};

TEST_F(NpcMerchantTest, TheRecordNamesTheMarketTheTradeAndTheShield) {
    const struct {
        const char* keys;
        MarketMerchantType type;
        const char* shield;
        const char* why;
    } cases[] = {
        {"merchantType = Melee\n", MarketMerchant_Melee, "Records/Effects/ObjectEffects/ShieldMelee01.dbr", "Melee"},
        {"merchantType = Mage\n", MarketMerchant_Mage, "Records/Effects/ObjectEffects/ShieldMage01.dbr", "Mage"},
        {"merchantType = melee\n", MarketMerchant_Generic, "Records/Effects/ObjectEffects/ShieldGeneral01.dbr",
         "the words are exact: melee is the general trade"},
        {"", MarketMerchant_Generic, "Records/Effects/ObjectEffects/ShieldGeneral01.dbr", "no type"},
    };
    for (const auto& c : cases) {
        NpcMerchant* merchant = Merchant(c.keys);
        ASSERT_NE(merchant, nullptr);
        EXPECT_EQ(merchant->GetMerchantType(), c.type) << c.why;
        EXPECT_EQ(merchant->GetMarkerEffect(), c.shield) << c.why;
        EXPECT_EQ(merchant->GetDialogType(), 5);
        EXPECT_TRUE(merchant->IsOfInterest());
    }
    // The flag belongs to the shared engine, so it is cleared again before the difficulty cases
    // create their merchants.
    gEngine->SetEditor(true);
    EXPECT_EQ(Merchant("merchantType = Mage\n")->GetMarkerEffect(), "") << "no shield in the editor";
    gEngine->SetEditor(false);

    // The market list is separated by semicolons and indexed by difficulty. Legendary takes the
    // third of a;b;c, while a list of one name still gives that name.
    gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Legendary);
    EXPECT_EQ(Merchant("marketFileName = a.dbr;b.dbr;c.dbr\n")->GetMarketName(), "c.dbr") << "per difficulty";
    EXPECT_EQ(Merchant("marketFileName = a.dbr\n")->GetMarketName(), "a.dbr") << "one for all";
}

TEST_F(NpcMerchantTest, TheClientMarketFollowsTheMerchantIntoAndOutOfTheLevel) {
    NpcMerchant* merchant = Merchant("marketFileName = " + std::string(kMarket) + "\n", true);
    EXPECT_NE(ClientOf(merchant), nullptr);
    // Kept so that the second request can be compared by address: asking again must leave the
    // existing client in place rather than make another.
    MarketClient* first = ClientOf(merchant);
    gGameEngine->CreateMarketClient(merchant->GetObjectId());
    EXPECT_EQ(ClientOf(merchant), first) << "made once";
    gEngine->GetWorld()->RemoveEntity(merchant);
    EXPECT_EQ(ClientOf(merchant), nullptr);
}

TEST_F(NpcMerchantTest, InteractionSendsTheMarketEventAndGreetsOnlyTheLocalPlayer) {
    AddRecord("Records/Test/Merchants/Lines.dbr", "globalDialogTextTag1 = tagWelcome\nlongDialogTextTag1 = tagLong\n"
                                                  "shortDialogTextTag1 = tagShort\nshortGreetingTimerTime = 4\n");
    NpcMerchant* merchant = Merchant("dialogPak = Records/Test/Merchants/Lines.dbr\n", true);
    merchant->InitialUpdate();
    ASSERT_NE(merchant->GetMerchantDialogPak(), nullptr);
    MarketEvents events;

    // This id is not the local player's. The event and the interacting list apply to any player,
    // but the timer stays at -1 and no line is chosen.
    merchant->OnPlayerInteract(0x20000009, false, false);
    EXPECT_EQ(events.heard, (std::vector<std::pair<uint32_t, uint32_t>>{{merchant->GetObjectId(), 0x20000009}}));
    EXPECT_TRUE(merchant->IsChatting()) << "the player is listed as interacting";
    EXPECT_EQ(merchant->GetDialogTimer(), -1) << "a remote player is not greeted";
    EXPECT_EQ(merchant->GetMerchantDialogPak()->GetCurrentDialog(), nullptr);

    // Each pass uses a fresh merchant, so the timer and the line from the speaking pass cannot
    // carry over into the silent one.
    for (bool speaks : {true, false}) {
        LocalizationManager::Instance()->SetHasDialogForLanguage(speaks);
        NpcMerchant* other = Merchant("dialogPak = Records/Test/Merchants/Lines.dbr\n", true);
        other->InitialUpdate();
        other->OnPlayerInteract(player->GetObjectId(), false, false);
        EXPECT_EQ(other->GetDialogTimer(), 4000) << "set whether or not it speaks";
        EXPECT_EQ(other->GetMerchantDialogPak()->GetCurrentDialog() != nullptr, speaks);
        // The record's 4 seconds became 4000 ms. After 1000 ms there are 3000 left, so the short
        // lines are used; the next 3000 ms bring the timer to its end and the long lines take
        // over.
        other->UpdateSelf(1000);
        EXPECT_EQ(other->GetMerchantDialogPak()->GetDialogMode(), MerchantDialogPak::kShort) << "while the timer runs";
        other->UpdateSelf(3000);
        EXPECT_EQ(other->GetMerchantDialogPak()->GetDialogMode(), MerchantDialogPak::kLong) << "once it ran out";
    }
    // The localization manager is a singleton, so the setting would otherwise reach later tests.
    LocalizationManager::Instance()->SetHasDialogForLanguage(true);
}

TEST_F(NpcMerchantTest, TheRolloverTheMapAndTheOverridingSound) {
    LocalizationManager::Instance()->SetTag("SimpleStringFormat", "%ls");
    LocalizationManager::Instance()->SetTag("tagSmith", "Smith");
    NpcMerchant* merchant = Merchant("merchantTypeTag = tagSmith\n", true);
    merchant->SetGameDescription(u"Orin");
    // The expected text goes through the same Format call, so this checks how name and trade are
    // joined and does not depend on how the tag itself is rendered.
    EXPECT_EQ(merchant->GetRolloverDescription(),
              u"Orin - " + LocalizationManager::Instance()->Format("SimpleStringFormat", std::string("tagSmith")));
    std::vector<MinimapGameNugget> map;
    merchant->AppendDetailMapData(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].type, 7);
    EXPECT_EQ(map[0].name, u"Orin");

    SoundDescriptor sound;
    sound.file = "hail.wav";
    // The list of plays may already hold entries, so the test compares growth by one and then
    // looks at the last entry.
    const size_t before = SoundManager::Get()->GetPlays().size();
    merchant->Dialog_OverridePlayback(sound);
    ASSERT_EQ(SoundManager::Get()->GetPlays().size(), before + 1);
    EXPECT_EQ(SoundManager::Get()->GetPlays().back().file, "hail.wav");
    EXPECT_TRUE(SoundManager::Get()->GetPlays().back().flag);
}

}  // namespace
}  // namespace GAME::test
