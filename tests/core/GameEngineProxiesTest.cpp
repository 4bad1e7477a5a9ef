/*
 * Covers how the engine decides which proxies of an instance group spawn, which pool a group
 * shares, and which heroes and bosses are in the game. A proxy is matched to its groups by unique
 * id, and the group's type string selects the rule. Choices are made on first use and kept until
 * ClearProxyInfo, which leaves the names of heroes and bosses alone.
 */
#include <gtest/gtest.h>

#include "Engine/InstanceGroupManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/world/Proxy.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class GameEngineProxies : public ModuleTest {
protected:
    // A spawner with the unique id (n, n, n, n).
    Proxy* MakeProxy(uint32_t n) {
        Proxy* proxy = Objects().CreateObject<Proxy>("Proxy");
        proxy->SetUniqueID(UniqueId(n, n, n, n));
        return proxy;
    }
    InstanceGroup* Group(const std::string& name, const std::string& type, std::initializer_list<Proxy*> members) {
        InstanceGroup* group = InstanceGroupManager::Get()->AddGroup(name, type);
        // Members are entered by unique id, so a proxy must have its id before it is put in a
        // group.
        for (Proxy* proxy : members) group->AddID(proxy->GetUniqueID());
        return group;
    }
    GameEngine& Game() { return *gGameEngine; }
};

TEST_F(GameEngineProxies, OneMemberOfAUniqueGroupSpawnsAndStaysChosen) {
    Proxy* a = MakeProxy(1);
    Proxy* b = MakeProxy(2);
    Group("Cave Guards", "Unique Proxies", {a, b});
    EXPECT_EQ(Game().GetProxyType(a), ProxyType_Unique);

    // The first question makes the choice for the whole group. Which of the two wins is left open;
    // the test only requires that the answers differ and then stay the same.
    bool first = Game().IsUniqueProxySelected(a);
    bool second = Game().IsUniqueProxySelected(b);
    EXPECT_NE(first, second) << "exactly one";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Game().IsUniqueProxySelected(a), first);
        EXPECT_EQ(Game().IsUniqueProxySelected(b), second);
    }
    Game().ClearProxyInfo();
    EXPECT_NE(Game().IsUniqueProxySelected(a), Game().IsUniqueProxySelected(b)) << "chosen anew, still one";
}

TEST_F(GameEngineProxies, ProxyInNoGroup) {
    Proxy* loner = MakeProxy(3);
    // A unique group does exist, so the answers for the loner come from its missing membership and
    // not from an empty group list.
    Group("Other", "Unique Proxies", {MakeProxy(4)});
    // 77 is a marker: when no pool is found the output argument must be left as it was.
    unsigned int pool = 77;
    EXPECT_EQ(Game().GetProxyType(loner), ProxyType_None);
    EXPECT_FALSE(Game().IsUniqueProxySelected(loner));
    EXPECT_FALSE(Game().GetUnifiedProxyPool(loner, pool));
    EXPECT_EQ(pool, 77u);
}

TEST_F(GameEngineProxies, UnifiedGroupSharesOnePool) {
    Proxy* a = MakeProxy(5);
    Proxy* b = MakeProxy(6);
    Group("Plain", "Any Entity", {a});  // the first group decides the name, a typeless one not the type
    Group("Herd", "Unified Proxies", {a, b});
    EXPECT_EQ(Game().GetProxyType(a), ProxyType_Unified);

    // The pool is kept per group, under the first group in which a proxy is found. That is "Herd"
    // for b but "Plain" for a, so what b sets can't be read through a, although a's type is
    // unified.
    unsigned int pool = 0;
    EXPECT_FALSE(Game().GetUnifiedProxyPool(b, pool)) << "nothing chosen yet";
    Game().SetUnifiedProxyPool(b, 3);
    ASSERT_TRUE(Game().GetUnifiedProxyPool(b, pool));
    EXPECT_EQ(pool, 3u);
    Game().SetUnifiedProxyPool(b, 4);
    Game().GetUnifiedProxyPool(b, pool);
    EXPECT_EQ(pool, 4u) << "a later member overwrites the group's pool";
    EXPECT_FALSE(Game().GetUnifiedProxyPool(a, pool)) << "a's first group is another";
}

TEST_F(GameEngineProxies, HeroesAndBossesByName) {
    Game().RegisterProxyHeroBoss("Records/Creature/Hero/Boss.dbr");
    // Registered twice on purpose: a single Unregister below is enough to remove the name, so
    // registrations are not counted.
    Game().RegisterProxyHeroBoss("Records/Creature/Hero/Boss.dbr");
    EXPECT_TRUE(Game().IsProxyHeroBossInGame("Records/Creature/Hero/Boss.dbr"));
    Game().ClearProxyInfo();
    EXPECT_TRUE(Game().IsProxyHeroBossInGame("Records/Creature/Hero/Boss.dbr")) << "not a group decision";
    Game().UnregisterProxyHeroBoss("Records/Creature/Hero/Boss.dbr");
    EXPECT_FALSE(Game().IsProxyHeroBossInGame("Records/Creature/Hero/Boss.dbr"));
}

TEST_F(GameEngineProxies, DumpListsTheProxyGroups) {
    Group("Herd", "Unified Proxies", {MakeProxy(0x10)});
    Group("Plain", "Any Entity", {MakeProxy(0x11)});
    // Drops what was logged during setup, as the dump is compared line by line.
    log.Clear();
    Game().DumpGroupProxyData();
    // Ids are printed in hex, so 0x10 appears as 10. "Plain" is missing because its type is not
    // one of the proxy types.
    EXPECT_EQ(log.Texts(0), (std::vector<std::string>{"^gGroup Type (Unified Proxies)  Name (Herd)",
                                                      "^b    ID (0x 10 10 10 10)"}));
}

}  // namespace
}  // namespace GAME::test
