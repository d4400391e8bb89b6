#pragma once
// Device services the game calls. The desktop platform implements them for real; the null device
// (headless runs, tests) keeps the same state and records every call so tests can assert on it.
#include <string>
#include <vector>

namespace th {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

class Device {
public:
    virtual ~Device() = default;

    // Every call, as "vibrate", "open_url https://...", "quit", "keep_awake 1", "orientation 1",
    // "target_frame_rate 60", "vsync 0", "cursor_visible 0", "cursor_locked 1"
    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& call) const;
    void clear_calls() { calls_.clear(); }

    virtual void vibrate();
    // Opens an address with the desktop's opener (never through a shell)
    virtual void open_url(const std::string& url);
    virtual void quit();
    bool quit_requested() const { return quit_requested_; }

    Reachability reachability() const { return reachability_; }
    void set_reachability(Reachability r) { reachability_ = r; }

    bool keep_awake() const { return keep_awake_; }
    virtual void set_keep_awake(bool on);
    ScreenOrientation orientation() const { return orientation_; }
    virtual void set_orientation(ScreenOrientation o);
    int target_frame_rate() const { return target_frame_rate_; }
    virtual void set_target_frame_rate(int fps);
    int vsync_count() const { return vsync_count_; }
    virtual void set_vsync_count(int n);
    bool cursor_visible() const { return cursor_visible_; }
    virtual void set_cursor_visible(bool visible);
    bool cursor_locked() const { return cursor_locked_; }
    virtual void set_cursor_locked(bool locked);
    bool supports_image_effects() const { return supports_image_effects_; }
    void set_supports_image_effects(bool on) { supports_image_effects_ = on; }

    // The app's package identifier (a setting, "com.tidehaul.game" unless configured)
    std::string package_identifier = "com.tidehaul.game";
    // Running the game (never an editor)
    bool is_playing() const { return true; }

protected:
    void record(std::string call) { calls_.push_back(std::move(call)); }

private:
    std::vector<std::string> calls_;
    bool quit_requested_ = false;
    Reachability reachability_ = Reachability::ViaLocalArea;
    bool keep_awake_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    int target_frame_rate_ = -1;
    int vsync_count_ = 1;
    bool cursor_visible_ = true;
    bool cursor_locked_ = false;
    bool supports_image_effects_ = true;
};

// The device in use: the engine's recording null device, or the one the platform installed
// With none installed: a warning once and an idle one (engine/log/service.h)
Device& device();
void set_device(Device* device);

} // namespace th
