#pragma once
// Small scene behaviours: pieces that face a 2D light, falling shapes for a background, a tool that re-parents
// children sorted by name, a pulsing scale and self-removing objects.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

// Keeps the up axis of its child `piece` pointing from its own object to the scene object "2DLight"
class LightFacing : public Behaviour {
public:
    ObjectRef LightTarget;

    void awake() override;
    void update() override;

protected:
    explicit LightFacing(const char* piece) : piece_name_(piece) {}
    ObjectRef& piece_ref() { return piece_; }

private:
    SceneObject* find_piece() const;
    const char* piece_name_;
    ObjectRef piece_;
};

class IntelliderCircle : public LightFacing {
public:
    IntelliderCircle() : LightFacing("collider") {}
    static void describe(TypeInfo<IntelliderCircle>& t);
};

class IntelliderCovenx : public LightFacing {
public:
    IntelliderCovenx() : LightFacing("collider") {}
    static void describe(TypeInfo<IntelliderCovenx>& t);
};

class SmoothShadowFollow : public LightFacing {
public:
    SmoothShadowFollow() : LightFacing("smooth") {}
    static void describe(TypeInfo<SmoothShadowFollow>& t);
};

// Seven falling "square" shapes and a falling "line" that come back to the top once below -30
class SpawnCasters : public Behaviour {
public:
    std::vector<ObjectRef> casters;
    ObjectRef line;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<SpawnCasters>& t);
};

// Moves the children of `fromThis` under the scene object `NameOfParent`, ordered by their first three
// characters (a stable sort over the codes 60 to 124; children with other codes there stay)
class SortMyWayVok : public Behaviour {
public:
    int total_length = 0;
    std::string NameOfParent = "RANDOMT";
    ObjectRef fromThis;
    std::vector<std::string> array1;
    std::vector<int> array2;
    std::vector<int> array3;
    std::vector<int> array4;
    std::vector<ObjectRef> gameOBJS;
    int min_ACCII = 60;
    int max_ACCII = 125;

    void awake() override;
    void sorter_alpha();
    void sorter_alpha_next2();
    static void describe(TypeInfo<SortMyWayVok>& t);
};

// A punch of a quarter of its scale every 2 s, for ever
class DoTween_M : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<DoTween_M>& t);
};

// Removes its object after `deleteAfter` seconds, or (with deleteAfterChilderen) once it has no children
class DeleteOverTime : public Behaviour {
public:
    float deleteAfter = 0.0f;
    bool deleteAfterChilderen = false;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<DeleteOverTime>& t);
};

// Removes its object 2 s after creation
class Destroy : public Behaviour {
public:
    void awake() override;
    void Dest();
    static void describe(TypeInfo<Destroy>& t);
};

} // namespace th
