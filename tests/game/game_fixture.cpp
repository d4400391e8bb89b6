/*
 * Builds the worlds for gameplay tests in code instead of loading a scene. build_director creates
 * the objects, keeps raw pointers to them in a Director, then hands the same objects to the game
 * scripts as references; build_sound_rig does the same on a smaller scale for the sound manager.
 * Many objects are reached by their position in a list, so the order of creation is part of the
 * contract. The Director's small queries read live component state through the kept pointers,
 * which are usable only while the world still holds those objects.
 */
#include "tests/game/game_fixture.h"

#include "engine/core/renderer.h"
#include "engine/ui/ui_graphic.h"

namespace th::test {

namespace {
// Turns off play_on_awake so that a source stays silent until a script plays it, which lets a test
// tell a requested sound from one that started by itself.
AudioSource* quiet_source(SceneObject* o, const std::string& clip) {
    auto* s = o->add_component<AudioSource>();
    s->play_on_awake = false;
    s->set_clip(clip);
    return s;
}

ObjectRef ref(SceneObject* o) {
    return ObjectRef(o);
}

// Keeps the order of the input, which matters because the scripts' lists are indexed by position.
std::vector<ObjectRef> refs(const std::vector<SceneObject*>& list) {
    std::vector<ObjectRef> out;
    for (SceneObject* o : list)
        out.emplace_back(o);
    return out;
}
} // namespace

// True only if all three renderers are enabled; one switched off is enough for false. It reads the
// component flags, so deactivating a parent object is not what it measures.
bool Director::hud_shown() const {
    auto on = [](SceneObject* o) { return o->get_component<Renderer>()->enabled(); };
    return on(timer_text) && on(timer_bg) && on(pause_btn);
}

// Reads the SpriteButton's own flag, which is separate from the sprite's flag that hud_shown
// reads.
bool Director::pause_button_enabled() const {
    return pause_btn->get_component<SpriteButton>()->enabled();
}

float Director::alpha() const {
    return fade->get_component<Image>()->color.a;
}

// Sets the level on the shared GameManager before any object exists, so a script that reads it
// while starting sees this level. The value outlives the returned Director, so a later build in
// the same process overwrites it.
Director build_director(World& world, int level) {
    GameManager::Instance().i_CurrentLevel = level;
    Director d;
    auto make = [&world](const std::string& name, SceneObject* parent = nullptr) {
        return world.create_object(name, parent ? &parent->transform() : nullptr);
    };
    world.begin_batch();

    // HUD
    SceneObject* canvas = make("Canvas");
    canvas->add_component<Canvas>();
    d.timer_text = make("TimerText", canvas);
    auto* text = d.timer_text->add_component<TextMesh>();
    quiet_source(d.timer_text, "tick");
    d.timer_bg = make("TimerBg", canvas);
    d.timer_bg->add_component<Sprite>();
    d.countdown = d.timer_text->add_component<TimeHandler>();
    d.countdown->timer = Ref<TextMesh>(text);
    d.countdown->time = ref(d.timer_bg);
    d.pause_btn = make("PauseBtn", canvas);
    d.pause_btn->add_component<Sprite>();
    d.pause_btn->add_component<SpriteButton>();

    // Popups: pause, time over, level complete, final complete, failed
    d.popups = make("Popups", canvas);
    // The position is the handle: popup[0] is pause, [1] time over, [2] level complete, [3] final
    // and [4] failed. The dialog below is attached through popup[2], so a new popup goes at the
    // end.
    for (const char* name : {"PausePopup", "TimeOverPopup", "LevelCompletePopup", "FinalPopup", "FailedPopup"}) {
        d.popup.push_back(make(name, d.popups));
    }
    d.level_complete_dialog = make("LevelCompleteDialog", d.popup[2]);
    d.level_complete_dialog->transform().set_local_position(Vec3(-600.0f, 0.0f, 0.0f));

    // Driving widgets: steering, the kit pedals, the throttle slider, the third-stage brake
    d.widgets.push_back(make("Steer", canvas));
    d.widgets.push_back(make("Brake", canvas));
    d.widgets.push_back(make("Gas", canvas));
    d.widgets.push_back(make("Throttle", canvas));
    d.widgets.push_back(make("Brake3", canvas));
    d.brake = d.widgets[1]->add_component<PedalControl>();
    d.gas = d.widgets[2]->add_component<PedalControl>();
    d.throttle = d.widgets[3]->add_component<Slider>();
    // Sets the starting value without telling listeners, so building the rig does not count as a
    // throttle movement.
    d.throttle->set_value_without_notify(0.5f);

    d.shipbtn = make("ShipBtn", canvas);
    d.toopbtn = make("CannonBtn", canvas);
    d.topocontrol = make("CannonPanel", canvas);
    d.playerbar = make("PlayerBar", canvas);
    d.ta = make("Ornament", canvas);
    d.panel = make("Briefing", canvas);
    d.indicate = make("Indicator", canvas);
    d.fade = make("Fade", canvas);
    auto* fade_image = d.fade->add_component<Image>();
    // Starts fully transparent and inactive, so alpha() gives 0 until a script fades.
    fade_image->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    d.fade->set_active(false);

    d.map = make("Map", canvas);
    d.minimap = d.map->add_component<Minimap>();
    for (int k = 0; k < 12; ++k) {
        d.mapicon.push_back(make("mapicon" + std::to_string(k), d.map));
        d.mapicon.back()->add_component<MapIcon>();
    }
    for (int k = 0; k < 6; ++k)
        d.playericon.push_back(make("playericon" + std::to_string(k), d.map));

    // Vehicles
    d.vessel = make("Model_Trucks_Flatbed");
    d.vessel->set_tag("myCar");
    // Gravity is off for both vehicles because the rig builds no ground, and they would otherwise
    // fall while a test runs.
    d.vessel->add_component<Rigidbody>()->set_use_gravity(false);
    d.vessel->add_component<VehicleController>();
    d.sails = make("Sails", d.vessel);
    d.truck = make("Model_Truck");
    d.truck->set_tag("myCar");
    d.truck->add_component<Rigidbody>()->set_use_gravity(false);
    d.truck->add_component<VehicleController>();
    d.moneybox = make("MoneyBox", d.truck);
    for (int k = 0; k < 5; ++k) {
        // Only anchor1 hangs under the vessel; anchors 0, 2, 3 and 4 move with the truck.
        SceneObject* parent = k == 1 ? d.vessel : d.truck;
        d.cars.push_back(make("anchor" + std::to_string(k), parent));
    }

    // Cameras
    d.follow_camera = make("VehMainCamera");
    d.follow_camera->set_tag("MainCamera");
    d.follow_camera->add_component<Camera>();
    d.follow_camera->add_component<FollowCamera>();
    auto* config = d.follow_camera->add_component<CameraConfiguration>();
    config->set_enabled(false);
    d.ship_view = make("ShipView");
    d.ship_view->add_component<Camera>();
    d.cannon_camera = make("CannonCamera");
    d.cannon_camera->add_component<Camera>();
    d.overlay = make("overlayCamera");
    d.overlay->add_component<Camera>();
    make("M_Camera");
    // An empty entry at 0 lets the level number serve as the index: level_cameras[7] is
    // CameraLevel7. The list ends there, while level_roots below runs to 15, so a level above 7
    // has a root but no camera entry.
    d.level_cameras.push_back(nullptr);
    for (int k = 1; k <= 7; ++k)
        d.level_cameras.push_back(make("CameraLevel" + std::to_string(k)));
    // These three objects, like M_Camera above, are not kept in the Director, so they can be
    // reached only by name.
    make("BusSpeed");
    make("CurrentMission");
    make("BgMission");
    d.level_roots.push_back(nullptr);
    for (int k = 1; k <= 15; ++k)
        d.level_roots.push_back(make("Level" + std::to_string(k)));

    d.water = make("Water");
    d.water->set_tag("water");
    d.water->add_component<BoxCollider>();

    // Finish lists on the truck: stops 0..16 (9 is the vessel), chart icons 0..7
    for (int k = 0; k < 17; ++k) {
        // Entry 9 is the vessel itself, so there is no object named stop9, and switching stops[9]
        // off or on switches the vessel.
        if (k == 9) {
            d.stops.push_back(d.vessel);
            continue;
        }
        SceneObject* s = make("stop" + std::to_string(k));
        if (k == 0) quiet_source(s, "level_complete");
        d.stops.push_back(s);
    }
    // What the finish rows show starts hidden, as content has it
    for (int k : {1, 4, 5, 16})
        d.stops[static_cast<size_t>(k)]->set_active(false);
    for (int k = 0; k < 8; ++k) {
        d.chart.push_back(make("chart" + std::to_string(k)));
        d.chart.back()->add_component<MapIcon>();
    }
    // Charts 0, 1, 5 and 7 stay active, so a test that expects a chart to appear has to use one of
    // the hidden four.
    for (int k : {2, 3, 4, 6})
        d.chart[static_cast<size_t>(k)]->set_active(false);
    d.ani = make("IntroCutScene");
    d.ani->set_active(false);

    // The director's object
    d.gameplay = make("GamePlay");
    d.director = d.gameplay->add_component<GameController>();
    d.hide = d.gameplay->add_component<controlshide>();
    d.steering = d.gameplay->add_component<shipconrols>();
    SceneObject* mode_panel = make("ModeButtons", canvas);
    d.shift = mode_panel->add_component<controlshift>();
    // Several fields name the same object: position and PlayerShip are both the vessel, truck and
    // PlayerBoat both the truck. A change made through one field shows through the other.
    GameController& gc = *d.director;
    gc.water = ref(d.water);
    gc.popups = ref(d.popups);
    gc.map = ref(d.map);
    gc.position = ref(d.vessel);
    gc.cam = ref(d.follow_camera);
    gc.cam1 = ref(d.ship_view);
    // The director gets all five widgets. controlshide, controlshift and both GameWin scripts get
    // the first four, so none of them holds the third-stage brake through its list.
    gc.controls = refs(d.widgets);
    gc.mapicon = refs(d.mapicon);
    gc.panel = ref(d.panel);
    gc.truck = ref(d.truck);
    gc.shipbtn = ref(d.shipbtn);
    gc.toopbtn = ref(d.toopbtn);
    gc.topocontrol = ref(d.topocontrol);
    gc.moneybox = ref(d.moneybox);
    gc.sails = ref(d.sails);
    gc.playerbar = ref(d.playerbar);
    gc.cars = refs(d.cars);
    gc.playericon = refs(d.playericon);
    gc.PlayerShip = ref(d.vessel);
    gc.PlayerBoat = ref(d.truck);
    gc.ta = ref(d.ta);
    gc.indicate = ref(d.indicate);

    controlshide& ch = *d.hide;
    ch.controls = refs({d.widgets[0], d.widgets[1], d.widgets[2], d.widgets[3]});
    ch.toopcontrols = ref(d.topocontrol);
    ch.shipbtn = ref(d.shipbtn);
    ch.topobtn = ref(d.toopbtn);
    ch.ship = ref(d.vessel);
    ch.map = ref(d.map);
    ch.ani = ref(d.ani);
    ch.came = ref(d.cannon_camera);
    ch.boatship = ref(d.truck);
    ch.cam1 = ref(d.follow_camera);
    ch.playerbar = ref(d.playerbar);
    ch.cam2 = ref(d.ship_view);
    ch.ships = refs({make("PirateShip")});
    ch.fies = refs({make("fire0"), make("VesselFire")});
    // fies[0] stays active and fies[1] starts hidden.
    ch.fies[1]->set_active(false);
    // Entry 0 is the map icon already in mapicon[0], so the loop below starts at 1 and leaves it
    // visible. The other five exist only for this list and start hidden.
    ch.arr = refs({d.mapicon[0], make("goal2"), make("route2"), make("route11a"), make("route11b"), make("goal11")});
    for (int k = 1; k < 6; ++k)
        ch.arr[static_cast<size_t>(k)]->set_active(false);
    ch.playerarr = refs({d.mapicon[1]});
    ch.fadeImg = ref(d.fade);

    controlshift& cs = *d.shift;
    // Field names do not match across scripts: truck is the vessel here, though it is the truck in
    // GameController, and cam1 is the cannon camera here but the follow camera in controlshide.
    // Check the object assigned, not the name.
    cs.truck = ref(d.vessel);
    cs.cam = ref(d.follow_camera);
    cs.cam1 = ref(d.cannon_camera);
    cs.boat = ref(d.sails);
    cs.boatsaver = ref(make("BoatSaver", d.vessel));
    cs.top1 = ref(make("CannonModel", d.vessel));
    cs.too2 = ref(make("Cannon"));
    cs.canopoint = ref(make("CannonPoint", d.vessel));
    cs.camer = ref(d.ship_view);
    cs.toopcontrol = ref(d.topocontrol);
    cs.shipbtn = ref(d.shipbtn);
    cs.toopbtn = ref(d.toopbtn);
    cs.truckcontrol = refs({d.widgets[0], d.widgets[1], d.widgets[2], d.widgets[3]});

    d.steering->slid = ref(d.widgets[3]);
    d.steering->car = ref(d.vessel);
    d.steering->car1 = ref(d.truck);

    // Gives both finish scripts the same fade image, controls, map, timer and cameras, so
    // whichever one runs acts on the same objects. The stops and chart differ and are set per
    // vehicle below.
    auto wire_win = [&](GameWin* w) {
        w->fadeImg = ref(d.fade);
        w->controls = refs({d.widgets[0], d.widgets[1], d.widgets[2], d.widgets[3]});
        w->map = ref(d.map);
        w->timer = ref(d.timer_text);
        w->man = ref(d.follow_camera);
        w->carcamer = ref(d.follow_camera);
        w->camers = refs({d.follow_camera, d.ship_view});
    };
    d.vessel_win = d.vessel->add_component<GameWin>();
    wire_win(d.vessel_win);
    // The vessel's script gets two stops and no chart, while the truck's gets all 17 stops and 8
    // charts. Indexing past 1 is valid only for the truck.
    d.vessel_win->stops = refs({d.stops[0], d.stops[1]});
    d.truck_win = d.truck->add_component<GameWin>();
    wire_win(d.truck_win);
    d.truck_win->stops = refs(d.stops);
    d.truck_win->chart = refs(d.chart);

    // The batch stays open until the last reference is set, so new objects and wiring belong above
    // this line.
    world.end_batch();
    return d;
}

// Builds one root object with a child for each source, toggle and slider, then puts the manager on
// the root and points its fields at them. The returned pointers let a test inspect the same
// components the manager drives.
SoundRig build_sound_rig(World& world, const std::string& name) {
    SoundRig r;
    world.begin_batch();
    r.object = world.create_object(name);
    auto child = [&](const std::string& n, const std::string& clip) {
        SceneObject* o = world.create_object(n, &r.object->transform());
        return quiet_source(o, clip);
    };
    r.menu_music = child("MenuMusic", "music_menu");
    r.game_music = child("GameMusic", "music_gameplay");
    r.button = child("Button", "button");
    r.play_button = child("PlayButton", "play");
    r.next_button = child("NextButton", "next");
    r.complete = child("Complete", "level_complete");
    r.fail = child("Fail", "level_failed");
    r.pickup = child("Pickup", "pickup");
    r.settings = world.create_object("Settings", &r.object->transform());
    // The settings panel starts closed, so a test can see it being opened.
    r.settings->set_active(false);
    // Toggles, like the sliders below, keep their default values; a test that depends on a
    // starting value must set it.
    auto toggle = [&](const std::string& n) {
        return world.create_object(n, &r.object->transform())->add_component<Toggle>();
    };
    r.music_toggle = toggle("MusicToggle");
    r.sound_toggle = toggle("SoundToggle");
    r.vibration_toggle = toggle("VibrationToggle");
    r.sounds_slider = world.create_object("SoundsSlider", &r.object->transform())->add_component<Slider>();
    r.music_slider = world.create_object("MusicSlider", &r.object->transform())->add_component<Slider>();
    // Added after its children but inside the batch, with its fields filled before the batch ends.
    r.manager = r.object->add_component<SoundsManager>();
    SoundsManager& m = *r.manager;
    m.Settings = ObjectRef(r.settings);
    m.SoundsSlider = Ref<Slider>(r.sounds_slider);
    m.MusicSlider = Ref<Slider>(r.music_slider);
    m.MainMenuMusic = Ref<AudioSource>(r.menu_music);
    m.GamePlayMusic = Ref<AudioSource>(r.game_music);
    m.ButtonSound = Ref<AudioSource>(r.button);
    m.PlayButtonSound = Ref<AudioSource>(r.play_button);
    m.N_P_ButtonSound = Ref<AudioSource>(r.next_button);
    m.LevelComplete_DS = Ref<AudioSource>(r.complete);
    m.LevelFail_DS = Ref<AudioSource>(r.fail);
    m.PickupSound = Ref<AudioSource>(r.pickup);
    m.MusicToggle = Ref<Toggle>(r.music_toggle);
    m.SoundToggle = Ref<Toggle>(r.sound_toggle);
    m.VibrationToggle = Ref<Toggle>(r.vibration_toggle);
    world.end_batch();
    return r;
}

} // namespace th::test
