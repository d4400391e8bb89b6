/*
 * Builds the header of an input recording and keeps the partial file if the process dies. Arming
 * copies both paths and installs handlers for the fatal signals; disarming puts the previous
 * handlers back.
 */
#include "app/recording.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits.h>

namespace th {

std::vector<std::string> recording_header(const Options& o) {
    std::string start;
    // A level wins over a scene, in the same order as start_first_scene, so the replay begins in
    // the same place.
    if (o.level) {
        start += " --level " + std::to_string(*o.level);
    } else if (!o.scene.empty()) {
        start += " --scene " + o.scene;
    }
    if (o.seed != 1) start += " --seed " + std::to_string(o.seed);
    if (o.offline) start += " --offline";
    if (!o.content_dir.empty()) start += " --content " + o.content_dir;
    return {
        "Recorded by tidehaul --record: the player's input frame by frame, each frame ended by its frame time.",
        "Replay: tidehaul --headless" + start + " --script FILE",
        "The pref lines are the stored progress it started from; the replay starts from them.",
    };
}

namespace {

// Fixed buffers: a signal handler may not allocate
char g_part[PATH_MAX];
char g_path[PATH_MAX];
volatile std::sig_atomic_t g_armed = 0;
constexpr int k_fatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[sizeof k_fatal / sizeof k_fatal[0]];

void on_fatal(int signal) {
    if (g_armed) {
        // Cleared before the rename, so another fatal signal during it does not start a second
        // one.
        g_armed = 0;
        std::rename(g_part, g_path);
    }
    // Whoever handled the signal before (the default, or a sanitizer's report) handles it now
    for (std::size_t i = 0; i < sizeof k_fatal / sizeof k_fatal[0]; ++i) {
        if (k_fatal[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    }
    // The signal is blocked while its handler runs, so this one is delivered on return, to the
    // handler just restored.
    std::raise(signal);
}

} // namespace

void keep_recording_on_crash(const std::string& part, const std::string& path) {
    // The >= leaves room for the terminating zero; a longer path leaves crash keeping off.
    if (part.size() >= sizeof g_part || path.size() >= sizeof g_path) return;
    std::memcpy(g_part, part.c_str(), part.size() + 1);
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = on_fatal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof k_fatal / sizeof k_fatal[0]; ++i)
        sigaction(k_fatal[i], &action, &g_previous[i]);
    // Armed last, once both paths and all the previous handlers are stored.
    g_armed = 1;
}

void forget_recording_on_crash() {
    // Unarmed, g_previous may hold nothing to restore.
    if (!g_armed) return;
    g_armed = 0;
    for (std::size_t i = 0; i < sizeof k_fatal / sizeof k_fatal[0]; ++i)
        sigaction(k_fatal[i], &g_previous[i], nullptr);
}

} // namespace th
