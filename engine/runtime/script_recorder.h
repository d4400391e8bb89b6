#pragma once
// Writes the input of a game as it is played, as a script (engine/runtime/script.h) that replays it frame by frame:
// each frame's input lines, then its `frame` line with the frame's time. Idle frames of the same length in a row
// share one `frame D N` line.
//
// The lines go to FILE.part, flushed as they are written, and FILE.part becomes FILE when the recording finishes, so
// an existing FILE is never left half written. If the game dies, FILE.part keeps what was written; the executable
// renames it to FILE on a fatal signal (app/recording.h).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/script.h"

namespace th {

class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Starts FILE.part with the `header` comment lines (each written as "# line"); false with "cannot write the
    // recording 'FILE': why" in `error`
    bool open(const std::string& path, const std::vector<std::string>& header, std::string& error);
    bool is_open() const { return out_ != nullptr; }
    const std::string& path() const { return path_; }
    // The file written until finish()
    std::string part_path() const { return path_ + ".part"; }

    // Lines that go before the first frame (the stored progress the game starts from, as `pref` lines)
    void write_lines(const std::vector<std::string>& lines);
    // Input of the frame being recorded
    void add(const ScriptAction& action);
    // The frame ran for `seconds`: its lines and its `frame` line are written
    void end_frame(float seconds);
    // Frames recorded so far
    long long frames() const { return frames_; }

    // Writes what is held back, closes the file and renames it to FILE. Input of a frame that never ran (the
    // window closed after its events came) is left out. False with the reason when a write failed.
    bool finish(std::string& error);

private:
    void write(const std::string& text);
    void write_idle();
    void fail_with(int error_number);

    std::string path_;
    std::FILE* out_ = nullptr;
    std::vector<ScriptAction> pending_;
    // A run of input-less frames of one length, written when a different frame comes
    float idle_seconds_ = 0;
    int idle_count_ = 0;
    long long frames_ = 0;
    int errno_ = 0; // the first write error
};

} // namespace th
