#pragma once
// The one place that includes the GL headers (OpenGL ES 3.0, linked directly against Mesa's libGLESv2).
#include <GLES3/gl3.h>
