// A game played in the desktop loop with --record, its input arriving as SDL events at uneven frame times, replays
// headless to the same end. The window is SDL's offscreen one, so no display is needed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"
#include "engine/runtime/script.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

#include "game/state/game_manager.h"

#include "app/all_types.h"
#include "app/desktop.h"
#include "app/game_start.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing state file fails later, at
// the JSON check, and not here.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Plays a level script as a player's mouse and keyboard would: SDL events at the widgets' places on the window. A
// slider is dragged from its handle, a press holds the mouse on a widget, a key goes down and up; one action a frame.
class SdlPlayer {
public:
    // The player keeps its own script but only a reference to the engine, so the engine has to
    // outlive it.
    SdlPlayer(Engine& engine, Script script, Vec2 window)
        : engine_(engine), script_(std::move(script)), window_(window) {}

    // Call once before each pump. Steps left over from an earlier action take the whole frame, so
    // a drag or key press is completed before the next script line starts. Otherwise lines are
    // read until one gives input or the script's time runs ahead of the engine's. A failure sets
    // error and leaves the line behind, since next_ has already moved on.
    void push_frame_events(std::string& error) {
        if (!queued_.empty()) {
            // SDL_PushEvent takes a non-const pointer but copies the event into SDL's own queue,
            // so the entry can be popped straight after.
            for (const SDL_Event& e : queued_.front())
                SDL_PushEvent(const_cast<SDL_Event*>(&e));
            queued_.pop_front();
            return;
        }
        double now = engine_.clock().exact_unscaled_time();
        while (next_ < script_.actions.size() && clock_ <= now + 1e-6) {
            const ScriptAction& a = script_.actions[next_++];
            switch (a.kind) {
            // Waits add up without using a frame: after waits of 1 and 0.5 a tap goes out on the
            // first frame at 1.5 s or later.
            case ScriptAction::Kind::Wait: clock_ += a.seconds; continue;
            case ScriptAction::Kind::Slider: {
                Slider* s = slider(a.target, error);
                if (!s) return;
                // Both ends are worked out before the press, while the handle is still at rest. A
                // drag from x 400 to 800 takes four frames: press at 400, move to 600, move to
                // 800, release at 800.
                Vec2 from = s->screen_point_of(s->value()), to = s->screen_point_of(a.value);
                push(button(from, true));
                queued_.push_back({motion((from + to) * 0.5f)});
                queued_.push_back({motion(to)});
                queued_.push_back({button(to, false)});
                return;
            }
            case ScriptAction::Kind::Press:
            case ScriptAction::Kind::Tap: {
                SceneObject* o = engine_.world().find(a.target);
                if (!o) {
                    error = "no object " + a.target;
                    return;
                }
                // The place is remembered because a later Release has no target of its own; it
                // lets go where the press was made, even if the widget has moved since.
                held_ = UiSystem::screen_center(*o);
                push(button(held_, true));
                if (a.kind == ScriptAction::Kind::Tap) queued_.push_back({button(held_, false)});
                return;
            }
            case ScriptAction::Kind::Release: push(button(held_, false)); return;
            case ScriptAction::Kind::Key:
                push(key(a.target, true));
                queued_.push_back({key(a.target, false)});
                return;
            case ScriptAction::Kind::KeyDown:
            case ScriptAction::Kind::KeyUp: push(key(a.target, a.kind == ScriptAction::Kind::KeyDown)); return;
            // Other kinds of action have no mouse or key form here. The loop is not stopped by
            // this; the test checks error after the run.
            default: error = "no player's input for line " + std::to_string(a.line); return;
            }
        }
    }
    // This can be true before the last wait is over, because a wait is consumed as soon as it is
    // reached. The caller therefore also compares the engine's time with end_time().
    bool finished() const { return next_ >= script_.actions.size() && queued_.empty(); }
    double end_time() const { return clock_; }

private:
    // Scripts name a slider by the method it is bound to. Exactly one widget must match, or the
    // drag would have no clear target; a target that does not parse counts as no match.
    Slider* slider(const std::string& target, std::string& error) {
        auto mt = parse_method_target(target);
        std::vector<Component*> found =
            mt ? engine_.ui().widgets_bound_to(mt->method, mt->arg) : std::vector<Component*>{};
        if (found.size() != 1) {
            error = "no one slider bound to " + target;
            return nullptr;
        }
        Slider* s = found[0]->object().get_component<Slider>();
        if (!s) error = target + " is not a slider";
        return s;
    }
    // Logical units (origin bottom left) to the window's pixels (origin top left)
    int wx(Vec2 p) const { return static_cast<int>(std::lround(p.x / 1280.0f * window_.x)); }
    // In a 320 by 180 window, logical (640, 540) becomes pixel (160, 45). Rounding to whole pixels
    // of four units each can shift a point by up to two units.
    int wy(Vec2 p) const { return static_cast<int>(std::lround((1.0f - p.y / 720.0f) * window_.y)); }
    SDL_Event button(Vec2 p, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx(p);
        e.button.y = wy(p);
        return e;
    }
    SDL_Event motion(Vec2 p) const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // Moves are sent only in the middle of a drag, so the left button is reported as held.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = wx(p);
        e.motion.y = wy(p);
        return e;
    }
    static SDL_Event key(const std::string& name, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // The script's key names must be ones SDL knows; any other becomes SDLK_UNKNOWN.
        e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
        return e;
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }

    Engine& engine_;
    Script script_;
    Vec2 window_;
    std::size_t next_ = 0;
    double clock_ = 0;
    Vec2 held_{0.0f};
    // Each inner vector holds the events of one later frame, oldest first.
    std::deque<std::vector<SDL_Event>> queued_;
};

struct Case {
    const char* script; // in tests/scripts
    int level;
    const char* outcome; // the game manager's flag that ends up true
};
// GoogleTest finds this by its name and argument type, and shows the script's name in place of the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.script;
}

class RecordReplayTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Cases within one process
        // share the name, so what an earlier one left is removed first.
        dir = fs::temp_directory_path() / ("tidehaul-record-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // Each run gets its own data folder, so the replay cannot pick up progress from the played
        // run's store.
        fs::create_directories(dir / "played");
        fs::create_directories(dir / "replayed");
    }
    void TearDown() override {
        // After a failure the recording, the replay's output and its state stay on disk to be
        // looked at.
        if (!HasFailure()) fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_P(RecordReplayTest, ARecordedWindowRunReplaysHeadlessToTheSameEnd) {
    const Case& c = GetParam();
    std::string error;
    auto level_script = load_script(std::string(TIDEHAUL_SCRIPTS_DIR) + "/" + c.script, error);
    ASSERT_TRUE(level_script) << error;
    const fs::path recording = dir / "rec.txt";

    // The played run, in this process: the desktop loop, a hidden window, frame times that are never even
    Options options;
    options.level = c.level;
    options.mute = true;
    options.record_file = recording.string();
    // This size must match the one given to SdlPlayer below, or its clicks land beside the
    // widgets.
    options.window_width = 320;
    options.window_height = 180;
    nlohmann::json played;
    long long frames = 0;
    {
        // The player has been here before: the first-run questions are answered, level 2 is open, the sound is off
        auto store = open_sqlite_store((dir / "played" / "prefs.sqlite").string());
        store->set_int("LEVEL_2_LOCKED", 0);
        store->set_int("Sound", 0);
        // The space in the name makes the recording escape it, which is checked below as
        // Ann%20Lee.
        store->set_string("playername", "Ann Lee");
    }
    {
        // As in a fresh process (the replay's): the shared game state outlives scenes, and other cases ran here
        GameManager::reset_instance_for_tests();
        register_all_types(registry());
        EngineConfig config;
        config.content_dir = TIDEHAUL_CONTENT_DIR;
        config.data_dir = (dir / "played").string();
        Engine engine(std::move(config));
        install_game(engine);
        SdlPlayer player(engine, *level_script, Vec2(320.0f, 180.0f));
        // The hook cycles through these seven by frame number, so frame 8 takes 0.0213 again. That
        // value is looked for in the recording, and the modulus must follow the array's length.
        const float steps[] = {1.0f / 60.0f, 0.0213f, 1.0f / 90.0f, 1.0f / 30.0f, 0.0187f, 1.0f / 45.0f, 0.0151f};
        DesktopHooks hooks;
        hooks.hidden_window = true;
        hooks.draw_every = 8;
        hooks.frame_time = [&](long long frame) { return steps[frame % 7]; };
        hooks.before_pump = [&](long long) {
            player.push_frame_events(error);
            // The level script's last wait, then a few frames more
            if (player.finished() && engine.clock().exact_unscaled_time() > player.end_time() + 0.1) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            ++frames;
        };
        int code = run_desktop(engine, options, std::nullopt, hooks);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(error, "");
        // The summary is taken while the game is still installed, before shutdown_game.
        played = engine.state_summary();
        shutdown_game(engine);
    }
    // Without this check, two runs that both stopped short of the win or loss could still compare
    // equal.
    ASSERT_TRUE(played["game_manager"][c.outcome].get<bool>()) << played.dump(1);

    // What was recorded: the platform's input, on frames of the times they took
    const std::string text = read_file(recording);
    EXPECT_FALSE(fs::exists(dir / "rec.txt.part"));
    EXPECT_NE(text.find("# Replay: tidehaul --headless --level " + std::to_string(c.level) + " --script FILE"),
              std::string::npos)
        << text.substr(0, 400);
    EXPECT_NE(text.find("\npref LEVEL_2_LOCKED int 0\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\npref playername string Ann%20Lee\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\npointerdown 0 "), std::string::npos);
    EXPECT_NE(text.find("\npointermove 0 "), std::string::npos);
    EXPECT_NE(text.find("\nframe 0.0213\n"), std::string::npos);
    // The level script's slider lines must arrive as pointer input, not as the actions they were
    // written as.
    EXPECT_EQ(text.find("slider"), std::string::npos);

    // The replay: the executable, headless, from a fresh data folder; the recording brings the stored progress
    const fs::path state = dir / "replayed.json";
    std::string command = std::string(TIDEHAUL_EXE) + " --headless --level " + std::to_string(c.level) + " --script " +
                          recording.string() + " --data-dir " + (dir / "replayed").string() + " --state-out " +
                          state.string() + " > " + (dir / "replay.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    // The exit code means something only if the process ended normally, so WIFEXITED is tested
    // first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir / "replay.txt");
    // With exceptions off, bad or empty text gives a discarded value, which the is_object check
    // turns into an ordinary test failure.
    auto replayed = nlohmann::json::parse(read_file(state), nullptr, false);
    ASSERT_TRUE(replayed.is_object());

    EXPECT_EQ(replayed["frame"], played["frame"]);
    EXPECT_EQ(replayed["time"], played["time"]);
    EXPECT_EQ(replayed["scene"], played["scene"]);
    EXPECT_EQ(replayed["popups"], played["popups"]);
    EXPECT_EQ(replayed["prefs"], played["prefs"]);
    // These two flags are also part of the full comparison below; on their own they make a
    // different ending easy to spot.
    EXPECT_EQ(replayed["game_manager"]["gamewin"], played["game_manager"]["gamewin"]);
    EXPECT_EQ(replayed["game_manager"]["gameover"], played["game_manager"]["gameover"]);
    EXPECT_EQ(replayed["game_manager"], played["game_manager"]);
    ASSERT_TRUE(played["vehicle"].is_object()) << played.dump(1);
    ASSERT_TRUE(replayed["vehicle"].is_object()) << replayed.dump(1);
    EXPECT_EQ(replayed["vehicle"]["name"], played["vehicle"]["name"]);
    // The position is the one value compared with a tolerance: offsets of 0.1, 0.2 and 0.2 make a
    // distance of 0.3, which passes.
    double distance = 0;
    for (int i = 0; i < 3; ++i) {
        double d = replayed["vehicle"]["position"][i].get<double>() - played["vehicle"]["position"][i].get<double>();
        distance += d * d;
    }
    EXPECT_LT(std::sqrt(distance), 0.5) << played["vehicle"].dump() << " / " << replayed["vehicle"].dump();
}

// The outcome becomes the end of the test's name, so it must be unique among the cases and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Levels, RecordReplayTest,
                         ::testing::Values(Case{"level01-finish.txt", 1, "gamewin"},
                                           Case{"level01-fail.txt", 1, "gameover"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.outcome); });

} // namespace
} // namespace th
