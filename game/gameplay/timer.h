#pragma once
// A count-up clock on a text label: minutes, seconds and hundredths since the behaviour was created.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Text;

class Timer : public Behaviour {
public:
    Ref<Text> timerLabel; // where the clock is written

    void awake() override;
    void update() override;

    static void describe(TypeInfo<Timer>& t);

private:
    float timecount = 0.0f;
    float time = 0.0f;
    float starttime = 0.0f;
    int fraction = 0;
    int minutes = 0;
    int seconds = 0;
};

} // namespace th
