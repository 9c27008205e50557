#include "d3d9/gl_profile.h"

#include "d3d9/diagnostics.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

namespace PortD3D9
{
std::vector<GlProfile> ChooseGlProfiles(const char* i_setting)
{
    if (i_setting != nullptr && std::strcmp(i_setting, "desktop") == 0)
    {
        return {GlProfile::Desktop};
    }
    if (i_setting != nullptr && std::strcmp(i_setting, "es") == 0)
    {
        return {GlProfile::Es};
    }
    static bool s_reported = false;
    if (i_setting != nullptr && *i_setting != '\0' && !s_reported)
    {
        s_reported = true;
        Diagnostics::Report("CreateDevice", std::string(kGlContextVariable) + "=" + i_setting,
            "not \"desktop\" or \"es\": desktop GL is tried first, then OpenGL ES");
    }
    return {GlProfile::Desktop, GlProfile::Es};
}

void SetGlProfileAttributes(GlProfile i_profile)
{
    if (i_profile == GlProfile::Es)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        return;
    }
    // A compatibility context: MojoShader's glsl120 and the fixed alpha test.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

const char* NameOf(GlProfile i_profile)
{
    return i_profile == GlProfile::Es ? "OpenGL ES 3.0" : "desktop OpenGL";
}
}
