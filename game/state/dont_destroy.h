#pragma once
// The older music player: one audio source on its own object that survives scene changes and switches
// between a front-end and a gameplay clip. With music off the track still plays, at volume 0.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class AudioSource;

class DontDestroy : public Behaviour {
public:
    std::string MainMenuClip;      // clip name of the front-end track
    std::string GamePlayClip;      // clip name of the gameplay track
    Ref<AudioSource> PlayBtnSound; // nothing reads it
    Ref<AudioSource> audioSource;  // run-time: the object's own audio source

    static Ref<DontDestroy> instance;

    void start() override;
    void on_scene_loaded(Scene& scene) override;
    void on_destroy() override;

    static void describe(TypeInfo<DontDestroy>& t);

private:
    bool duplicate_ = false;
};

} // namespace th
