/*
 * Opens an SDL window with an OpenGL ES 3.0 context and takes each frame through it. After open(),
 * pump() turns SDL events into Input changes and shortcut presses, render() draws the world,
 * present() swaps the buffers and pace() waits out the rest of the frame. Shortcut presses stay in
 * held_ until their key goes up or the window loses focus, so that a release repeats the pointer
 * id and position of its press. close() undoes whatever part of open() succeeded, so the later
 * failures in open() call it.
 */
#include "engine/platform/sdl/desktop_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "engine/core/camera.h"
#include "engine/log/log.h"
#include "engine/render/frame_scene.h"
#include "engine/render/image_io.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace th {
namespace {

constexpr float kLogicalW = 1280.0f;
constexpr float kLogicalH = 720.0f;
constexpr int kShortcutPointer = 100;

bool is_windowless(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

} // namespace

std::vector<KeyShortcut> default_shortcuts() {
    return {
        {{"left", "a", "pad_dpad_left", "pad_stick_left"}, {"SteerLeft", "LeftBtn", "Left", "left"}},
        {{"right", "d", "pad_dpad_right", "pad_stick_right"}, {"SteerRight", "RightBtn", "Right", "right"}},
    };
}

// Averages over the time gathered so far, then starts afresh: 25 frames of 0.04 s give 25 / 1.0 =
// 25. A negative time adds 0 seconds, but its frame still counts.
bool FpsMeter::tick(float seconds, float& fps) {
    ++frames_;
    elapsed_ += std::max(seconds, 0.0f);
    // Sixty sixtieths add up to a hair under 1 in floats
    if (elapsed_ < 0.9999f) return false;
    fps = static_cast<float>(frames_) / elapsed_;
    frames_ = 0;
    elapsed_ = 0.0f;
    return true;
}

DesktopPlatform::DesktopPlatform() : shortcuts_(default_shortcuts()) {
    // Widgets are found by object name in the running world, where the UI lays them out
    locator_ = [](const std::string& name, Vec2& centre) {
        SceneObject* o = current_world().find(name);
        // An empty rectangle counts as not found, so handle_shortcut() goes on to the next target
        // name.
        if (!o || screen_rect(*o).empty()) return false;
        centre = UiSystem::screen_center(*o);
        return true;
    };
}

DesktopPlatform::~DesktopPlatform() {
    close();
}

bool DesktopPlatform::open(const WindowOptions& options, std::string& error) {
    if (window_) return true;
    // We turn fingers into pointers ourselves; SDL's mouse-from-touch copies would press twice
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    // Set at once, so that close() shuts the subsystem down when a later step fails.
    video_started_ = true;
    start_pads();
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A windowless driver passes if the options allow it or if SDL_VIDEODRIVER names that very
    // driver.
    if (is_windowless(driver) && !options.allow_offscreen && !(asked && std::strcmp(asked, driver) == 0)) {
        error = "no display: SDL found only its '" + std::string(driver) + "' driver (is DISPLAY set?)";
        close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Hidden windows draw into an image because the buffer of a window that is not shown need not
    // keep its pixels for screenshot().
    frame_image_ = options.frame_image || options.hidden;
    // With a frame image the renderer has its own depth buffer; the window only receives copies
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, frame_image_ ? 0 : 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!window_) {
        error = std::string("SDL: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    device_.window = window_;
    device_.has_context = true;
    // Missing vsync is no failure: pace() reads the swap interval back and, when it is 0, times
    // the frames itself if the device has a target rate.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        log::debug("platform", std::string("vsync not available: ") + SDL_GetError());
    }
    renderer_ = std::make_unique<GlesRenderer>();
    std::string why;
    if (!renderer_->init(why)) {
        error = "renderer: " + why;
        close();
        return false;
    }
    set_screen_size(Vec2(kLogicalW, kLogicalH));
    events_.set_logical_size(Vec2(kLogicalW, kLogicalH));
    update_sizes();
    last_counter_ = SDL_GetPerformanceCounter();
    pace_counter_ = last_counter_;
    return true;
}

// The order matters: the renderer goes while its own context is current, because GL objects are
// deleted in the current context; then go the context, its window and at last the SDL subsystem.
// Pointers are checked first, so a half-open platform can be closed too.
void DesktopPlatform::close() {
    pads_.stop();
    make_current();
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    device_.window = nullptr;
    device_.has_context = false;
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    video_started_ = false;
}

std::string DesktopPlatform::video_driver() const {
    const char* d = video_started_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

// The window size is in screen units and serves pointer positions; the drawable size is in pixels
// and serves rendering. They can differ on a high-DPI display.
void DesktopPlatform::update_sizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
    events_.set_window_size(Vec2(static_cast<float>(ww), static_cast<float>(wh)));
    Vec2 drawable(static_cast<float>(drawable_w_), static_cast<float>(drawable_h_));
    Vec4 r = fit_rect(drawable, kLogicalW / kLogicalH);
    renderer_->set_frame_size(static_cast<int>(r.z), static_cast<int>(r.w));
    renderer_->set_direct(!frame_image_, Vec2(r.x, r.y), drawable);
}

bool DesktopPlatform::pump(Input& input) {
    SDL_Event e;
    if (recording_) recording_->before(input);
    while (SDL_PollEvent(&e)) {
        if (recording_) recording_->before(input);
        events_.handle(e, input);
        pads_.handle(e, input);
        // Typed characters go to the focused input field
        if (e.type == SDL_TEXTINPUT) ui().type_text(e.text.text);
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
            std::string name = key_name(e.key.keysym.sym);
            if (!name.empty()) handle_shortcut(name, e.type == SDL_KEYDOWN, input);
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while we cannot see them would otherwise stay pressed
            for (const auto& h : held_)
                input.pointer_event(h.pointer, h.position, false);
            held_.clear();
            pads_.release_all(input);
        }
        if (recording_) recording_->after(e, events_, input);
    }
    // Runs after the loop because it reads the button state that this frame's events have left in
    // input; after_events() then records the presses it made.
    pad_shortcuts(input);
    if (recording_) recording_->after_events(input);
    if (window_ && events_.take_resized()) update_sizes();
    return !quit_requested();
}

// A release goes to the stored position, not a freshly located one, so it matches its press even
// if the widget has moved or gone. It needs no locator. A key listed in several shortcuts adds an
// entry for each widget it presses, and its release removes them all.
void DesktopPlatform::handle_shortcut(const std::string& key, bool down, Input& input) {
    if (!down) {
        for (auto it = held_.begin(); it != held_.end();) {
            if (it->key == key) {
                input.pointer_event(it->pointer, it->position, false);
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    if (!locator_) return;
    for (size_t i = 0; i < shortcuts_.size(); ++i) {
        const auto& s = shortcuts_[i];
        if (std::find(s.keys.begin(), s.keys.end(), key) == s.keys.end()) continue;
        for (const auto& target : s.targets) {
            Vec2 centre;
            if (!locator_(target, centre)) continue;
            // The id is 100 + 4 * shortcut + key position: 'd' in the second default shortcut
            // gives 100 + 4 + 1 = 105. Two keys of one shortcut thus press like separate fingers.
            // Ids stay distinct as long as a shortcut lists at most four keys.
            int pointer = kShortcutPointer + static_cast<int>(i) * 4 +
                          static_cast<int>(std::find(s.keys.begin(), s.keys.end(), key) - s.keys.begin());
            // The press lands where a finger on that widget would: whatever covers it gets it instead
            input.pointer_event(pointer, centre, true);
            held_.push_back({key, pointer, centre});
            break;
        }
    }
}

void DesktopPlatform::start_pads() {
    std::string why;
    if (!pads_.start(why)) log::debug("platform", "no game pads: " + why);
}

void DesktopPlatform::pad_shortcuts(Input& input) {
    // Pad buttons press shortcut widgets as keys do, under the names "pad_" + pad_button_name
    for (size_t i = 0; i < kPadButtonCount; ++i) {
        auto b = static_cast<PadButton>(i);
        bool down = input.get_pad_button_down(b), up = input.get_pad_button_up(b);
        if (!down && !up) continue;
        std::string name = std::string("pad_") + pad_button_name(b);
        // Both in one frame: a short press (or, when still held, a release and a new press)
        bool held = input.get_pad_button(b);
        // For a button let go and pressed again within the frame, the release has to come first:
        // it drops all held_ entries of that name and would take the new press with it.
        if (up && held) handle_shortcut(name, false, input);
        if (down) handle_shortcut(name, true, input);
        if (up && !held) handle_shortcut(name, false, input);
    }
}

bool DesktopPlatform::quit_requested() const {
    return events_.quit_requested() || device_.quit_requested();
}

void DesktopPlatform::make_current() {
    // Several windows may live in one program (tests); GL calls go to whichever context is current
    if (window_ && context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

void DesktopPlatform::render(World& world) {
    if (!renderer_) return;
    make_current();
    renderer_->render(world);
    presented_ = false;
}

void DesktopPlatform::present() {
    if (!renderer_ || !window_) return;
    make_current();
    renderer_->present(drawable_w_, drawable_h_);
    SDL_GL_SwapWindow(window_);
    // A swap leaves the back buffer undefined, so without a frame image screenshot() refuses to
    // read until the next render().
    presented_ = true;
}

bool DesktopPlatform::screenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error = "no window";
        return false;
    }
    if (!frame_image_ && presented_) {
        error = "the frame was already shown; take screenshots between render() and present(), or open the window "
                "with frame_image";
        return false;
    }
    make_current();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!renderer_->read_frame(pixels, w, h)) {
        error = "nothing rendered yet";
        return false;
    }
    return write_png(path, w, h, pixels.data(), error);
}

// The counters are subtracted as integers, since a large counter turned into a float would lose
// the small difference. A difference of zero becomes 1/60, so the result is always positive.
float DesktopPlatform::frame_time() {
    uint64_t now = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    float dt = last_counter_ ? static_cast<float>(static_cast<double>(now - last_counter_) / freq) : 1.0f / 60.0f;
    last_counter_ = now;
    return dt > 0 ? dt : 1.0f / 60.0f;
}

// Keeps a beat of freq / fps ticks: at 1,000,000,000 ticks a second and 60 fps the period is
// 16,666,666 ticks. If the frame took 5 ms, about 11.67 ms remain, so SDL_Delay gets 10 and the
// loop spins through the rest.
void DesktopPlatform::pace() {
    int fps = device_.target_frame_rate();
    uint64_t freq = SDL_GetPerformanceFrequency();
    if (fps <= 0 || (device_.vsync_count() > 0 && SDL_GL_GetSwapInterval() != 0)) {
        // No wait here, but the beat moves along, so a later switch to pacing starts from now.
        pace_counter_ = SDL_GetPerformanceCounter();
        return;
    }
    uint64_t period = freq / static_cast<uint64_t>(fps);
    uint64_t due = pace_counter_ + period;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now < due) {
        // Sleep most of the wait, then spin the last millisecond for an even beat
        double ms = static_cast<double>(due - now) * 1000.0 / static_cast<double>(freq);
        if (ms > 1.5) SDL_Delay(static_cast<Uint32>(ms - 1.0));
        while (SDL_GetPerformanceCounter() < due) {
        }
        // The next beat counts from the due time, not from the moment the spin ended, so small
        // overshoots do not add up.
        pace_counter_ = due;
    } else {
        // Running late: start the beat again from now rather than rushing to catch up
        pace_counter_ = now;
    }
}

} // namespace th
