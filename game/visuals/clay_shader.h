#pragma once
// The clay look: a full-screen image effect on a camera. After the camera has drawn, its image is redrawn
// through a material made from the shader "ClayShader/Clay", fed a running time, a distortion amount, a dot
// size, a background cell of the "ClayShader" atlas and an inversion switch. Without the shader the image
// passes through unchanged.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace th {

template <class T> class TypeInfo;
class Material;
class Shader;
struct RenderImage;

class Clay_Shader : public Behaviour {
public:
    float Background = 0.0f;      // background cell 0..8, rounded every frame
    static float ChangeDotSize;   // published dot size: every clay effect copies it each frame
    static float ChangeThreshold; // published distortion: likewise
    float DotSize = 1.0f;
    float Inverse = 0.0f; // inversion switch, rounded every frame
    std::unique_ptr<Material> SCMaterial;
    const Shader* SCShader = nullptr;
    TextureRef Texture2;
    float Threshold = 0.0f;
    float TimeX = 1.0f; // seconds, wrapping to 0 past 100

    Clay_Shader();
    ~Clay_Shader() override;

    void awake() override;
    void on_enable() override;
    void update() override;
    void on_disable() override;
    // The camera's image hook: draws `source` into `destination`
    void OnRenderImage(const RenderImage& source, RenderImage& destination);

    // The atlas cell of a background number: the lower-left corner of the cell, in texture fractions
    static Vec2 background_cell(float background);

    static void describe(TypeInfo<Clay_Shader>& t);
};

} // namespace th
