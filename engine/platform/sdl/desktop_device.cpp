#include "engine/platform/sdl/desktop_device.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/log/log.h"

namespace th {

bool DesktopDevice::spawn_opener(const std::string& program, const std::string& url) {
    // Two forks: the middle child exits as soon as the opener has started, so the opener is never a zombie of
    // the game and the game never waits for a browser. A close-on-exec pipe tells whether the start worked.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // The address is one argument; it is never parsed by a shell
            char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
            execvp(argv[0], argv);
            int err = errno;
            ssize_t ignored = write(report[1], &err, sizeof err);
            (void)ignored;
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Nothing to read once exec succeeded (the pipe closed with it); an errno when it failed
    int err = 0;
    ssize_t n;
    while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

void DesktopDevice::open_url(const std::string& url) {
    Device::open_url(url);
    // An address starting with '-' would read as an option to the opener
    if (url.empty() || url[0] == '-') {
        log::warning("device", "not opening '" + url + "'");
        return;
    }
    if (!spawn_opener(opener, url)) log::warning("device", "cannot start '" + opener + "' for " + url);
}

void DesktopDevice::set_keep_awake(bool on) {
    Device::set_keep_awake(on);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void DesktopDevice::set_cursor_visible(bool visible) {
    Device::set_cursor_visible(visible);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void DesktopDevice::set_cursor_locked(bool locked) {
    Device::set_cursor_locked(locked);
    // Locked: the cursor stays inside the window
    if (window) SDL_SetWindowGrab(window, locked ? SDL_TRUE : SDL_FALSE);
}

void DesktopDevice::set_vsync_count(int n) {
    Device::set_vsync_count(n);
    if (!has_context) return;
    if (SDL_GL_SetSwapInterval(n > 0 ? 1 : 0) != 0 && n > 0) {
        log::debug("device", std::string("vsync not available: ") + SDL_GetError());
    }
}

void DesktopDevice::vibrate() {
    // A desktop has nothing to shake; the call is recorded for the game's tests
    Device::vibrate();
}

} // namespace th
