/*
 * Drives a trigger through arming, firing and re-firing, sends one through the streams and back,
 * and pins the results of the checksum, the path check and the Name hash. The firing test controls
 * both gates itself: conditions hold or fail by SetSatisfied, and a functor reads a local flag for
 * arming. A status change then makes the trigger weigh them, and a recording action shows what
 * came of it.
 */
#include "Engine/Trigger.h"

#include <memory>
#include <string>
#include <vector>

#include "Engine/Crc32.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class Cond : public TriggerCondition {
public:
    using TriggerCondition::TriggerCondition;
    const char* GetKeyword() const override { return "Test_EngineCondition"; }
};

// Records the player id and re-fire flag of each call, so a test can tell how often, for whom and
// in which way the action ran.
class Act : public TriggerAction {
public:
    using TriggerAction::TriggerAction;
    const char* GetKeyword() const override { return "Test_EngineAction"; }
    void Fire(unsigned playerId, bool reFire) override { fired.push_back({playerId, reFire}); }
    bool CanReFire() const override { return reFirable; }
    bool reFirable = false;
    std::vector<std::pair<unsigned, bool>> fired;
};

struct TriggerCounter : TriggerFunctor {
    // Keeps a reference to the caller's counter, which must be alive whenever the trigger calls
    // the functor.
    explicit TriggerCounter(int& n) : n(n) {}
    bool Call(Trigger*) override { return ++n > 0; }
    int& n;
};

using TriggerTest = EngineTest;

TEST_F(TriggerTest, FiresOnceWhenArmedAndEveryConditionHolds) {
    std::unique_ptr<Trigger> trigger(Trigger::Spawn(0x100));
    EXPECT_EQ(trigger->GetDisplayTag(), "New Trigger");
    auto* a = new Cond(0x100, nullptr);
    auto* b = new Cond(0x101, nullptr);
    auto* act = new Act(0x100, nullptr);
    trigger->AddCondition(a);
    trigger->AddCondition(b);
    trigger->AddAction(act);
    bool armed = false;
    struct Arm : TriggerFunctor {
        explicit Arm(bool& armed) : armed(armed) {}
        bool Call(Trigger*) override { return armed; }
        bool& armed;
    };
    int notices = 0;
    trigger->SetArmingFunctor(new Arm(armed));
    trigger->SetNotifyFiredFunctor(new TriggerCounter(notices));
    // Firing hands this id to the actions, hence the {9, false} expected below.
    trigger->SetSatisfierId(9);

    a->SetSatisfied(true);
    b->SetSatisfied(true);
    trigger->OnStatusChange(false);  // not armed
    EXPECT_FALSE(trigger->IsFired());
    // The functor holds a reference to this flag, so the change counts at the next status change
    // without setting a new functor.
    armed = true;
    b->SetSatisfied(false);
    b->ParentStatusChange(false);  // one condition short
    EXPECT_FALSE(trigger->IsFired());
    b->SetSatisfied(true);
    b->ParentStatusChange(false);
    EXPECT_TRUE(trigger->IsFired());
    EXPECT_EQ(act->fired, (std::vector<std::pair<unsigned, bool>>{{9, false}}));
    EXPECT_EQ(notices, 1);
    trigger->OnStatusChange(false);  // fired triggers are not active
    EXPECT_EQ(notices, 1);

    // ReFire: only re-firable actions, for the target.
    act->fired.clear();
    // The trigger has fired, yet the action is passed over because its CanReFire still returns
    // false.
    trigger->ReFire(4);
    EXPECT_TRUE(act->fired.empty());
    act->reFirable = true;
    trigger->ReFire(4);
    EXPECT_EQ(act->fired, (std::vector<std::pair<unsigned, bool>>{{4, true}}));
    // The target of the re-fire has replaced 9 as the satisfier.
    EXPECT_EQ(trigger->GetSatisfierId(), 4u);

    // Fire(false) marks only.
    std::unique_ptr<Trigger> other(Trigger::Spawn(1));
    auto* quiet = new Act(1, nullptr);
    other->AddAction(quiet);
    other->Fire(false);
    EXPECT_TRUE(other->IsFired());
    EXPECT_TRUE(quiet->fired.empty());
}

struct CondProducer : TriggerConditionProducer {
    TriggerCondition* Create(unsigned id) override { return new Cond(id, nullptr); }
};

TEST_F(TriggerTest, ReadingSkipsChildrenOfUnknownKeywords) {
    CondProducer producer;
    TriggerConditionFactory::Get()->Register("Test_EngineCondition", &producer);
    std::unique_ptr<Trigger> trigger(Trigger::Spawn(0x0300));
    trigger->AddCondition(new Cond(0, nullptr));
    trigger->AddCondition(new Cond(0, nullptr));
    trigger->GetCondition(1)->SetExclusive(true);
    trigger->AddAction(new Act(0, nullptr));  // no producer: unknown when read
    IOStreamWrite out(IOStream::kDefinition);
    ASSERT_TRUE(trigger->Serialize(&out));

    std::unique_ptr<Trigger> read(new Trigger(0x0300));
    IOStreamRead in(out.GetBytes(), IOStream::kDefinition);
    // An unknown child does not fail the read: it still returns true, leaves the action out and
    // logs its keyword.
    EXPECT_TRUE(read->Serialize(&in));
    // The factory was given the address of a local, so it has to drop it before the producer goes
    // out of scope.
    TriggerConditionFactory::Get()->Unregister(&producer);
    EXPECT_EQ(read->GetDisplayTag(), "New Trigger");
    ASSERT_EQ(read->GetNumConditions(), 2);
    // Both conditions were created with id 0; the second reads back as the trigger's 0x0300 plus
    // its index 1.
    EXPECT_EQ(read->GetCondition(1)->GetId(), 0x0301u);
    EXPECT_TRUE(read->GetCondition(1)->GetExclusive());
    EXPECT_EQ(read->GetNumActions(), 0);
    EXPECT_TRUE(log.Contains("unknown keyword \"Test_EngineAction\""));
}

TEST(Crc32Test, StandardCheckValue) {
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
}

TEST(FileSystemTest, OpensOnlyPathsInsideTheRoot) {
    struct Case {
        const char* path;
        bool safe;
    } cases[] = {
        {"Quests/a.qst", true},  {"quests\\a.qst", true},   {"a..b/c", true},
        {"/etc/passwd", false},  {"\\server\\x", false},    {"C:\\x.qst", false},
        {"../x.qst", false},     {"Quests/../../x", false}, {"Quests\\..", false},
        {"", false},
    };
    // Either slash separates parts, and two dots are refused only as a whole part: a..b/c passes,
    // while Quests\.. does not, even though it climbs no higher than the root.
    for (const Case& c : cases) EXPECT_EQ(FileSystem::IsSafePath(c.path), c.safe) << c.path;
}

TEST(NameTest, WordsAreAFixedHashOfTheText) {
    Name name = Name::Create("quests\\a.qst");
    // All four words are pinned, so any change to the hash or to how the text is prepared for it
    // shows here.
    EXPECT_EQ(name.GetWord(0), 0x3d66fa9bu);
    EXPECT_EQ(name.GetWord(1), 0x80d082b5u);
    EXPECT_EQ(name.GetWord(2), 0x328040adu);
    EXPECT_EQ(name.GetWord(3), 0xa297b6aau);
    EXPECT_EQ(Name("x"), Name::Create(std::string("x")));
}

TEST(NameTest, ManyNamesMadeAgainAreTheSameNames) {
    // More names than any cache of recent ones holds, so texts share its places.
    std::vector<std::string> texts;
    // The factor spreads the numbers but keeps them distinct, from name0 up to name23749081.
    for (int i = 0; i < 3000; ++i) texts.push_back("name" + std::to_string(i * 7919));
    std::vector<Name> first;
    for (const std::string& text : texts) first.push_back(Name(text));
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = texts.size(); i-- > 0;) {
            // Made again in the reverse order and twice over, so a cache place that another text
            // has taken must be noticed, not answered with that text's name.
            Name again(texts[i]);
            ASSERT_EQ(again, first[i]) << texts[i];
            ASSERT_EQ(again.ToString(), texts[i]);
        }
    EXPECT_NE(Name("name7919"), Name("name791")) << "a prefix is another name";
}

}  // namespace
}  // namespace GAME::test
