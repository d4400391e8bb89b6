// The desktop platform's parts that need no window: key names, event translation, shortcuts, the opener.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/sdl/desktop_device.h"
#include "engine/platform/sdl/desktop_platform.h"
#include "engine/platform/sdl/sdl_input.h"

#include "tests/support/sdl_events.h"

namespace th {
namespace {

// The Android back key shares the name "escape" with the Escape key, so game code asks for one
// name on both kinds of device.
TEST(KeyNameTest, KeysHaveTheGamesLowerCaseNames) {
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_ESCAPE, "escape"}, {SDLK_AC_BACK, "escape"},
        {SDLK_SPACE, "space"},   {SDLK_RETURN, "return"},
        {SDLK_LEFT, "left"},     {SDLK_RIGHT, "right"},
        {SDLK_UP, "up"},         {SDLK_DOWN, "down"},
        {SDLK_a, "a"},           {SDLK_w, "w"},
        {SDLK_z, "z"},           {SDLK_0, "0"},
        {SDLK_9, "9"},           {SDLK_LSHIFT, "lshift"},
        {SDLK_F1, "f1"},         {SDLK_F12, "f12"},
        {SDLK_VOLUMEUP, ""},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(key_name(key), name) << key;
}

using test::finger;
using test::key;
using test::mouse_button;
using test::mouse_motion;

// A test that sets no window size works at 1280x720, where one window pixel is one logical unit
// and only y is turned over.
class EventTranslatorTest : public ::testing::Test {
protected:
    EventTranslator events;
    Input input;
};

TEST_F(EventTranslatorTest, TheMouseIsPointerZeroWithTheOriginBottomLeft) {
    // SDL counts y from the top and the game from the bottom, so 20 becomes 720 - 20 = 700.
    events.handle(mouse_button(100, 20, true), input);
    ASSERT_EQ(input.pointer_changes().size(), 1u);
    EXPECT_EQ(input.pointer_changes()[0].id, 0);
    EXPECT_EQ(input.pointer_changes()[0].position, Vec2(100, 700));
    EXPECT_TRUE(input.get_mouse_button_down(0));
    events.handle(mouse_motion(200, 360), input);
    EXPECT_EQ(input.mouse_position(), Vec2(200, 360));
    ASSERT_EQ(input.held_pointers().size(), 1u);
    EXPECT_EQ(input.held_pointers()[0].position, Vec2(200, 360));
    // A new frame drops the recorded changes and the down and up edges, but a held pointer stays
    // held until its release arrives.
    input.begin_frame();
    events.handle(mouse_button(200, 360, false), input);
    EXPECT_TRUE(input.held_pointers().empty());
    EXPECT_TRUE(input.get_mouse_button_up(0));
    // The right button is a mouse button, not a touch
    input.begin_frame();
    events.handle(mouse_button(5, 5, true, SDL_BUTTON_RIGHT), input);
    EXPECT_TRUE(input.get_mouse_button_down(1));
    EXPECT_TRUE(input.pointer_changes().empty());
}

TEST_F(EventTranslatorTest, AnyWindowSizeMapsOntoTheLetterboxedLogicalScreen) {
    struct Case {
        Vec2 window;
        Vec2 point;
        Vec2 logical;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0}, {0, 720}},
        {{1920, 1080}, {960, 540}, {640, 360}},
        {{640, 360}, {640, 360}, {1280, 0}},
        // A square window shows the 16:9 screen between bars at the top and bottom
        {{1000, 1000}, {500, 218}, {640, 720}},
        {{1000, 1000}, {0, 781}, {0, 0}},
    };
    // For the square window the scale is 1000 / 1280 = 0.78125, so the picture is 562.5 high with
    // bars of 218.75 above and below. Window y 218 is therefore the top edge, logical 720, and 781
    // the bottom edge, logical 0. The tolerance absorbs the part of a pixel lost by using whole
    // numbers.
    for (const Case& c : cases) {
        events.set_window_size(c.window);
        Vec2 p = events.to_logical(c.point);
        EXPECT_NEAR(p.x, c.logical.x, 1.5f) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(p.y, c.logical.y, 1.5f) << c.window.x << "x" << c.window.y;
    }
}

TEST_F(EventTranslatorTest, FingersArePointersFromOneAndTheirIdsAreReused) {
    // SDL gives finger positions as fractions of the window, so (0.25, 0.5) becomes (320, 360).
    // The ids 555 and 777 are SDL's own and are replaced by small pointer ids.
    events.handle(finger(SDL_FINGERDOWN, 555, 0.25f, 0.5f), input);
    events.handle(finger(SDL_FINGERDOWN, 777, 0.75f, 0.5f), input);
    ASSERT_EQ(input.pointer_changes().size(), 2u);
    EXPECT_EQ(input.pointer_changes()[0].id, 1);
    EXPECT_EQ(input.pointer_changes()[0].position, Vec2(320, 360));
    EXPECT_EQ(input.pointer_changes()[1].id, 2);
    EXPECT_EQ(input.held_pointers().size(), 2u) << "two buttons can be held at once";
    events.handle(finger(SDL_FINGERMOTION, 777, 0.75f, 0.25f), input);
    EXPECT_EQ(input.held_pointers()[1].position, Vec2(960, 540));
    input.begin_frame();
    events.handle(finger(SDL_FINGERUP, 555, 0.25f, 0.5f), input);
    // Finger 555 has just given up id 1 while 777 still holds 2, so the new finger gets 1.
    events.handle(finger(SDL_FINGERDOWN, 999, 0.5f, 0.5f), input);
    EXPECT_EQ(input.pointer_changes().back().id, 1) << "the lowest free id";
    EXPECT_EQ(events.fingers_down(), 2);
    // A release of a finger never seen going down is ignored
    events.handle(finger(SDL_FINGERUP, 31337, 0.1f, 0.1f), input);
    // The two changes are the release of 555 and the press of 999; the stray release adds no
    // third.
    EXPECT_EQ(input.pointer_changes().size(), 2u);
}

TEST_F(EventTranslatorTest, MouseCopiesOfTouchesAreIgnored) {
    // SDL can send a mouse event for a touch as well and marks it with SDL_TOUCH_MOUSEID. Taking
    // both would turn one finger into two pointers.
    events.handle(mouse_button(10, 10, true, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), input);
    events.handle(mouse_motion(20, 20, SDL_TOUCH_MOUSEID), input);
    EXPECT_TRUE(input.pointer_changes().empty());
    EXPECT_TRUE(input.held_pointers().empty());
}

TEST_F(EventTranslatorTest, KeysPressOnceAndQuitIsNoticed) {
    events.handle(key(SDLK_ESCAPE, true), input);
    events.handle(key(SDLK_ESCAPE, true, true), input);
    EXPECT_TRUE(input.back_pressed());
    input.begin_frame();
    // The repeat comes in a new frame, where a fresh press would set back_pressed() again; the key
    // must count as held and nothing more.
    events.handle(key(SDLK_ESCAPE, true, true), input);
    EXPECT_FALSE(input.back_pressed()) << "a held key's repeats are not new presses";
    EXPECT_TRUE(input.get_key("escape"));
    events.handle(key(SDLK_ESCAPE, false), input);
    EXPECT_TRUE(input.get_key_up("escape"));
    EXPECT_FALSE(events.quit_requested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    events.handle(quit, input);
    EXPECT_TRUE(events.quit_requested());
}

TEST(ShortcutTest, KeysPressTheirWidgetsLikeAFingerWould) {
    // Pushing events needs the events subsystem, so it is started before the first push and shut
    // down at the end of the test.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    DesktopPlatform platform;
    std::vector<std::string> asked;
    // The platform asks for one widget name after another until the locator returns true, and then
    // presses at the centre it filled in. Here SteerLeft is refused and LeftBtn is found at (120,
    // 110).
    platform.set_widget_locator([&](const std::string& name, Vec2& centre) {
        asked.push_back(name);
        if (name != "LeftBtn") return false;
        centre = Vec2(120, 110);
        return true;
    });
    Input input;
    SDL_Event down = key(SDLK_a, true);
    SDL_PushEvent(&down);
    platform.pump(input);
    EXPECT_EQ(asked, (std::vector<std::string>{"SteerLeft", "LeftBtn"})) << "the first name that is on screen";
    ASSERT_EQ(input.held_pointers().size(), 1u);
    EXPECT_EQ(input.held_pointers()[0].position, Vec2(120, 110));
    EXPECT_GE(input.held_pointers()[0].id, 100) << "never confused with the mouse or a finger";
    EXPECT_TRUE(input.get_key("a")) << "the key itself still reaches the game";
    input.begin_frame();
    // Letting go of the key has to release the pointer it pressed, leaving a single change with
    // down false and nothing held.
    SDL_Event up = key(SDLK_a, false);
    SDL_PushEvent(&up);
    platform.pump(input);
    EXPECT_TRUE(input.held_pointers().empty());
    ASSERT_EQ(input.pointer_changes().size(), 1u);
    EXPECT_FALSE(input.pointer_changes()[0].down);
    // A key whose widgets are nowhere on screen presses nothing
    input.begin_frame();
    SDL_Event space = key(SDLK_SPACE, true);
    SDL_PushEvent(&space);
    platform.pump(input);
    EXPECT_TRUE(input.pointer_changes().empty());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(FpsMeterTest, ReportsOncePerSecondWithTheFramesOfThatSecond) {
    FpsMeter meter;
    float fps = 0;
    int reports = 0;
    // 120 frames of 1/60 second make two seconds, and tick() returns true once for each.
    for (int i = 0; i < 120; ++i)
        reports += meter.tick(1.0f / 60.0f, fps);
    EXPECT_EQ(reports, 2);
    EXPECT_NEAR(fps, 60.0f, 1.0f);
    // One long stall is one slow second, not a burst of reports
    EXPECT_TRUE(meter.tick(2.5f, fps));
    EXPECT_NEAR(fps, 0.4f, 0.01f);
}

TEST(OpenerTest, TheAddressIsOneArgumentAndNeverReachesAShell) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tidehaul-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "opener.sh";
    fs::path out = dir / "args.txt";
    {
        // The inner block closes the stream, so the script is complete on disk and no longer open
        // for writing when it is started.
        std::ofstream s(script);
        // The script writes the number of its arguments and then the first one, so an address that
        // had been split would show up as a count above 1.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << "\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    DesktopDevice device;
    device.opener = script.string();
    // The address holds a space, an ampersand, a semicolon and a command substitution. A shell
    // would split it or run the touch, and the file that leaves behind is looked for below.
    std::string url = "https://example.org/a b?x=1&y=$(touch " + (dir / "pwned").string() + ");echo";
    device.open_url(url);
    // The opener runs detached; give it a moment
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The script's redirection creates the file before printf has filled it, so finding it is not
    // enough to start reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_EQ(device.count("open_url " + url), 1) << "the call is recorded like the null device's";

    // The first call's output has to go, or its presence would look like a start of the opener for
    // the second address.
    fs::remove(out);
    device.open_url("--help");
    // Nothing signals that the opener was not started, so the test waits longer than a start
    // should take and then looks for the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out)) << "an option-looking address is refused";
    EXPECT_FALSE(DesktopDevice::spawn_opener((dir / "missing").string(), "x")) << "reported, not thrown";
    fs::remove_all(dir);
}

} // namespace
} // namespace th
