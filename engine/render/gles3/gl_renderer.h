#pragma once
// The OpenGL ES 3.0 renderer. Needs a current GLES 3 context (the desktop platform makes one). Each frame it
// draws into its own frame image: every enabled camera by depth, with its viewport, clear flags and field of
// view; the sky; lit meshes with their materials; water; particles; then the UI of cameras that draw it.
// Cameras with image effects draw into a separate image that the effects redraw into the frame. The frame
// image is then copied to the window (letterboxed) or read back for screenshots.
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/frame_renderer.h"
#include "engine/render/gles3/gl_program.h"
#include "engine/render/gles3/gpu_cache.h"
#include "engine/render/gles3/text_cache.h"
#include "engine/render/gles3/ui_batch.h"
#include "engine/render/mesh_tiles.h"
#include "engine/render/static_batch.h"
#include "engine/render/ui_frame.h"

namespace th {

class Material;

class GlesRenderer : public FrameRenderer, public GraphicsBackend {
public:
    GlesRenderer();
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Compiles every declared shader and opens the UI font. A shader that cannot be read or built is logged
    // naming its file; when the content folder is not the installed one, the installed source stands in,
    // otherwise the shader becomes unavailable. False only when the basic shaders cannot be built.
    bool init(std::string& error);
    // Pixels of the frame image; the logical screen (th::screen_size()) maps onto it
    void set_frame_size(int width, int height);
    // Direct: the frame is drawn straight into the window's framebuffer at `origin` (the letterbox offset),
    // saving a full-screen copy per frame; read it back before the buffers are swapped. Otherwise the frame
    // is drawn into an image of its own (screenshots, tests, effects on real drivers).
    void set_direct(bool direct, Vec2 origin = Vec2(0), Vec2 drawable = Vec2(0));
    bool direct() const { return direct_; }
    int frame_width() const { return frame_w_; }
    int frame_height() const { return frame_h_; }

    void render(World& world) override;
    void blit(const RenderImage& source, RenderImage& destination, const Material* material) override;

    // Copies the frame into the default framebuffer of a `window_w` x `window_h` drawable, centred with
    // black bars where the aspect differs
    void present(int window_w, int window_h);
    // Waits until the GPU has finished every command so far (timing; software renderers otherwise report
    // frames they have not drawn)
    void finish();
    // The last frame as RGBA rows, top row first
    bool read_frame(std::vector<uint8_t>& rgba, int& width, int& height);

    // Meshes that stay put are merged into batches (static_batch.h); on by default
    void set_static_batching(bool on);
    bool static_batching() const { return batching_; }
    const StaticBatcher& batcher() const { return batcher_; }

    struct Stats {
        int cameras = 0;
        int meshes_drawn = 0; // one by one
        int meshes_culled = 0;
        int batches_drawn = 0;
        int water_tiles_culled = 0;
        int draw_calls = 0;
        int ui_triangles = 0;
        int effects = 0;
    };
    const Stats& stats() const { return stats_; }
    const std::vector<std::string>& shader_errors() const { return shader_errors_; }

    gl::TextureCache& textures() { return textures_; }
    gl::MeshCache& meshes() { return meshes_; }
    gl::TextCache& text() { return text_; }
    GLuint white_texture();
    GLuint atlas_texture();
    gl::Program* program(const std::string& shader_name);

    // Where a pass looks from (a camera, or the minimap's top-down view)
    struct View {
        Mat4 view{1.0f};
        Mat4 projection{1.0f};
        Mat4 view_projection{1.0f};
        Vec3 eye{0};
        bool orthographic = false;
        bool fog = true;
        bool sky = false; // the sky fills what geometry leaves
        bool water = true;
        float min_radius = 0.0f;    // smaller meshes are skipped (world units)
        float pixels_high = 720.0f; // viewport height, for the size of things on screen
    };

private:
    void draw_camera(Camera& camera, const gl::RenderTarget& target, Vec4 viewport);
    void draw_sky(const View& view);
    void draw_world(const View& view);
    void draw_water(const View& view);
    // The water grid cut into tiles (made once per grid)
    const MeshTiles* water_tiles(const std::shared_ptr<const MeshData>& grid);
    void draw_particles(const View& view);
    // Batches and draws the frame's UI draw list
    void draw_ui(const gl::RenderTarget& target, Vec4 viewport);
    // Draws the world from above into the image of the draw list's map view `index` (every few frames)
    void render_map_view(const UiMapView& view, size_t index);
    void draw_ui_text(const UiTextRun& run, const Color& colour);
    void apply_frame_uniforms(gl::Program& p, const View& view);
    void apply_material(gl::Program& p, const Material* m, int& next_unit);
    bool fullscreen_program(gl::Program& p);

    const gl::RenderTarget& frame_target();

    bool ready_ = false;
    bool direct_ = false;
    Vec2 origin_{0, 0};
    Vec2 drawable_{0, 0};
    gl::RenderTarget window_; // stands for the window's framebuffer (never allocated)
    int frame_w_ = 1280;
    int frame_h_ = 720;
    gl::RenderTarget frame_;
    gl::RenderTarget effect_source_;
    gl::RenderTarget scratch_[2];
    gl::MeshCache meshes_;
    gl::TextureCache textures_;
    gl::TextCache text_;
    gl::UiBatch ui_;
    GLuint empty_vao_ = 0;
    GLuint particle_vao_ = 0;
    GLuint particle_vbo_ = 0;
    // Programs by shader name; several names may share one program
    std::map<std::string, gl::Program*> by_name_;
    std::vector<std::unique_ptr<gl::Program>> programs_;
    std::map<gl::Program*, bool> fullscreen_;
    std::unordered_map<const gl::Program*, gl::Program*> untextured_; // standard programs' texture-less variants
    std::unordered_map<const gl::Program*, int> program_rank_;        // build order
    std::unordered_map<const Material*, int> material_rank_;          // this pass's first use
    gl::Program* standard_ = nullptr;
    gl::Program* sky_ = nullptr;
    gl::Program* water_ = nullptr;
    gl::Program* ui_program_ = nullptr;
    gl::Program* copy_ = nullptr;
    gl::Program* particles_ = nullptr;
    std::vector<std::string> shader_errors_;
    // One draw of a pass: a mesh, or a batch up to `count` indices
    struct DrawItem {
        const MeshDraw* draw;
        const StaticBatcher::Batch* batch;
        GLsizei count;
        gl::Program* program;
        const Material* material;
        float distance;
        uint64_t order;
        int program_rank;
        int material_rank;
    };
    std::vector<DrawItem> opaque_, blended_;
    struct WaterTiles {
        std::weak_ptr<const MeshData> source;
        MeshTiles tiles;
    };
    std::unordered_map<const MeshData*, WaterTiles> water_tiles_;
    FrameScene scene_;
    bool batching_ = true;
    StaticBatcher batcher_;
    std::vector<const StaticBatcher::Batch*> batches_; // this frame's
    World* world_ = nullptr;
    UiFrame ui_frame_;
    std::vector<GLuint> ui_images_; // this frame's textures of ui_frame_'s images
    struct MapView {
        gl::RenderTarget target;
        int age = 1000; // frames since drawn
    };
    std::vector<MapView> map_views_;
    // The UI atlas is drawn on another thread while the window and the scene get ready
    std::future<void> atlas_ready_;
    std::vector<float> particle_data_;
    Stats stats_;
    int frame_index_ = 0;
    // Per-camera light and air, filled from the scene before a camera draws
    struct Environment {
        Vec3 light_dir{0.3f, -0.8f, 0.5f};
        Vec3 light_color{1, 1, 1};
        Vec3 ambient{0.4f, 0.45f, 0.5f};
        Vec3 sky_top{0.23f, 0.47f, 0.82f};
        Vec3 sky_horizon{0.72f, 0.84f, 0.95f};
        Vec3 sky_ground{0.42f, 0.47f, 0.52f};
        float sun_size = 0.04f;
        Vec3 fog_color{0.72f, 0.82f, 0.92f};
        Vec2 fog{60.0f, 450.0f};
    } env_;
    int camera_serial_ = 0;
    std::map<gl::Program*, int> program_serial_;
};

} // namespace th
