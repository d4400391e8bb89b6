// soak_script: writes the random input of one soak run. It loads the shipped content as the game does for
// `--level N`, lists every button, hold control and slider of the gameplay scene (HUD, popups, dialogs, active
// or not) and writes a seeded script over them for the level's whole countdown.
//
//   soak_script --level N --seed S [--seconds T] [--out FILE] [--repro COMMAND] [--list]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"

#include "game/levels/level_table.h"
#include "game/state/game_manager.h"

#include "app/all_types.h"
#include "tests/soak/soak_input.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "soak_script: %s\nusage: soak_script --level N --seed S [--seconds T] [--out FILE] "
                 "[--repro COMMAND] [--list]\n",
                 why);
    return 2;
}

// The level's countdown (or its display time when it sets none), a quarter more for the time the random
// player spends paused, and a little after it runs out
float level_seconds(int level) {
    const th::LevelRow& row = th::level_row(level);
    float s = row.countdown;
    if (s <= 0 && row.display) s = row.display->minutes * 60.0f + row.display->seconds;
    if (s <= 0) s = 180.0f;
    return s * 1.25f + 10.0f;
}

} // namespace

int main(int argc, char** argv) {
    th::SoakPlan plan;
    std::string out_path;
    bool list = false, have_level = false, have_seed = false;
    float seconds = -1;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        char* end = nullptr;
        if (a == "--list") {
            list = true;
        } else if (!has_value) {
            return usage(("unknown flag or missing value: " + a).c_str());
        } else if (a == "--level") {
            plan.level = static_cast<int>(std::strtol(args[++i].c_str(), &end, 10));
            if (*end || plan.level < 1 || plan.level > th::kCampaignLevels) return usage("--level needs 1 to 12");
            have_level = true;
        } else if (a == "--seed") {
            plan.seed = std::strtoull(args[++i].c_str(), &end, 10);
            if (*end || args[i].empty()) return usage("--seed needs a whole number");
            have_seed = true;
        } else if (a == "--seconds") {
            seconds = std::strtof(args[++i].c_str(), &end);
            if (*end || !(seconds > 0 && seconds < 100000)) return usage("--seconds needs 0 to 100000");
        } else if (a == "--out") {
            out_path = args[++i];
        } else if (a == "--repro") {
            plan.repro = args[++i];
        } else {
            return usage(("unknown flag: " + a).c_str());
        }
    }
    if (!have_level || (!have_seed && !list)) return usage("--level and --seed are needed");
    plan.seconds = seconds > 0 ? seconds : level_seconds(plan.level);

    // The content's own complaints are the game's business, not this tool's
    th::log::set_stderr_enabled(false);
    th::register_all_types(th::registry());
    th::EngineConfig config;
    config.content_dir = TIDEHAUL_CONTENT_DIR;
    config.offline = true;
    th::Engine engine(std::move(config));
    th::World& world = engine.world();
    int gameplay = engine.use_standard_build_list() ? world.build_index_of("Gameplay") : -1;
    th::GameManager::Instance().i_CurrentLevel = plan.level;
    if (gameplay < 0 || !world.load_scene_now(0) || !world.load_scene_now(gameplay)) {
        std::fprintf(stderr, "soak_script: cannot load the gameplay scene from %s\n", TIDEHAUL_CONTENT_DIR);
        return 1;
    }
    // Widgets made when the scene starts are there after its first frames
    for (int k = 0; k < 30; ++k)
        engine.frame(1.0f / 60.0f);
    th::SoakTargets targets = th::soak_targets(world);
    if (targets.taps.empty()) {
        std::fprintf(stderr, "soak_script: the gameplay scene has no buttons\n");
        return 1;
    }

    if (list) {
        for (const auto& t : targets.taps)
            std::printf("tap %s  (weight %g)\n", t.c_str(), th::soak_tap_weight(t));
        for (const auto& h : targets.holds)
            std::printf("press %s\n", h.c_str());
        for (const auto& s : targets.sliders)
            std::printf("slider %s %g..%g\n", s.target.c_str(), s.min_value, s.max_value);
        return 0;
    }

    std::string text = th::soak_script(targets, plan);
    if (out_path.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream out(out_path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "soak_script: cannot write '%s'\n", out_path.c_str());
        return 1;
    }
    return 0;
}
