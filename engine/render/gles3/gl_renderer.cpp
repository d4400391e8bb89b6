/*
 * Draws the world's cameras into an off-screen frame image, or straight into the window in direct
 * mode. init() builds the programs and has to succeed before render() does anything;
 * set_frame_size() and set_direct() choose the target. render() collects the scene, works out
 * light and fog, then runs draw_camera() per camera: opaque surfaces, water, sky, blended
 * surfaces, particles, UI. Cameras with image effects draw into a separate image first, which then
 * passes through the effects into the frame. Afterwards present() scales the frame into the window
 * and read_frame() copies it out.
 */
#include "engine/render/gles3/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/resources.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/water_surface.h"
#include "engine/time/clock.h"

namespace th {
namespace {

Vec3 rgb(const Color& c) {
    return Vec3(c.r, c.g, c.b);
}
Vec4 rgba(const Color& c) {
    return Vec4(c.r, c.g, c.b, c.a);
}

const Material& default_material() {
    static const Material m;
    return m;
}

// Shaders with equal keys share one built program. File and defines are joined in order, as in
// "a.glsl|X|Y", so the same defines in another order give a second program.
std::string program_key(const Shader& s) {
    std::string key = s.file();
    for (const auto& d : s.defines())
        key += "|" + d;
    return key;
}

} // namespace

GlesRenderer::GlesRenderer() = default;

// The GL context must still be current here, and also while the members are destroyed afterwards,
// since the programs delete their GL objects then.
GlesRenderer::~GlesRenderer() {
    if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
    if (particle_vbo_) glDeleteBuffers(1, &particle_vbo_);
    if (particle_vao_) glDeleteVertexArrays(1, &particle_vao_);
    frame_.release();
    for (MapView& m : map_views_)
        m.target.release();
    effect_source_.release();
    scratch_[0].release();
    scratch_[1].release();
    // Leaves no pointer to a destroyed renderer behind, but keeps a backend that somebody else has
    // set.
    if (graphics::backend() == this) graphics::set_backend(nullptr);
}

// Needs a current GL context. A shader that fails is logged, kept in shader_errors_ and marked
// unavailable, yet init() goes on; it gives up only when Standard, UI or Copy is missing.
bool GlesRenderer::init(std::string& error) {
    // Pure CPU work with no shared state: the first UI frame then finds it done (or waits for the rest)
    atlas_ready_ = std::async(std::launch::async, [] { SpriteAtlas::ui(); });
    // OpenGL ES lets a draw run without vertex attributes; this empty array object is bound for
    // the three-vertex draws of the sky and of blit(), so no mesh's attributes are read.
    glGenVertexArrays(1, &empty_vao_);
    std::map<std::string, gl::Program*> by_key;
    for (const Shader* s : Shader::all()) {
        std::string key = program_key(*s);
        if (auto it = by_key.find(key); it != by_key.end()) {
            // A null entry records that this key has failed before, so another shader with the
            // same source is marked unavailable without a second compile.
            if (it->second) {
                by_name_[s->name()] = it->second;
            } else {
                Shader::set_available(s->name(), false);
            }
            continue;
        }
        std::string source;
        std::string file = "shaders/" + s->file();
        auto p = std::make_unique<gl::Program>();
        std::string msg;
        if (!resources::read_file(file, source)) {
            msg = "shader '" + s->name() + "': cannot read " + resources::path(file);
        } else if (std::string why; !p->build(resources::path(file), source, s->defines(), why)) {
            msg = "shader '" + s->name() + "' does not compile: " + why;
            while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' '))
                msg.pop_back();
        }
        // Reached with a message after either a failed read or a failed compile. The retry reuses
        // p, which still holds no program, and overwrites source, so the untextured variant below
        // is built from the same text as its textured partner.
        if (!msg.empty()) {
            // Another content folder falls back on the installed source of that file
            std::string unused;
            bool fallback = resources::read_installed_file(file, source) &&
                            p->build(resources::installed_content_dir() + "/" + file, source, s->defines(), unused);
            if (fallback) msg += "; using the installed " + file;
            log::error("render", msg);
            shader_errors_.push_back(log::tagged("render", msg));
            if (!fallback) {
                Shader::set_available(s->name(), false);
                by_key[key] = nullptr;
                continue;
            }
        }
        // A program without an a_position input cannot take a mesh, so it counts as a fullscreen
        // one: draw_world() refuses it and blit() accepts it.
        fullscreen_[p.get()] = glGetAttribLocation(p->id(), "a_position") < 0;
        // The rank is the index the program is about to get in programs_, so the first one built
        // has rank 0. This must be read before the push.
        program_rank_[p.get()] = static_cast<int>(programs_.size());
        by_key[key] = p.get();
        by_name_[s->name()] = p.get();
        gl::Program* built = p.get();
        programs_.push_back(std::move(p));
        // Surfaces without a texture (most of the world) skip the texture read of every pixel: the white
        // texture they would sample multiplies by exactly one
        if (s->file() == "standard.glsl") {
            auto plain = std::make_unique<gl::Program>();
            std::vector<std::string> defines = s->defines();
            defines.emplace_back("UNTEXTURED");
            std::string why;
            if (plain->build(resources::path(file) + " (untextured)", source, defines, why)) {
                fullscreen_[plain.get()] = false;
                program_rank_[plain.get()] = static_cast<int>(programs_.size());
                untextured_[built] = plain.get();
                programs_.push_back(std::move(plain));
            }
        }
    }
    // Sky, Water and Particles may stay null, and the drawing code copes: without a sky program,
    // for instance, the camera clears to the horizon colour.
    standard_ = program("Standard");
    sky_ = program("Sky");
    water_ = program("Water");
    ui_program_ = program("UI");
    copy_ = program("Copy");
    particles_ = program("Particles");
    if (!standard_ || !ui_program_ || !copy_) {
        error = "the basic shaders (Standard, UI, Copy) are missing or do not compile";
        for (const auto& e : shader_errors_)
            error += "; " + e;
        return false;
    }
    std::string font_error;
#ifdef TIDEHAUL_FONT_FILE
    std::string font = TIDEHAUL_FONT_FILE;
#else
    std::string font = resources::path("fonts/DejaVuSans.ttf");
#endif
    if (!text_.init(font, font_error)) log::warning("render", "no UI font (" + font_error + "); text is not drawn");
    ui_.init();
    glGenVertexArrays(1, &particle_vao_);
    glGenBuffers(1, &particle_vbo_);
    // The array object records which buffer the attributes read from, so the buffer has to be
    // bound before the layout is set.
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    gl::bind_vertex_layout();
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Gives null for an unknown name and for a shader that did not build, because failed shaders never
// enter by_name_.
gl::Program* GlesRenderer::program(const std::string& shader_name) {
    auto it = by_name_.find(shader_name);
    return it == by_name_.end() ? nullptr : it->second;
}

bool GlesRenderer::fullscreen_program(gl::Program& p) {
    auto it = fullscreen_.find(&p);
    return it != fullscreen_.end() && it->second;
}

GLuint GlesRenderer::white_texture() {
    return textures_.get(resources::load_texture("white"));
}
GLuint GlesRenderer::atlas_texture() {
    return textures_.get(resources::load_texture(SpriteAtlas::kTextureName));
}

void GlesRenderer::set_frame_size(int width, int height) {
    // At least one pixel each way, so present() never divides by a zero height when it works out
    // the aspect ratio.
    frame_w_ = std::max(width, 1);
    frame_h_ = std::max(height, 1);
}

// batches_ points at batches held by batcher_, so the list is emptied before the batcher is. After
// switching on, the next render() fills it again.
void GlesRenderer::set_static_batching(bool on) {
    batching_ = on;
    batches_.clear();
    if (!on) batcher_.clear();
}

void GlesRenderer::set_direct(bool direct, Vec2 origin, Vec2 drawable) {
    direct_ = direct;
    // render() adds the origin to each camera's viewport and read_frame() reads from it, so it has
    // to be zero when drawing into the frame image.
    origin_ = direct ? origin : Vec2(0);
    drawable_ = drawable;
    if (direct) frame_.release();
}

// In direct mode this returns window_, refreshed on each call; framebuffer 0 is the window's own.
const gl::RenderTarget& GlesRenderer::frame_target() {
    if (!direct_) return frame_;
    window_.framebuffer = 0;
    window_.width = frame_w_;
    window_.height = frame_h_;
    return window_;
}

// Does nothing before init() has succeeded. The scene is collected first, then batched, because
// the batcher works on the collected meshes and the cameras draw from both.
void GlesRenderer::render(World& world) {
    if (!ready_) return;
    stats_ = Stats{};
    if (!direct_ && !frame_.ensure(frame_w_, frame_h_, true)) {
        log::error("render",
                   "cannot make a " + std::to_string(frame_w_) + "x" + std::to_string(frame_h_) + " frame image");
        return;
    }
    const gl::RenderTarget& frame = frame_target();
    collect_frame(world, scene_);
    if (batching_) batcher_.update(scene_.meshes, batches_);
    world_ = &world;

    // Light and air of this frame
    env_ = Environment{};
    // Without a sun the light still gets a slanting direction, so the shaders receive a unit
    // vector in either case.
    if (scene_.sun) {
        env_.light_dir = glm::normalize(scene_.sun->transform().forward());
        env_.light_color = rgb(scene_.sun->color) * scene_.sun->intensity;
    } else {
        env_.light_dir = glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
    }
    if (scene_.settings) {
        env_.ambient = rgb(scene_.settings->ambient_color);
        env_.fog_color = rgb(scene_.settings->fog_color);
        // A range of (0, 0) stands for no fog; apply_frame_uniforms() sends the same pair for
        // views that see none.
        env_.fog = scene_.settings->fog ? Vec2(scene_.settings->fog_start, scene_.settings->fog_end) : Vec2(0, 0);
    }
    if (scene_.sky) {
        env_.sky_top = rgb(scene_.sky->top_color);
        env_.sky_horizon = rgb(scene_.sky->horizon_color);
        env_.sky_ground = rgb(scene_.sky->ground_color);
        env_.sun_size = scene_.sky->sun_size;
        // With no settings to give a fog colour, distant surfaces fade into the horizon of the
        // sky.
        if (!scene_.settings) env_.fog_color = env_.sky_horizon;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    // In the window, the letterbox bars are cleared too
    Vec2 cleared = direct_ && drawable_.x > 0 ? drawable_ : Vec2(frame_w_, frame_h_);
    glViewport(0, 0, static_cast<GLsizei>(cleared.x), static_cast<GLsizei>(cleared.y));
    // glClear obeys the scissor and the depth mask, so both are reset first; otherwise leftovers
    // from earlier drawing could shield parts of the old picture or depth.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Graphics calls made while the cameras draw, such as those of image effects, reach this
    // renderer; the previous backend is put back after the loop.
    GraphicsBackend* previous = graphics::backend();
    graphics::set_backend(this);
    Vec2 frame_size(static_cast<float>(frame_w_), static_cast<float>(frame_h_));
    for (Camera* cam : scene_.cameras) {
        Vec4 vp = viewport_pixels(*cam, frame_size);
        // A viewport less than a pixel wide or high is skipped and not counted as a camera.
        if (vp.z < 1 || vp.w < 1) continue;
        vp.x += origin_.x;
        vp.y += origin_.y;
        ++stats_.cameras;
        bool effects = device().supports_image_effects() && active_image_effects(*cam) > 0;
        if (!effects) {
            draw_camera(*cam, frame, vp);
            continue;
        }
        int w = static_cast<int>(vp.z), h = static_cast<int>(vp.w);
        // If the intermediate image cannot be made, the camera is drawn straight into the frame,
        // without its effects.
        if (!effect_source_.ensure(w, h, true)) {
            draw_camera(*cam, frame, vp);
            continue;
        }
        if (cam->clear_flags == Camera::DepthOnly || cam->clear_flags == Camera::Nothing) {
            // The camera draws over what is already there, so its image starts as the frame's
            glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, effect_source_.framebuffer);
            glBlitFramebuffer(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLint>(vp.x + vp.z),
                              static_cast<GLint>(vp.y + vp.w), 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        // The intermediate image is only as large as the viewport, so the camera draws at its
        // corner (0, 0); the viewport's place in the frame returns with the destination.
        draw_camera(*cam, effect_source_, Vec4(0, 0, w, h));
        RenderImage source{w, h, effect_source_.colour, effect_source_.framebuffer, Vec4(0, 0, w, h), 1};
        RenderImage destination{frame_w_, frame_h_, 0, frame.framebuffer, vp, 0};
        // Declared outside the lambda because the lambda returns references into it. The two
        // scratch images are sized only when an effect asks for one.
        RenderImage scratch[2];
        stats_.effects += active_image_effects(*cam);
        run_image_effects(*cam, source, destination, [&](int i) -> RenderImage& {
            scratch_[i].ensure(w, h, false);
            scratch[i] = RenderImage{w, h, scratch_[i].colour, scratch_[i].framebuffer, Vec4(0, 0, w, h), 2 + i};
            return scratch[i];
        });
    }
    graphics::set_backend(previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The pointer is valid only during this call, as the renderer does not own the world.
    world_ = nullptr;

    text_.end_frame();
    // Runs on frames 300, 600 and so on, which spreads the cost of going through the caches.
    if (++frame_index_ % 300 == 0) {
        meshes_.collect();
        textures_.collect();
    }
}

// Clears by the camera's flags, then draws world, particles and UI in that order, so the UI lies
// on top. The viewport is in target pixels, with the origin already added.
void GlesRenderer::draw_camera(Camera& cam, const gl::RenderTarget& target, Vec4 vp) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    auto x = static_cast<GLint>(vp.x), y = static_cast<GLint>(vp.y);
    auto w = static_cast<GLsizei>(vp.z), h = static_cast<GLsizei>(vp.w);
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so the scissor confines it; without it, a small inset camera
    // would wipe the whole frame.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    View view;
    view.view = cam.view_matrix();
    view.projection = cam.projection_matrix();
    view.view_projection = view.projection * view.view;
    view.eye = cam.transform().position();
    view.orthographic = cam.orthographic;
    view.pixels_high = vp.w;
    // Orthographic (UI-like) cameras see no fog
    view.fog = !cam.orthographic;
    view.sky = cam.clear_flags == Camera::Skybox && sky_;
    switch (cam.clear_flags) {
    case Camera::Skybox:
        // Only depth is cleared when a sky will be drawn, since it fills the pixels that opaque
        // geometry leaves open.
        glClear(GL_DEPTH_BUFFER_BIT);
        if (!sky_) {
            glClearColor(env_.sky_horizon.x, env_.sky_horizon.y, env_.sky_horizon.z, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        break;
    case Camera::SolidColor:
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    // Camera::Nothing ends up here and keeps both the colour and the depth of what was drawn
    // before.
    default: break;
    }
    glDisable(GL_SCISSOR_TEST);
    // draw_world() draws the sky itself, between water and blended surfaces, so a camera showing
    // no world needs the separate call.
    if (cam.draws_world) {
        draw_world(view);
        draw_particles(view);
    } else if (view.sky) {
        draw_sky(view);
    }
    if (cam.draws_ui) draw_ui(target, vp);
}

void GlesRenderer::draw_sky(const View& view) {
    // Drawn after opaque geometry at the far plane: pixels already covered fail the depth test before
    // the sky's shader runs, which matters on software renderers
    glEnable(GL_DEPTH_TEST);
    // Depth at the far plane equals the cleared value of 1, so a strict GL_LESS would reject the
    // sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_->id());
    sky_->set("u_inv_view_proj", glm::inverse(view.view_projection));
    sky_->set("u_camera_pos", view.eye);
    sky_->set("u_top", env_.sky_top);
    sky_->set("u_horizon", env_.sky_horizon);
    sky_->set("u_ground", env_.sky_ground);
    sky_->set("u_light_dir", env_.light_dir);
    sky_->set("u_light_color", env_.light_color);
    // The disc's edges as cosines, so the shader needs no arc cosine per pixel
    sky_->set("u_sun",
              env_.sun_size > 0 ? Vec2(std::cos(env_.sun_size * 0.8f), std::cos(env_.sun_size)) : Vec2(2.0f, 2.0f));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    glDepthMask(GL_TRUE);
}

// The program must be in use already. Uniform values stay with a program, so one upload per camera
// is enough: draw_world() raises camera_serial_, and a program with an older serial gets the
// values afresh.
void GlesRenderer::apply_frame_uniforms(gl::Program& p, const View& view) {
    int& serial = program_serial_[&p];
    if (serial == camera_serial_) return;
    serial = camera_serial_;
    p.set("u_view_proj", view.view_projection);
    p.set("u_camera_pos", view.eye);
    p.set("u_light_dir", env_.light_dir);
    p.set("u_light_color", env_.light_color);
    p.set("u_ambient", env_.ambient);
    p.set("u_sky_color", env_.sky_horizon);
    p.set("u_fog_color", env_.fog_color);
    p.set("u_fog", view.fog ? env_.fog : Vec2(0, 0));
    p.set("u_time", clock().time());
}

// Puts the main texture on unit 0 and the others on the units after it; `unit` returns the next
// free one. The program must be in use, and a null material means the default one.
void GlesRenderer::apply_material(gl::Program& p, const Material* m, int& unit) {
    if (!m) m = &default_material();
    p.set("_Color", rgba(m->color));
    p.set("_MainTex_transform", Vec4(m->main_texture_scale, m->main_texture_offset));
    GLuint main = m->main_texture ? textures_.get(m->main_texture) : 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, main ? main : white_texture());
    p.set("_MainTex", 0);
    unit = 1;
    for (const auto& [name, v] : m->floats())
        p.set(name, v);
    for (const auto& [name, c] : m->colors())
        p.set(name, rgba(c));
    for (const auto& slot : m->textures()) {
        GLint loc = p.location(slot.property);
        // Slots the program does not sample take up no unit. Units 1 to 7 are handed out, so an
        // eighth extra texture is left out.
        if (loc < 0 || unit > 7) continue;
        GLuint id = slot.texture ? textures_.get(slot.texture) : 0;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, id ? id : white_texture());
        p.set(loc, unit);
        p.set(slot.property + "_transform", Vec4(slot.scale, slot.offset));
        ++unit;
    }
    glActiveTexture(GL_TEXTURE0);
}

// Sorts visible meshes and batches into an opaque and a blended list, then draws opaque, water,
// sky and blended in turn. Each stage relies on the depth written by the ones before it.
void GlesRenderer::draw_world(const View& view) {
    // Marks the frame uniforms of each program as out of date, since this camera has other
    // matrices.
    ++camera_serial_;
    // Ranks rather than addresses keep the order of equal-depth faces, and so the picture, the same from
    // run to run: programs in the order they were built, materials in the order meshes first use them
    material_rank_.clear();
    opaque_.clear();
    blended_.clear();
    // Falls back on Standard when the material is null, its shader is unknown or failed, or the
    // program is a fullscreen one. Without a valid main texture, the untextured twin is taken if
    // there is one.
    auto program_for = [&](const Material* m) {
        gl::Program* p = standard_;
        if (m && Shader::find(m->shader_name())) {
            if (gl::Program* found = program(m->shader_name()); found && !fullscreen_program(*found)) p = found;
        }
        bool textured = m && m->main_texture && m->main_texture->valid();
        if (!textured) {
            if (auto it = untextured_.find(p); it != untextured_.end()) p = it->second;
        }
        return p;
    };
    auto rank_of = [&](const Material* m) {
        // A material seen for the first time gets the current size of the map as its rank: 0, then
        // 1, then 2. One seen before keeps its rank, because try_emplace leaves existing entries
        // alone.
        return material_rank_.try_emplace(m, static_cast<int>(material_rank_.size())).first->second;
    };
    // Half the viewport's height in pixels per unit of size at unit depth
    float pixel_scale = view.projection[1][1] * view.pixels_high * 0.5f;
    for (const MeshDraw& d : scene_.meshes) {
        // Batched meshes are drawn through their batch below and would otherwise appear twice.
        if (d.batched) continue;
        if (d.radius < view.min_radius) continue;
        if (!sphere_visible(view.view_projection, d.centre, d.radius)) {
            ++stats_.meshes_culled;
            continue;
        }
        // Far away and smaller than a pixel: its vertices would cost more than the dot it makes
        float depth = view.orthographic ? 1.0f : (view.view * Vec4(d.centre, 1.0f)).z;
        // With 1080 pixels and a projection factor of 1.73, pixel_scale is about 935: a radius of
        // 0.01 at depth 20 covers 0.47 pixels and is dropped, while 0.02 covers 0.94 and stays.
        // Testing depth > radius first keeps spheres around or behind the eye out of the division.
        if (depth > d.radius && d.radius * pixel_scale / depth < 0.75f) {
            ++stats_.meshes_culled;
            continue;
        }
        // One material serves the whole mesh: the first that is not null, or none at all.
        const Material* m = nullptr;
        for (const auto& mat : d.renderer->shared_materials()) {
            if (mat) {
                m = mat.get();
                break;
            }
        }
        gl::Program* p = program_for(m);
        DrawItem item{&d, nullptr, 0, p, m, glm::length(d.centre - view.eye), d.order, program_rank_[p], rank_of(m)};
        if (m && m->transparent()) {
            blended_.push_back(item);
        } else {
            opaque_.push_back(item);
        }
    }
    for (const StaticBatcher::Batch* b : batches_) {
        if (!sphere_visible(view.view_projection, b->centre, b->radius)) {
            ++stats_.meshes_culled;
            continue;
        }
        // Members come largest first: leave out the tail a single mesh would have been left out for, judged
        // from the batch's nearest point so nothing on screen is lost
        float nearest = view.orthographic ? 1.0f : (view.view * Vec4(b->centre, 1.0f)).z - b->radius;
        float smallest = view.min_radius;
        // At a nearest depth of 100 and a pixel_scale of 935, members with a radius below about
        // 0.08 are left out. With the eye inside the batch's sphere, nearest is not positive and
        // only min_radius applies.
        if (!view.orthographic && nearest > 0) smallest = std::max(smallest, 0.75f * nearest / pixel_scale);
        uint32_t count = b->indices_at_least(smallest);
        if (count == 0) continue;
        const Material* m = b->material.get();
        gl::Program* p = program_for(m);
        opaque_.push_back(DrawItem{nullptr, b, static_cast<GLsizei>(count), p, m, glm::length(b->centre - view.eye),
                                   b->order, program_rank_[p], rank_of(m)});
    }
    // Nearest first within a program: what is hidden behind drawn surfaces then fails the depth test before its
    // pixels are shaded, which is most of a software renderer's work
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.program_rank != b.program_rank) return a.program_rank < b.program_rank;
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.material_rank != b.material_rank) return a.material_rank < b.material_rank;
        return a.order < b.order;
    });
    // Farthest first, because blending needs what lies behind to be in place already. Programs and
    // materials are not grouped here, as that would break the depth order.
    std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise in our left-handed world, which the left-handed projection shows clockwise
    GLenum front = GL_CW;
    glFrontFace(front);

    static const Mat4 identity(1.0f);
    static const glm::mat3 identity3(1.0f);
    // Draws a list in its given order and changes program, material and winding only when they
    // differ from the previous item's, which is why the opaque list is sorted by program.
    auto run = [&](const std::vector<DrawItem>& items) {
        gl::Program* current = nullptr;
        const Material* current_material = nullptr;
        bool material_set = false;
        for (const DrawItem& it : items) {
            const gl::GpuMesh* gpu = meshes_.get(it.batch ? it.batch->mesh : it.draw->mesh);
            if (!gpu) continue;
            if (it.program != current) {
                current = it.program;
                glUseProgram(current->id());
                apply_frame_uniforms(*current, view);
                material_set = false;
            }
            // The flag is needed beside the pointer: a null material is valid and would equal the
            // initial null. A new program also clears it, since material uniforms belong to the
            // program.
            if (!material_set || it.material != current_material) {
                int unit = 0;
                apply_material(*current, it.material, unit);
                current_material = it.material;
                material_set = true;
            }
            GLenum want = GL_CW;
            if (it.batch) {
                // World-space vertices, windings already turned where a member was mirrored
                current->set("u_model", identity);
                current->set("u_normal_matrix", identity3);
            } else {
                const Mat4& model = it.draw->model;
                glm::mat3 m3(model);
                current->set("u_model", model);
                // The inverse transpose keeps normals perpendicular to surfaces under uneven
                // scaling, where the model matrix itself would tilt them.
                current->set("u_normal_matrix", glm::inverseTranspose(m3));
                // A mirrored object turns its winding around
                if (glm::determinant(m3) < 0) want = GL_CCW;
            }
            if (want != front) {
                front = want;
                glFrontFace(front);
            }
            glBindVertexArray(gpu->vao);
            // Indices come from the element buffer recorded in the array object, so the null
            // pointer means offset 0. For a batch, the count may stop short of its small members.
            glDrawElements(GL_TRIANGLES, it.batch ? it.count : gpu->index_count, GL_UNSIGNED_INT, nullptr);
            ++stats_.draw_calls;
            if (it.batch) {
                ++stats_.batches_drawn;
            } else {
                ++stats_.meshes_drawn;
            }
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    run(opaque_);
    // `front` mirrors the GL state, so both change together; the last opaque item may have been a
    // mirrored one.
    if (front != GL_CW) {
        front = GL_CW;
        glFrontFace(front);
    }
    // Water writes depth, so drawing it before the sky spares the sky's shader the pixels that
    // water covers.
    if (view.water) draw_water(view);
    if (view.sky) draw_sky(view);
    // Water and sky switch culling and blending off, so the state for the blended list is set up
    // again.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against depth but write none, so one cannot cut out
    // another drawn after it.
    glDepthMask(GL_FALSE);
    run(blended_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    // The element buffer binding is part of the array object, so leaving one bound would let a
    // later index buffer bind alter that mesh.
    glBindVertexArray(0);
}

const MeshTiles* GlesRenderer::water_tiles(const std::shared_ptr<const MeshData>& grid) {
    if (!grid) return nullptr;
    auto it = water_tiles_.find(grid.get());
    // The map is keyed by address, which a new grid may reuse after the old one is freed; locking
    // the weak reference confirms it is the same grid.
    if (it != water_tiles_.end() && it->second.source.lock() == grid) return &it->second.tiles;
    // Tiles of about 16 grid cells a side: fine enough to leave most of a wide sea out of a view, coarse
    // enough to keep the draws few
    int cells = static_cast<int>(std::sqrt(static_cast<double>(grid->indices.size() / 6)));
    // Six indices make a cell, so 98304 indices are 16384 cells, 128 a side, and 8 tiles a side.
    // Grids under 32 cells a side stay one tile, and 32 tiles is the upper limit.
    WaterTiles entry{grid, tile_mesh(*grid, std::clamp(cells / 16, 1, 32))};
    // Keeps the cache small when grids keep changing. Clearing also ends the life of tiles
    // returned earlier, so callers must not hold on to the pointer.
    if (water_tiles_.size() > 8) water_tiles_.clear();
    return &water_tiles_.insert_or_assign(grid.get(), std::move(entry)).first->second.tiles;
}

// Culls each surface tile by tile. It uses the camera serial raised by draw_world(), so it has to
// be called from there.
void GlesRenderer::draw_water(const View& view) {
    if (!water_ || scene_.waters.empty()) return;
    glUseProgram(water_->id());
    apply_frame_uniforms(*water_, view);
    glEnable(GL_DEPTH_TEST);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With culling off, the surface can be seen from below as well as from above.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    float time = clock().time();
    for (WaterSurface* w : scene_.waters) {
        // Opaque water skips reading back what is below it
        if (w->opacity < 0.999f) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        const MeshTiles* tiles = water_tiles(w->grid());
        if (!tiles) continue;
        const Mat4& model = w->transform().local_to_world();
        Vec3 s = w->transform().lossy_scale();
        // The largest axis scale keeps the bounding sphere big enough under uneven scaling: a
        // radius of 10 scaled by (1, 1, 3) becomes 30.
        float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        // The waves lift the surface by up to `wave_height` (the three waves' amplitudes add up to one)
        float lift = std::abs(w->wave_height) * scale + 0.01f;
        const gl::GpuMesh* gpu = meshes_.get(tiles->mesh);
        if (!gpu) continue;
        // Uniforms are set at the first draw, so a surface with no visible tile costs only the
        // culling tests.
        bool uniforms_set = false;
        // Visible tiles next to each other in the index order draw together
        uint32_t run_first = 0, run_count = 0;
        auto flush = [&] {
            if (run_count == 0) return;
            if (!uniforms_set) {
                water_->set("u_model", model);
                water_->set("u_wave", Vec4(w->wave_height, w->wave_length, w->wave_speed, time));
                water_->set("u_deep", rgba(w->deep_color));
                water_->set("u_shallow", rgba(w->shallow_color));
                water_->set("u_opacity", std::clamp(w->opacity, 0.0f, 1.0f));
                water_->set("u_dry", w->dry_area);
                glBindVertexArray(gpu->vao);
                uniforms_set = true;
            }
            // The last argument is a byte offset into the index buffer: a run starting at index
            // 1800 begins at byte 7200.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run_count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(run_first) * sizeof(uint32_t)));
            ++stats_.draw_calls;
            run_count = 0;
        };
        for (const MeshTiles::Tile& tile : tiles->tiles) {
            Vec3 centre = Vec3(model * Vec4(tile.centre, 1.0f));
            if (!sphere_visible(view.view_projection, centre, tile.radius * scale + lift)) {
                ++stats_.water_tiles_culled;
                continue;
            }
            // Tiles at indices 0 and 600 with 600 each join into one draw of 1200. If the tile at
            // 1200 is culled, the one at 1800 does not follow on, so the first run is drawn and a
            // new one starts.
            if (run_count > 0 && run_first + run_count != tile.first) flush();
            if (run_count == 0) run_first = tile.first;
            run_count += tile.count;
        }
        // The last run has no following tile to trigger its draw.
        flush();
    }
    glDisable(GL_BLEND);
}

// Draws source over the destination's viewport with the material's fullscreen program, or with a
// plain copy if it has none. The two images must differ, because reading a texture while drawing
// into it is undefined in GL.
void GlesRenderer::blit(const RenderImage& source, RenderImage& destination, const Material* material) {
    gl::Program* p = copy_;
    if (material && Shader::find(material->shader_name())) {
        if (gl::Program* found = program(material->shader_name()); found && fullscreen_program(*found)) p = found;
    }
    if (!p) return;
    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    glViewport(static_cast<GLint>(destination.viewport.x), static_cast<GLint>(destination.viewport.y),
               static_cast<GLsizei>(destination.viewport.z), static_cast<GLsizei>(destination.viewport.w));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(p->id());
    // Unit 0 is kept for the source image, so the material's own textures start at 1.
    int unit = 1;
    if (material && p != copy_) {
        for (const auto& [name, v] : material->floats())
            p->set(name, v);
        for (const auto& [name, c] : material->colors())
            p->set(name, rgba(c));
        for (const auto& slot : material->textures()) {
            GLint loc = p->location(slot.property);
            if (loc < 0 || unit > 7) continue;
            GLuint id = slot.texture ? textures_.get(slot.texture) : 0;
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, id ? id : white_texture());
            p->set(loc, unit);
            ++unit;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    p->set("_MainTex", 0);
    p->set("u_target", Vec2(destination.viewport.z, destination.viewport.w));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.draw_calls;
    // Depth writes go back on because the mask would also block a later depth clear.
    glDepthMask(GL_TRUE);
}

// Fits the frame into the window at its own aspect ratio and leaves black bars over the rest.
void GlesRenderer::present(int window_w, int window_h) {
    // Drawn in place already
    if (direct_ || !frame_.framebuffer) return;
    Vec4 r = fit_rect(Vec2(window_w, window_h), static_cast<float>(frame_w_) / static_cast<float>(frame_h_));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scissor would cut off both the clear and the blit that follows.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, window_w, window_h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal size the pixels are copied one to one; linear filtering is used only when the
    // picture is really scaled.
    bool same = static_cast<int>(r.z) == frame_w_ && static_cast<int>(r.w) == frame_h_;
    glBlitFramebuffer(0, 0, frame_w_, frame_h_, static_cast<GLint>(r.x), static_cast<GLint>(r.y),
                      static_cast<GLint>(r.x + r.z), static_cast<GLint>(r.y + r.w), GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlesRenderer::finish() {
    glFinish();
}

// Returns false, leaving the outputs untouched, if no frame image exists yet. In direct mode it
// reads the window itself, so call it before the buffers are swapped, after which the content may
// be gone.
bool GlesRenderer::read_frame(std::vector<uint8_t>& rgba_out, int& width, int& height) {
    if (!direct_ && !frame_.framebuffer) return false;
    width = frame_w_;
    height = frame_h_;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_target().framebuffer);
    // Rows are packed without padding, matching the width * 4 bytes per row that the copy below
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<GLint>(origin_.x), static_cast<GLint>(origin_.y), width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    size_t row = static_cast<size_t>(width) * 4;
    rgba_out.resize(raw.size());
    // GL returns the bottom row first, while the output starts at the top: with a height of 1080,
    // output row 0 comes from raw row 1079.
    for (int y = 0; y < height; ++y) {
        std::copy_n(raw.data() + row * static_cast<size_t>(height - 1 - y), row,
                    rgba_out.data() + row * static_cast<size_t>(y));
    }
    // The frame is opaque wherever it was drawn; keep the file opaque too
    for (size_t i = 3; i < rgba_out.size(); i += 4)
        rgba_out[i] = 255;
    return true;
}

} // namespace th
