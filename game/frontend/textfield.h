#pragma once
// The player-name entry. OK with a name stores it under "USER_NAME" and sets sail (the gameplay scene); OK
// with an empty field turns the prompt red for five seconds.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class InputField;

class textfield : public Behaviour {
public:
    static constexpr const char* Uname = "USER_NAME";

    Ref<InputField> name; // the text entry
    ObjectRef okbutton;   // hidden once a name is stored
    ObjectRef text1;      // the prompt (a text)

    void start() override;

    void Play();
    void menu();
    // Timed call: the prompt turns black again
    void wait();

    static void describe(TypeInfo<textfield>& t);

private:
    void prompt_colour(float r, float g, float b);

    [[maybe_unused]] bool check = false; // not read
    ObjectRef but;                       // the object named "ok"
};

} // namespace th
