#pragma once
// Assets by name. Every file the drawing code reads (shaders, materials, textures, models) goes through
// read_file, so a phone build only has to swap this one layer for its packaged assets.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace th::resources {

// The content folder (default: the installed one, the source tree's content folder)
void set_content_dir(std::string dir);
const std::string& content_dir();
std::string path(const std::string& relative);
bool read_file(const std::string& relative, std::string& out);

// The content folder this build comes with. When the game runs on another folder, a model, shader or shader
// list that the other folder lacks or cannot use is taken from here instead, after an error naming the file.
const std::string& installed_content_dir();
// Reads `relative` from the installed folder; false when the content folder is the installed one
bool read_installed_file(const std::string& relative, std::string& out);

// A texture by name: a generated one ("ClayShader", "white", "ui/atlas", ...) or textures/NAME.png.
// Shared: every call with one name answers the same object. Null (with a debug line) when there is none.
TextureRef load_texture(const std::string& name);
using TextureGenerator = std::function<TextureRef()>;
void add_texture_generator(const std::string& name, TextureGenerator generator);

// A shared material from materials.json; null when the name is unknown
MaterialRef find_material(const std::string& name);
std::vector<std::string> material_names();
// Adds or replaces a shared material (tests, generated content)
void add_material(const std::string& name, MaterialRef material);

// Forgets loaded textures, materials, shaders and models; the next lookups read the content folder again
void clear();

} // namespace th::resources
