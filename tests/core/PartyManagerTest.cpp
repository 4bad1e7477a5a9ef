#include <gtest/gtest.h>

#include "Engine/EventManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

constexpr uint32_t kMe = 0x10000001, kAna = 0x20000002, kBo = 0x30000003;

class Parties : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        std::vector<PlayerNetBasicInfo> list;
        for (uint32_t id : {kMe, kAna, kBo}) {
            PlayerNetBasicInfo entry;
            entry.info.objectId = id;
            entry.name = id == kAna ? u"Ana" : u"Bo";
            list.push_back(entry);
        }
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(list);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(kMe);
    }
    static void Invite(uint32_t inviter) {
        GameEvent_InviteToParty event;
        event.inviterId = inviter;
        Singleton<EventManager>::Get()->Send(&event, "GameEvent_InviteToParty");
    }
    static void Answer(int answer) {
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyInvitation, answer});
    }
};

TEST_F(Parties, InvitationsAreAskedOneAtATime) {
    PartyManager& parties = *gGameEngine->GetPartyManager();
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    Invite(kAna);
    Invite(kBo);
    EXPECT_TRUE(parties.IsAwaitingAnswer());
    EXPECT_EQ(parties.GetCurrentInviter(), kAna);
    EXPECT_EQ(dialogs.GetNumDialog(), 1) << "the second waits for the first answer";
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"tagInviteMessage(Ana)");

    parties.Update();
    EXPECT_TRUE(parties.IsAwaitingAnswer()) << "no answer yet";

    Answer(0);
    parties.Update();
    EXPECT_EQ(parties.GetCurrentInviter(), kBo) << "a no moves on to the next invitation";
    EXPECT_EQ(dialogs.GetNumDialog(), 2);
    const auto& sent = gEngine->GetNetworkConnectionManager()->GetSentPackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 29);

    Invite(kAna);
    Answer(1);
    parties.Update();
    EXPECT_FALSE(parties.IsAwaitingAnswer());
    EXPECT_EQ(parties.GetNumQueuedInvites(), 0u) << "a yes drops the queued invitations";
    EXPECT_EQ(parties.GetParty(kMe), static_cast<int>(kBo)) << "joined the inviter's party";
    EXPECT_EQ(parties.GetParty(kBo), static_cast<int>(kBo)) << "the inviter founds it under its own id";
    EXPECT_EQ(parties.GetParty(kAna), 0);
}

}  // namespace
}  // namespace GAME::test
