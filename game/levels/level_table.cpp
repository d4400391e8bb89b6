/*
 * Holds the fixed settings of the game's levels and gives read-only access to them, either one
 * level at a time or as one contiguous range. The rows are built in a single pass on first use,
 * kept in a function-local static and handed out by reference or span, so callers share one copy.
 * A level number is turned into a position by subtracting one, which makes the order of the rows
 * part of the contract. The lookup of lift poses by stage stands apart: it reads nothing from the
 * table and keeps no state.
 */
#include "game/levels/level_table.h"

namespace th {

namespace {

using namespace item;

// Appends one row per level, in ascending order from 1, because level_row finds a row by position
// and does not search for its number. A row names just the fields it sets, and the rest keep the
// defaults of their types. Designated initialisers must follow the declaration order of the
// members, so a field added to a row has to go in its declared place or the code does not compile.
// Each push_back may reallocate the vector and move the earlier rows, so no reference to a row may
// be held while the table is being built.
std::vector<LevelRow> make_rows() {
    std::vector<LevelRow> rows;
    // 1: harbour tutorial with the vessel
    rows.push_back({
        .number = 1,
        .cars = 0,
        .shown = {position, playericon(0), mapicon(0)},
        .hidden = {cars(0), shipbtn, toopbtn},
        .countdown = 180.0f,
        .briefing = Briefing{.shown = {map, playericon(0), mapicon(0)}},
        .ship_only = true,
        .dialog_camera = 1,
        .finish = {{.row = 1, .volume = "Finish Point", .latch = 0, .bonus = 7.0f, .outcome_after = 2.0f}},
        .combat = {.ramming = Ramming{.enemies =
                                          {
                                              {.tag = "enemy1",
                                               .number = 0,
                                               .loss_fast = 0.333f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.3f,
                                               .slot = 0},
                                          },
                                      .gate_count = 0,
                                      .released_first = 1,
                                      .released_last = 1}},
        .missions =
            {
                .parking = {{.latch = 1, .hidden_point = 0, .bonus = 2.0f}},
                .arrival_radius = 30.0f,
                .arrow = {{.target = "Collider1"}},
                .cut =
                    {{.camera = 1, .time_scale_one = true, .animation = "Ice cream Cycle With Baby", .log_line = true}},
                .cut_ending = CutEnding{.wait = 4.0f, .time_scale_one = false},
            },
        .motion = {.arrow = GoalArrow{.object = "arrow1", .z = -180.0f}},
    });
    // 2: the pirate ship, then the vessel hand-over
    rows.push_back({
        .number = 2,
        .cars = 0,
        .shown = {position, playericon(0), mapicon(1)},
        .hidden = {cars(0)},
        .placed = Placed::position,
        .start = {.at = {338.4f, 5.67f, 225.0f}, .yaw = 180.0f},
        .shoot = 5,
        .countdown = 160.0f,
        .briefing = Briefing{.shown = {playericon(0)}},
        .cannon = true,
        .dialog_camera = 2,
        .finish = {{.row = 2, .volume = "2complete", .latch = 1, .bonus = 5.0f}},
        .fade = {.dark_hidden = {0}, .closing_shown = {1}, .closing_moves_away = true, .outcome_after = 1.5f},
        .cut_scene_markers = {1, 2},
        .combat = {.pirate = PirateHit{},
                   .ramming = Ramming{.enemies =
                                          {
                                              {.tag = "enemy1",
                                               .number = 1,
                                               .loss_fast = 0.333f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.3f,
                                               .slot = 0},
                                              {.tag = "enemy2",
                                               .number = 2,
                                               .loss_fast = 0.333f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.3f,
                                               .slot = 1},
                                          },
                                      .gate_count = 2,
                                      .released_first = 2,
                                      .released_last = 3}},
        .missions =
            {
                .parking = {{.latch = 1, .bonus = 2.0f}},
                .marker_places = {{.ring = 4, .position = {73.45f, 17.27f, 78.77f}, .rotation = {0.0f, -90.0f, 0.0f}}},
                .arrow = {{.target = "Collider2"}},
                .cut = {{.camera = 2, .time_scale_one = true, .animation = "Ice cream Cycle With Baby"}},
                .cut_ending = CutEnding{.wait = 5.0f, .log_line = "I am animation Timer"},
            },
        .motion = {.arrow = GoalArrow{.object = "arrow2", .z = 99.0f}, .rises = true},
    });
    // 3: bank delivery with the truck
    rows.push_back({
        .number = 3,
        .cars = 1,
        .shown = {truck, moneybox, playericon(1), mapicon(2)},
        .hidden = {cam1, position, shipbtn, toopbtn},
        .placed = Placed::truck,
        .start = {.at = {800.0f, 4.66f, -290.0f}, .yaw = -90.0f},
        .camera_on_truck = true,
        .countdown = 140.0f,
        .briefing = Briefing{.shown = {map, playericon(1), mapicon(2)}, .minimap_car = 0},
        .dialog_camera = 3,
        .finish =
            {{.row = 3, .volume = "3complete", .latch = 2, .bonus = 3.0f, .outcome_after = 0.0f, .hidden_stop = 2}},
        .missions =
            {
                .parking = {{.latch = 1, .bonus = 2.0f, .next = "free", .next_after = 1.0f}},
                .marker_places = {{.ring = 5, .position = {-3.85f, 33.5f, 50.35f}, .rotation = {25.0f, 145.0f, 12.0f}}},
                .arrow = {{.target = "Level3"}},
                .cut = {{.camera = 3, .time_scale_one = true, .animation = "Ice cream Cycle With Baby"}},
                .cut_ending = CutEnding{.wait = 4.0f},
            },
        .motion = {.jack = {.out_y = -0.5f, .out_delay = 0.5f, .back_y = -1.45f},
                   .arrow = GoalArrow{.object = "arrow3", .z = -415.0f}},
    });
    // 4: the vessel without sails or minimap
    rows.push_back({
        .number = 4,
        .cars = 0,
        .shown = {position, playericon(0)},
        .hidden = {cars(0), sails, map, shipbtn, toopbtn},
        .placed = Placed::position,
        .start = {.at = {1633.83f, 5.67f, 932.0f}, .yaw = -82.5f},
        .countdown = 140.0f,
        .briefing = Briefing{.shown = {map, playericon(2), mapicon(3)}, .minimap_car = 1},
        .jump = Vec3{325.1f, -61.8f, 936.3f},
        .dialog_camera = 4,
        .finish = {{.row = 4, .volume = "Finish Point", .latch = 3, .bonus = 7.0f, .outcome_after = 2.0f}},
        .combat = {.ramming = Ramming{.enemies =
                                          {
                                              {.tag = "enemy1",
                                               .number = 3,
                                               .loss_fast = 0.33f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.25f,
                                               .slot = 0},
                                              {.tag = "enemy2",
                                               .number = 4,
                                               .loss_fast = 0.333f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.25f,
                                               .slot = 1},
                                          },
                                      .gate_count = 2,
                                      .released_first = 4,
                                      .released_last = 5}},
        .missions =
            {
                .parking = {{.latch = 1, .bonus = 2.0f}},
                .next_stops = {{.new_count = 2, .shown_group = 1, .shown_point = 1, .hidden_group = 0}},
                .arrow = {{.target = "Level4"}},
                .cut = {{.camera = 4, .animation = "Ice cream Cycle With Baby", .log_line = true}},
                .cut_ending = CutEnding{.wait = 4.0f},
            },
    });
    // 5: vault drop, a cut scene behind the fade
    rows.push_back({
        .number = 5,
        .cars = 1,
        .shown = {truck, moneybox, playericon(1), mapicon(3)},
        .hidden = {position, cam1, shipbtn, toopbtn},
        .placed = Placed::truck,
        .start = {.at = {206.0f, 4.66f, 492.0f}, .yaw = 230.0f},
        .camera_on_truck = true,
        .countdown = 130.0f,
        .briefing = Briefing{.shown = {map, playericon(3), mapicon(4)}, .minimap_car = 2},
        .dialog_camera = 5,
        .finish = {{.row = 5, .volume = "5complete", .latch = 0, .bonus = 10.0f}},
        .fade = {.dark_hidden = {3},
                 .bright_moves_away = true,
                 .bright_shown = {5},
                 .closing_shown = {4},
                 .outcome_after = 5.0f},
        .combat = {.ramming = Ramming{.enemies =
                                          {
                                              {.tag = "enemy1",
                                               .number = 5,
                                               .loss_fast = 0.333f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.25f,
                                               .slot = 0},
                                              {.tag = "enemy2",
                                               .number = 6,
                                               .loss_fast = 0.333f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.25f,
                                               .slot = 1},
                                              {.tag = "enemy3",
                                               .number = 7,
                                               .loss_fast = 0.333f,
                                               .loss_slow = 0.25f,
                                               .burn_below = 0.3f,
                                               .slot = 2},
                                          },
                                      .gate_count = 3,
                                      .released_first = 6,
                                      .released_last = 8}},
        .missions =
            {
                .parking = {{.latch = 1,
                             .hidden_point = 1,
                             .hides_root = true,
                             .shown_anim = 0,
                             .bonus = 2.0f,
                             .next = "free1",
                             .next_after = 0.5f}},
                .next_stops = {{.new_count = 2, .shown_group = 3, .shown_point = 3, .hidden_group = 2}},
                .marker_places =
                    {{.ring = 8, .position = {-8.0f, 40.15f, 61.23f}, .rotation = {25.0f, -210.0f, -346.15f}}},
                .arrow = {{.target = "Level5"}},
                .cut = {{.camera = 5, .animation = "Ice cream Cycle With Baby", .log_line = true}},
                .cut_ending = CutEnding{.wait = 4.0f},
            },
    });
    // 6: port to island, the truck hands over to the vessel
    rows.push_back({
        .number = 6,
        .cars = 1,
        .shown = {truck, moneybox, playericon(1), mapicon(4)},
        .hidden = {position, cars(0), cam1, shipbtn, toopbtn},
        .placed = Placed::truck,
        .start = {.at = {102.2f, 4.66f, 100.7f}, .yaw = 0.0f},
        .camera_on_truck = true,
        .countdown = 260.0f,
        .briefing = Briefing{.shown = {map, playericon(4), mapicon(5)}, .minimap_car = 3},
        .dialog_camera = 7,
        .finish = {{.row = 6, .volume = "6complete", .latch = 1, .chart_icon = 1},
                   {.row = 14, .volume = "Collider6", .latch = 2}},
        .fade = {.dark_hidden = {6, 7},
                 .hand_over = HandOver{.at = {.at = {176.2f, 5.67f, 638.8f}, .yaw = 0.0f},
                                       .again_when_bright = true,
                                       .chart_icon = 3},
                 .bright_hidden = {8}},
        .missions =
            {
                .parking = {{.latch = 1,
                             .hidden_point = 0,
                             .shown_anim = 0,
                             .bonus = 2.0f,
                             .next = "free2",
                             .next_after = 0.5f}},
                .next_stops =
                    {{.new_count = 2, .shown_group = 5, .shown_point = 5, .hidden_group = 4, .hidden_anim = 7}},
                .arrival_radius = 45.0f,
                .marker_places = {{.ring = 10, .position = {6.07f, 56.1f, 2.75f}, .rotation = {30.0f, 90.0f, 32.0f}}},
                .arrow = {{.target = "Level6"}},
                .cut =
                    {{.camera = 6, .time_scale_one = true, .animation = "Ice cream Cycle With Baby", .log_line = true}},
                .cut_ending = CutEnding{.wait = 4.0f},
            },
        .motion = {.jack1 = {.out_y = -0.2f, .out_delay = 0.2f, .back_y = -1.3f}},
    });
    // 7: the first cannon duel
    rows
        .push_back(
            {
                .number = 7,
                .cars = 0,
                .shown = {position, playerbar, playericon(0), mapicon(5), mapicon(6)},
                .hidden = {cars(0), cars(1)},
                .placed = Placed::position,
                .start = {.at = {880.0f, 5.67f, 458.0f}, .yaw = 90.0f},
                .max_health = 20.0f,
                .countdown = 300.0f,
                .briefing = Briefing{.shown = {map, playericon(0), mapicon(6), truck}},
                .cannon = true,
                .dialog_camera = 7,
                .finish = {{.row = 7, .volume = "Finish Point", .latch = 2, .bonus = 5.0f, .outcome_after = 2.0f},
                           {.row = 15,
                            .volume = "Finish Line",
                            .latch = 1,
                            .bonus = 6.0f,
                            .outcome_after = 6.0f,
                            .freeze_after = 1.0f,
                            .shown_stop = 0},
                           {.row = 16, .volume = "Collider72", .latch = 2, .outcome_after = 0.5f},
                           {.row = 17, .volume = "Collider4", .latch = 0}},
                .combat = {.duel = Duel{},
                           .ramming = Ramming{.enemies =
                                                  {
                                                      {.tag = "enemy1",
                                                       .number = 8,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.25f,
                                                       .burn_below = 0.25f,
                                                       .slot = 0},
                                                      {.tag = "enemy2",
                                                       .number = 9,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.25f,
                                                       .burn_below = 0.25f,
                                                       .slot = 1},
                                                      {.tag = "enemy3",
                                                       .number = 10,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.25f,
                                                       .burn_below = 0.3f,
                                                       .slot = 2},
                                                  },
                                              .gate_count = 3,
                                              .released_first = 9,
                                              .released_last = 11}},
                .missions =
                    {
                        .parking = {{.latch = 1, .hidden_point = 0, .bonus = 2.0f}},
                        .next_stops =
                            {{.when_count = 1, .new_count = 2, .shown_group = 3, .shown_point = 3, .hidden_group = 2},
                             {.when_count = 0, .new_count = 3, .shown_group = 4, .shown_point = 4, .hidden_group = 3}},
                        .marker_places =
                            {{.ring = 12, .position = {104.82f, 57.25f, 19.1f}, .rotation = {34.0f, -5.0f, 28.0f}},
                             {.ring = 21, .position = {-130.75f, 9.1f, -14.5f}, .rotation = {-90.0f, 0.0f, 0.0f}}},
                        .arrow = {{.target = "Level7"}},
                        .cut = {{.camera = 2, .time_scale_one = true, .animation = "Ice cream Cycle With Baby"}},
                        .cut_ending = CutEnding{.wait = 4.0f},
                    },
                .motion = {.jack1 = {.out_y = 0.7f, .out_delay = 0.2f, .back_y = -0.2f}},
            });
    // 8: three drops with the truck
    rows
        .push_back(
            {
                .number = 8,
                .cars = 1,
                .shown = {truck, moneybox, playericon(1), mapicon(7)},
                .hidden = {position, cam1, shipbtn, toopbtn},
                .placed = Placed::truck,
                .start = {.at = {640.0f, 4.66f, 466.0f}, .yaw = 90.0f},
                .camera_on_truck = true,
                .countdown = 195.0f,
                .briefing = Briefing{.shown = {map, playericon(5), mapicon(7)}, .minimap_car = 4},
                .dialog_camera = 7,
                .finish = {{.row = 8, .volume = "8complete", .latch = 3, .bonus = 5.0f},
                           {.row = 18, .volume = "Collider1", .latch = 1},
                           {.row = 19,
                            .volume = "Finish Line",
                            .latch = 2,
                            .bonus = 6.0f,
                            .outcome_after = 6.0f,
                            .freeze_after = 1.0f,
                            .shown_stop = 0},
                           {.row = 20, .volume = "Collider4", .latch = 3},
                           {.row = 21, .volume = "Collider8", .latch = 4}},
                .fade = {.dark_hidden = {10}, .closing_shown = {1}, .closing_moves_away = true, .outcome_after = 1.5f},
                .combat = {.ramming = Ramming{.enemies =
                                                  {
                                                      {.tag = "enemy1",
                                                       .number = 11,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.25f,
                                                       .burn_below = 0.25f,
                                                       .slot = 0},
                                                      {.tag = "enemy2",
                                                       .number = 12,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.25f,
                                                       .burn_below = 0.25f,
                                                       .slot = 1},
                                                      {.tag = "enemy3",
                                                       .number = 13,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.25f,
                                                       .burn_below = 0.3f,
                                                       .slot = 2},
                                                      {.tag = "enemy4",
                                                       .number = 14,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.25f,
                                                       .burn_below = 0.3f,
                                                       .slot = 3},
                                                  },
                                              .gate_count = 4,
                                              .released_first = 12,
                                              .released_last = 15}},
                .missions =
                    {
                        .parking = {{.count = 1,
                                     .latch = 1,
                                     .shown_anim = 5,
                                     .played_anim = 5,
                                     .bonus = 3.0f,
                                     .next = "unhide",
                                     .next_after = 2.0f},
                                    {.count = 2,
                                     .latch = 2,
                                     .shown_anim = 6,
                                     .played_anim = 6,
                                     .bonus = 3.0f,
                                     .next = "unhide",
                                     .next_after = 2.0f},
                                    {.count = 3,
                                     .latch = 3,
                                     .shown_anim = 7,
                                     .played_anim = 7,
                                     .bonus = 3.0f,
                                     .next = "wait",
                                     .next_after = 1.5f}},
                        .next_stops = {{.when_count = 1,
                                        .new_count = 2,
                                        .shown_group = 3,
                                        .shown_point = 3,
                                        .hidden_group = 2,
                                        .hidden_anim = 5},
                                       {.when_count = 0,
                                        .new_count = 3,
                                        .shown_group = 4,
                                        .shown_point = 4,
                                        .hidden_group = 3,
                                        .hidden_anim = 6}},
                        .marker_places =
                            {{.ring = 13, .position = {87.0f, 62.4f, 104.5f}, .rotation = {31.0f, -96.0f, 39.0f}},
                             {.ring = 21, .position = {-130.75f, 9.1f, -14.5f}, .rotation = {-90.0f, 0.0f, 0.0f}}},
                        .arrow = {{.stage = 1, .target = "Level8"},
                                  {.stage = 2, .target = "Collider81"},
                                  {.target = "Collider82"}},
                        .cut = {{.stage = 1,
                                 .camera = 6,
                                 .time_scale_one = true,
                                 .animation = "Ice cream Cycle With Baby"},
                                {.stage = 2,
                                 .camera = 4,
                                 .time_scale_one = true,
                                 .animation = "Ice cream Cycle With Baby"},
                                {.stage = 3,
                                 .camera = 3,
                                 .time_scale_one = true,
                                 .animation = "Ice cream Cycle With Baby"},
                                {}},
                        .cut_ending = CutEnding{.wait = 4.0f, .kind = CutEnding::next_stage},
                    },
            });
    // 9: harbour and platform, the truck hands over to the vessel
    rows
        .push_back(
            {
                .number = 9,
                .cars = 1,
                .shown = {truck, moneybox, playericon(1), mapicon(8)},
                .hidden = {cam1, cars(1), position, shipbtn, toopbtn},
                .placed = Placed::truck,
                .start = {.at = {704.35f, 4.66f, 1366.9f}, .yaw = 90.0f},
                .camera_on_truck = true,
                .countdown = 270.0f,
                .dialog_camera = 7,
                .dialog_shows_main_camera = true,
                .finish = {{.row = 9, .volume = "9complete", .latch = 2, .chart_icon = 5}},
                .fade = {.dark_hidden = {11, 12},
                         .hand_over = HandOver{.at = {.at = {1352.1f, 5.67f, 458.4f}, .yaw = -180.0f}, .chart_icon = 4},
                         .bright_hidden = {8}},
                .missions =
                    {
                        .parking = {{.count = 1,
                                     .latch = 1,
                                     .played_anim = 5,
                                     .bonus = 5.0f,
                                     .next = "unhide",
                                     .next_after = 3.0f},
                                    {.count = 2,
                                     .latch = 2,
                                     .played_anim = 6,
                                     .bonus = 5.0f,
                                     .next = "unhide",
                                     .next_after = 3.0f},
                                    {.count = 3,
                                     .latch = 3,
                                     .played_anim = 7,
                                     .bonus = 3.0f,
                                     .next = "wait",
                                     .next_after = 1.5f}},
                        .next_stops =
                            {{.when_count = 1, .new_count = 2, .shown_group = 3, .shown_point = 3, .hidden_group = 2},
                             {.when_count = 0, .new_count = 3, .shown_group = 4, .shown_point = 4, .hidden_group = 3}},
                        .arrival_radius = 55.0f,
                        .marker_places =
                            {{.ring = 8, .position = {-8.0f, 40.15f, 61.23f}, .rotation = {25.0f, -210.0f, -346.15f}}},
                        .arrow = {{.stage = 1, .pointer = "Arrow", .target = "Collider13"},
                                  {.stage = 2, .pointer = "Arrow", .target = "Collider14"},
                                  {.stage = 3, .pointer = "Arrow", .target = "Collider15"},
                                  {.pointer = "Arrow", .target = "Collider16"}},
                        .cut = {{.camera = 6, .time_scale_one = true, .animation = "Milk Animation"}},
                        .cut_ending = CutEnding{.wait = 6.5f,
                                                .kind = CutEnding::driving_view,
                                                .hidden_camera = 6,
                                                .released = "Model_Trucks_Flatbed"},
                    },
            });
    // 10: the second cannon duel
    rows
        .push_back(
            {
                .number = 10,
                .cars = 0,
                .shown = {position, playerbar, playericon(0), mapicon(9), mapicon(10)},
                .hidden = {cars(0), cars(1)},
                .placed = Placed::position,
                .start = {.at = {265.3f, 5.67f, 722.8f}, .yaw = -70.0f},
                .shoot = 10,
                .max_health = 15.0f,
                .countdown = 310.0f,
                .cannon = true,
                .finish = {{.row = 10, .volume = "Finish Point", .latch = 1, .bonus = 5.0f, .outcome_after = 2.0f}},
                .combat = {.duel = Duel{.second_sink_force = 150000.0f, .health_step = 0.0667f},
                           .ramming = Ramming{.enemies =
                                                  {
                                                      {.tag = "enemy1",
                                                       .number = 15,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.25f,
                                                       .slot = 0},
                                                      {.tag = "enemy2",
                                                       .number = 16,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.25f,
                                                       .slot = 1},
                                                      {.tag = "enemy3",
                                                       .number = 17,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.3f,
                                                       .slot = 2},
                                                      {.tag = "enemy4",
                                                       .number = 18,
                                                       .loss_fast = 0.333f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.3f,
                                                       .slot = 3},
                                                  },
                                              .gate_count = 4,
                                              .released_first = 16,
                                              .released_last = 19}},
                .missions =
                    {
                        .parking = {{.count = 1,
                                     .latch = 1,
                                     .shown_anim = 1,
                                     .played_anim = 1,
                                     .bonus = 4.0f,
                                     .next = "unhide",
                                     .next_after = 2.0f},
                                    {.count = 2,
                                     .latch = 2,
                                     .shown_anim = 2,
                                     .played_anim = 2,
                                     .bonus = 5.0f,
                                     .next = "wait",
                                     .next_after = 0.75f}},
                        .next_stops =
                            {{.new_count = 2, .shown_group = 1, .shown_point = 1, .hidden_group = 0, .hidden_anim = 1}},
                        .marker_places =
                            {{.ring = 10, .position = {6.07f, 56.1f, 2.75f}, .rotation = {30.0f, 90.0f, 32.0f}}},
                        .arrow = {{.pointer = "Arrow", .target = "Collider17"}},
                        .cut = {{.camera = 5, .time_scale_one = true, .animation = "Milk Animation"}},
                        .cut_ending = CutEnding{.wait = 6.5f,
                                                .kind = CutEnding::driving_view,
                                                .hidden_camera = 5,
                                                .overlay = false},
                    },
            });
    // 11: night delivery, with an intro
    rows.push_back({
        .number = 11,
        .cars = 1,
        .hidden = {map, cam1, shipbtn, toopbtn},
        .placed = Placed::truck,
        .start = {.at = {593.0f, 4.66f, 346.0f}, .yaw = 20.0f},
        .intro = true,
        .countdown = 175.0f,
        .finish = {{.row = 11, .volume = "11complete", .latch = 0, .bonus = 5.0f}},
        .fade = {.dark_hidden = {13}, .closing_shown = {1}, .closing_moves_away = true, .outcome_after = 1.5f},
        .cut_scene_markers = {3, 4, 5},
        .missions =
            {
                .marker_places =
                    {{.ring = 12, .position = {104.82f, 57.25f, 19.1f}, .rotation = {34.0f, -5.0f, 28.0f}}},
            },
        .motion = {.rises = true},
    });
    // 12: the final run, the truck hands over to the vessel, which finishes
    rows
        .push_back(
            {
                .number = 12,
                .cars = 1,
                .shown = {truck, moneybox, playericon(1), mapicon(11)},
                .hidden = {position, cam1, shipbtn, toopbtn},
                .placed = Placed::truck,
                .start = {.at = {1131.8f, 4.66f, 1164.0f}, .yaw = 260.0f},
                .camera_on_truck = true,
                .countdown = 220.0f,
                .finish = {{.row = 12, .volume = "12complete", .latch = 3, .chart_icon = 7},
                           {.row = 13, .volume = "13complete", .latch = 0, .bonus = 3.0f, .outcome_after = 0.0f}},
                .fade = {.dark_hidden = {14, 15},
                         .hand_over = HandOver{.at = {.at = {418.4f, 5.67f, 590.0f}, .yaw = -120.0f}, .chart_icon = 3},
                         .bright_hidden = {8},
                         .closing_shown = {16},
                         .closing_chart = {2, 6},
                         .closing_enables_finish = true},
                .combat = {.ramming = Ramming{.enemies =
                                                  {
                                                      {.tag = "enemy1",
                                                       .number = 19,
                                                       .loss_fast = 0.5f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.25f,
                                                       .slot = 0},
                                                      {.tag = "enemy2",
                                                       .number = 20,
                                                       .loss_fast = 0.5f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.25f,
                                                       .slot = 1},
                                                      {.tag = "enemy3",
                                                       .number = 21,
                                                       .loss_fast = 0.5f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.3f,
                                                       .slot = 2},
                                                      {.tag = "enemy4",
                                                       .number = 22,
                                                       .loss_fast = 0.25f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.3f,
                                                       .slot = 3},
                                                      {.tag = "enemy5",
                                                       .number = 23,
                                                       .loss_fast = 0.5f,
                                                       .loss_slow = 0.333f,
                                                       .burn_below = 0.3f,
                                                       .slot = 4},
                                                  },
                                              .gate_count = 5,
                                              .released_first = 20,
                                              .released_last = 24}},
                .missions =
                    {
                        .marker_places =
                            {{.ring = 13, .position = {87.0f, 62.4f, 104.5f}, .rotation = {31.0f, -96.0f, 39.0f}}},
                    },
            });
    // 13 to 15: the extra levels set only the countdown display
    rows.push_back({.number = 13, .display = Display{.minutes = 1.0f, .seconds = 105.0f}});
    // Sits at index 13, so level_row(14) returns it. As in the other extra levels, the countdown
    // field keeps its default here and the time is given through display instead, so code that
    // reads only countdown does not see the two minutes. The finish, combat, missions and motion
    // groups are left at their defaults as well, which means that a reader of those groups must
    // cope with a row that configures nothing in them.
    rows.push_back({.number = 14, .display = Display{.minutes = 2.0f, .seconds = 0.0f}});
    // The last row, at index 14, sets the upper limit of what level_row accepts, since that limit
    // is taken from the size of the vector. A further level belongs directly after this one with
    // number 16 and needs no change to the bounds check. Inserting a row higher up would shift the
    // later ones: a new row placed before this one would make level_row(15) return the new row and
    // level_row(16) return this one.
    rows.push_back({.number = 15, .display = Display{.minutes = 1.0f, .seconds = 50.0f}});
    // Enemy numbers run through the whole table without a gap, from 0 in level 1 to 23 in level
    // 12, while slot starts again at 0 in each level. The released range is the level's enemy
    // numbers plus one: level 5 has enemies 5, 6 and 7 and releases 6 to 8. Where gate_count is
    // not zero it equals the number of enemies listed, 3 in that level; level 1 lists one enemy
    // with a gate_count of 0. Adding an enemy in the middle therefore means renumbering the later
    // ones, together with their released ranges.
    return rows;
}

// Gives the functions below their single access point to the table. Because the vector lives
// inside the function and not at namespace scope, it is built when first asked for, so a call made
// while another source file is initialising its own globals still finds a complete table. The
// result is a reference to const: callers in this file can read the rows but cannot append or
// reorder them, which keeps the match between position and level number intact after construction.
const std::vector<LevelRow>& rows() {
    // The initialiser runs once, on the first pass through this line; later calls skip it and cost
    // little more than a check. The language guarantees that if several threads arrive together,
    // one builds the table and the others wait for it. If make_rows throws, for instance because
    // memory runs out, the static counts as uninitialised and the next call tries again. make_rows
    // must not call rows, level_row with a positive number or level_rows, since re-entering this
    // initialisation is undefined behaviour.
    static const std::vector<LevelRow> table = make_rows();
    // The vector does not change after it is built, so its elements do not move and references,
    // pointers and spans into it stay valid until static objects are destroyed at program exit.
    // Code that runs in the destructor of another static object should not rely on them, because
    // the table may already be gone by then. Returning by value instead would copy the rows with
    // their nested lists on each call and would leave level_row and level_rows referring to a
    // temporary.
    return table;
}

} // namespace

// Takes the level number as the player counts it, starting at 1, and returns that level's row by
// reference without copying it. It does not fail on a number outside the table: it returns an
// empty row whose fields hold their defaults, so callers can read the result without a null test.
// A caller that must tell a real level from an unknown one has to check the number itself or
// compare it with the size of level_rows. Both kinds of result have static lifetime, so the
// reference may be kept.
const LevelRow& level_row(int n) {
    // The fallback has to be static because its address leaves the function; a plain local would
    // leave the caller with a dangling reference. It is separate from the table, so it does not
    // show up in level_rows and does not count towards the size. As a const object without an
    // initialiser it also needs LevelRow to be default-constructible as const: adding a plain int
    // or float member without a default member initialiser to that type would stop this line from
    // compiling.
    static const LevelRow none;
    // With 15 rows, 1 and 15 pass, while 0, -3 and 16 get the fallback. The lower bound is tested
    // first, so a zero or negative number returns without building the table. The size is cast to
    // int to keep the comparison signed; comparing n directly with the unsigned size would convert
    // n, and a negative value would turn into a very large one. The upper limit follows the
    // vector, so it needs no constant that has to be kept in step with the number of levels.
    if (n < 1 || n > static_cast<int>(rows().size())) return none;
    // The vector's subscript operator is not required to check its index, so the line above is
    // what keeps this access in bounds. One is subtracted while n is still an int, and since n is
    // at least 1 here, the result is not negative when it is converted to size_t. Level 1 reads
    // index 0, level 7 reads index 6 and level 15 reads index 14. The row's own number field is
    // not compared with n, so a row in the wrong place would be returned without any sign of it.
    return rows()[static_cast<size_t>(n - 1)];
}

// For callers that walk through the levels or need their count. The span starts with level 1 at
// index 0, so its index is one less than the level number, and it holds the table rows alone,
// without the fallback of level_row. Walking it also reaches settings that are numbered across
// levels: the row values in the finish lists run from 1 to 21 and each occurs once. Levels 1 to 12
// use their own number in their first entry, level 12 adds 13, and the extra entries of levels 6,
// 7 and 8 take 14 to 21.
std::span<const LevelRow> level_rows() {
    // The const vector converts implicitly to a span, which is just a pointer and a length; no row
    // is copied, and passing the span on by value is cheap. A span does not own its elements, so
    // this is sound only because rows returns a reference to a static object. Were rows changed to
    // return a vector by value, the line could still compile, but the span would point into a
    // temporary destroyed at the end of the statement.
    return rows();
}

// Maps a stage number to a fixed position and heading, or to an empty optional when the stage has
// none. The result depends on the argument alone, so calls may come in any order, may be repeated
// and do not cause the level table to be built. Callers have to test the optional before using it,
// because dereferencing an empty one is undefined behaviour. The pose is returned by value, so
// changing the received copy does not affect later calls.
std::optional<Pose> lift_position(int stage) {
    // Each branch returns, so no case falls through into the next and nothing needs to follow the
    // switch. A further stage takes one more case above the default; until it has one, its number
    // yields the empty result and not the pose of a neighbouring stage.
    switch (stage) {
    // Stages 1 and 3 share x, height and yaw, and differ only in z: 321.57 here against 323.25
    // there, a step of 1.68. A change to the shared values in one of the two has to be repeated in
    // the other if they are to stay lined up, because each case spells out its pose in full.
    case 1: return Pose{.at = {250.0f, 0.513f, 321.57f}, .yaw = 90.0f};
    // This pose lies well away from the other two: against stage 1 it is 12.76 lower in x, 112.45
    // lower in z and 1.907 higher, and its yaw is 90 greater. Code that moves something from one
    // stage to the next therefore has to apply the heading as well as the position.
    case 2: return Pose{.at = {237.24f, 2.42f, 209.12f}, .yaw = 180.0f};
    // Stage 3 is a case of its own and not a second label on stage 1, since merging the two would
    // lose the 1.68 difference in z. Going from stage 2 to this one turns the yaw back from 180 to
    // 90 and lowers the height from 2.42 to 0.513.
    case 3: return Pose{.at = {250.0f, 0.513f, 323.25f}, .yaw = 90.0f};
    // Reached for 0, negative numbers and anything from 4 upwards. The empty optional keeps "no
    // pose for this stage" distinct from a real pose at the origin, which a default-valued Pose
    // could not do, so a caller can leave an object where it is when it gets no value.
    default: return std::nullopt;
    }
}

} // namespace th
