#pragma once
// Behaviours that change how surfaces look: random materials, scrolling textures, and the vehicle colour
// picker with the colour holder on the vehicle.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace th {

template <class T> class TypeInfo;
class MeshRenderer;

// At creation the skinned-mesh renderer on its object takes a random material of `array`
class randomize_color : public Behaviour {
public:
    std::vector<MaterialRef> array;
    void awake() override;
    static void describe(TypeInfo<randomize_color>& t);

protected:
    void change_material();
};

// The same at creation and then every second
class randomize_color_everysec : public randomize_color {
public:
    int size = 0;
    void awake() override;
    void change();
    static void describe(TypeInfo<randomize_color_everysec>& t);
};

// At creation and every second, slot `no` of the renderer's materials takes a random material of `array`;
// the other slots stay
class randomize_by_num : public Behaviour {
public:
    std::vector<MaterialRef> array;
    int no = 0;
    int size = 0;
    std::vector<MaterialRef> mats;

    void awake() override;
    void change();
    static void describe(TypeInfo<randomize_by_num>& t);

private:
    bool reported_ = false;
};

// Scrolls the main texture of its renderer: offset (-time x scrollSpeed, 0)
class repeattex : public Behaviour {
public:
    float scrollSpeed = 0.0f;
    float offset = 0.0f;
    Ref<MeshRenderer> rend;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<repeattex>& t);
};

// Scrolls the texture of the UI image on its object: x = start + time x speed
class Parallax : public Behaviour {
public:
    float speed = 0.5f;
    float start = 0.0f;
    Vec2 offset{0, 0};

    void update() override;
    static void describe(TypeInfo<Parallax>& t);
};

// The colour holder among the player vehicle's children: the material it tints, and the colours it reads
// the stored choice against when the vehicle is shown
class CarColour : public Behaviour {
public:
    MaterialRef mat;
    std::vector<Color> Colors;

    void on_enable() override;
    static void describe(TypeInfo<CarColour>& t);
};

// Colour buttons: stores the choice for the current vehicle and tints the player's vehicle
class ColorPicker : public Behaviour {
public:
    std::vector<Color> Colors;
    void SetColor(int id);
    static void describe(TypeInfo<ColorPicker>& t);
};

} // namespace th
