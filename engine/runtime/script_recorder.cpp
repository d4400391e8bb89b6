/*
 * Actions handed to add() wait in a list until end_frame() turns them into script lines closed by
 * a `frame` line, while frames without input are only counted and written once a different frame
 * or finish() ends the run. The first write error is kept, silences later writes and is reported
 * by finish(), which gives the file its final name only when there was none.
 */
#include "engine/runtime/script_recorder.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace th {

// A recorder destroyed while still open finishes its file too; the reason of a failure is dropped,
// as a destructor has no caller to give it to.
ScriptRecorder::~ScriptRecorder() {
    if (out_) {
        std::string ignored;
        finish(ignored);
    }
}

bool ScriptRecorder::open(const std::string& path, const std::vector<std::string>& header, std::string& error) {
    path_ = path;
    out_ = std::fopen(part_path().c_str(), "w");
    if (!out_) {
        error = "cannot write the recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    for (const std::string& line : header)
        write("# " + line + "\n");
    // Flushing here makes an unwritable disk show up before the game is played rather than at the
    // end.
    if (std::fflush(out_) != 0) fail_with(errno);
    if (errno_ != 0) {
        error = "cannot write the recording '" + path + "': " + std::strerror(errno_);
        std::fclose(out_);
        out_ = nullptr;
        std::remove(part_path().c_str());
        return false;
    }
    return true;
}

void ScriptRecorder::fail_with(int error_number) {
    // The first error is kept because it names the cause. EIO fills in when errno is 0, since 0 in
    // errno_ means that nothing failed.
    if (errno_ == 0) errno_ = error_number != 0 ? error_number : EIO;
}

void ScriptRecorder::write(const std::string& text) {
    if (!out_ || errno_ != 0) return;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) fail_with(errno);
}

void ScriptRecorder::write_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    write(text);
    if (out_ && errno_ == 0 && std::fflush(out_) != 0) fail_with(errno);
}

void ScriptRecorder::add(const ScriptAction& action) {
    pending_.push_back(action);
}

void ScriptRecorder::write_idle() {
    if (idle_count_ == 0) return;
    ScriptAction frame;
    frame.kind = ScriptAction::Kind::Frame;
    frame.seconds = idle_seconds_;
    frame.number = idle_count_;
    write(format_action(frame) + "\n");
    idle_count_ = 0;
}

void ScriptRecorder::end_frame(float seconds) {
    ++frames_;
    // Lengths are compared exactly, so merging frames changes no replayed time. Idle frames of
    // 0.5, 0.5 and 0.25 give `frame 0.5 2` and start a new run of 0.25. A run at the int limit is
    // closed and a new one begun, as the count would overflow.
    if (pending_.empty() && idle_count_ > 0 && idle_seconds_ == seconds &&
        idle_count_ < std::numeric_limits<int>::max()) {
        ++idle_count_;
        return;
    }
    const bool wrote_idle = idle_count_ > 0;
    // The idle frames came before this frame's input, so their line has to go first.
    write_idle();
    if (pending_.empty()) {
        idle_seconds_ = seconds;
        idle_count_ = 1;
    } else {
        std::string text;
        for (const ScriptAction& a : pending_)
            text += format_action(a) + "\n";
        pending_.clear();
        ScriptAction frame;
        frame.kind = ScriptAction::Kind::Frame;
        frame.seconds = seconds;
        frame.number = 1;
        text += format_action(frame) + "\n";
        write(text);
    }
    // What was written reaches the file at once, so a crash loses at most the frames in hand
    if ((wrote_idle || idle_count_ == 0) && out_ && errno_ == 0 && std::fflush(out_) != 0) fail_with(errno);
}

bool ScriptRecorder::finish(std::string& error) {
    if (!out_) {
        error = "the recording '" + path_ + "' is not open";
        return false;
    }
    pending_.clear();
    write_idle();
    if (std::fflush(out_) != 0) fail_with(errno);
    // The file is closed even after an error, and closing can itself fail, so the rename waits for
    // its result.
    if (std::fclose(out_) != 0) fail_with(errno);
    out_ = nullptr;
    if (errno_ == 0 && std::rename(part_path().c_str(), path_.c_str()) != 0) fail_with(errno);
    if (errno_ != 0) {
        error = "cannot write the recording '" + path_ + "': " + std::strerror(errno_);
        return false;
    }
    return true;
}

} // namespace th
