// Which kind of GL context the device makes: desktop OpenGL (a compatibility
// context) or OpenGL ES 3.0. BRAX_GL_CONTEXT chooses: "desktop" or "es" for
// that kind alone; unset, the device tries desktop GL first and ES after it.
#ifndef PORT_D3D9_GL_PROFILE_H
#define PORT_D3D9_GL_PROFILE_H

#include <vector>

namespace PortD3D9
{
enum class GlProfile
{
    Desktop,
    Es,
};

constexpr const char* kGlContextVariable = "BRAX_GL_CONTEXT";

// The kinds to try, in order, for the variable's value (null when unset).
// A value other than "desktop" and "es" counts as unset, and says so once.
std::vector<GlProfile> ChooseGlProfiles(const char* i_setting);
// SDL's context attributes for the kind, set before the window and the
// context are made.
void SetGlProfileAttributes(GlProfile i_profile);
const char* NameOf(GlProfile i_profile);
}

#endif
