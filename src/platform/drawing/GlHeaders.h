#pragma once
// Layer-internal: SDL and the GL 2.1 entry points with their prototypes.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL.h>
#include <SDL_opengl.h>
