// The director's popup set and its small sound operations
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"

#include "game/gameplay/game_controller.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"
#include "game/state/sounds_manager.h"

namespace th {

// The array must have its size before this runs; start() takes it from the container's child
// count. Without a container every slot is emptied.
void GameController::popupsArrayCalling() {
    SceneObject* p = checked::object(*this, &GameController::popups);
    for (size_t k = 0; k < popupsArray.size(); ++k) {
        Transform* child = p ? p->transform().child(static_cast<int>(k)) : nullptr;
        popupsArray[k] = child ? ObjectRef(&child->object()) : ObjectRef();
        // Children are reported only under an existing container; otherwise one missing container
        // would add a line for each slot.
        if (p && !child) {
            checked::report_missing(*this, "child " + std::to_string(k) + " of " +
                                               checked::field(*this, &GameController::popups).text());
        }
    }
}

void GameController::offPopup() {
    for (size_t k = 0; k < popupsArray.size(); ++k) {
        checked::set_active(*this, &GameController::popupsArray, static_cast<int>(k), false);
    }
    checked::set_active(*this, &GameController::popups, false);
}

// Does not hide a popup that is already up; offPopup does that. Comparing the indices before and
// after decides the log line: with nothing up, onPopup(0) goes from {} to {0} and logs, while a
// repeat goes from {0} to {0} and stays quiet.
void GameController::onPopup(int popupNumber) {
    auto showing = active_popup_indices();
    checked::set_active(*this, &GameController::popups, true);
    checked::set_active(*this, &GameController::popupsArray, popupNumber, true);
    // One line each time a popup comes up, so a run's log tells how many dialogs the player saw
    auto now = active_popup_indices();
    bool opened = std::find(showing.begin(), showing.end(), popupNumber) == showing.end() &&
                  std::find(now.begin(), now.end(), popupNumber) != now.end();
    if (opened) log::debug("popup " + std::to_string(popupNumber) + " opens");
}

// An entry counts only while the container is active too, since hiding the container leaves the
// entry's own flag as it was.
std::vector<int> GameController::active_popup_indices() const {
    std::vector<int> out;
    for (size_t k = 0; k < popupsArray.size(); ++k) {
        if (popupsArray[k] && popupsArray[k]->active_self() && popups && popups->active_self()) {
            out.push_back(static_cast<int>(k));
        }
    }
    return out;
}

// A missing "Sound" reads as 0, which is mute; values other than 0 and 1 leave the listener as it
// is.
void GameController::onSounds() {
    int sound = prefs().get_int("Sound", 0);
    if (sound == 1) {
        checked::set_listener_volume(1.0f);
        checked::set_listener_paused(false);
    } else if (sound == 0) {
        checked::set_listener_volume(0.0f);
        checked::set_listener_paused(true);
    }
}

// Lowers the volume without pausing the listener, so a source marked by onSpecificSound can still
// be heard.
void GameController::offSounds() {
    int sound = prefs().get_int("Sound", 0);
    if (sound == 1 || sound == 0) checked::set_listener_volume(0.0f);
}

// Starts no sound: it sets whether the source escapes the listener volume, and the setting stays
// on the source.
void GameController::onSpecificSound(AudioSource* a) {
    // A missing source was reported by the lookup that gave it
    if (!a) return;
    int sound = prefs().get_int("Sound", 0);
    if (sound == 1) {
        a->ignore_listener_volume = true;
    } else if (sound == 0) {
        a->ignore_listener_volume = false;
    }
}

void GameController::buttonclick() {
    SoundsManager* sm = sound_manager();
    if (!sm || !sound_on()) return;
    onSpecificSound(checked::ref(*this, *sm, &SoundsManager::N_P_ButtonSound));
    sm->Play_Sound(SoundsLocation::ButtonSound);
}

} // namespace th
