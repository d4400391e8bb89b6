/*
 * The test looks up type names in the registry by string, then looks up each listed operation on
 * the description it finds. No object is created and no operation is called, so what it guards is
 * the spelling of the registered names. A type with an empty list is checked for being present and
 * being a behaviour.
 */
#include "tests/game/missions/missions_fixture.h"

namespace th::test {
namespace {

using MissionRegistrationTest = MissionTest;

// Content names these classes and calls their operations by name (animation events, buttons, timed calls)
TEST_F(MissionRegistrationTest, ClassesAndTheOperationsContentCallsAreRegistered) {
    struct Case {
        const char* type;
        std::vector<const char*> methods;
    };
    const Case cases[] = {
        {"checkDistance", {"hide", "unhide", "free", "free1", "free2", "wait", "complete", "wait1", "wait2"}},
        {"echeckingdistanc", {"fadeOut", "fadeIn", "wait"}},
        {"rings_collect", {"pass", "coins", "levelClear"}},
        {"collider_to_create_finish_line", {"fx1"}},
        {"ArrowHandler", {}},
        {"arrrows", {}},
        {"ArrowLookAt", {}},
        {"arrowmove", {}},
        {"tagScrript", {"hidetags"}},
        {"finding", {}},
        {"liftercontroller", {"up", "up2", "down", "wait"}},
        {"load", {"Unhide"}},
        {"jointed", {"wait"}},
        {"container", {}},
        {"moneybox", {}},
        {"CutScene", {}},
        {"GameController", {"ShowAnimation", "DialogTimer", "camer", "camer11", "waitg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeDesc* desc = registry().find(c.type);
        // An absent type ends the whole test, because the description is dereferenced next. An
        // absent method is only an EXPECT, so one run reports every absent method of that type.
        ASSERT_NE(desc, nullptr);
        EXPECT_TRUE(desc->behaviour);
        for (const char* m : c.methods)
            EXPECT_NE(desc->method(m), nullptr) << m;
    }
}

} // namespace
} // namespace th::test
