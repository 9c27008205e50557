// Makes the kind of GL context the device makes (an ES 3.0 one when BRAX_GL_CONTEXT=es, else a
// desktop one) on a hidden SDL window and prints "version | renderer", then with --extensions
// the context's extensions, one a line. The driver matrix checks with it that Mesa took the
// emulation it was given: an override Mesa ignores would test the normal driver twice.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool WantsEs()
{
    const char* choice = std::getenv("BRAX_GL_CONTEXT");
    return choice != nullptr && std::strcmp(choice, "es") == 0;
}
}

int main(int argc, char** argv)
{
    const bool listExtensions = argc > 1 && std::strcmp(argv[1], "--extensions") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "gl_probe: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (WantsEs())
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    else
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }
    SDL_Window* window = SDL_CreateWindow("gl_probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        std::fprintf(stderr, "gl_probe: no context: %s\n", SDL_GetError());
        return 1;
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    using GetStringi = const GLubyte*(APIENTRY*)(GLenum, GLuint);
    using GetIntegerv = void(APIENTRY*)(GLenum, GLint*);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto getStringi = reinterpret_cast<GetStringi>(SDL_GL_GetProcAddress("glGetStringi"));
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    std::printf("%s | %s\n", reinterpret_cast<const char*>(getString(GL_VERSION)),
        reinterpret_cast<const char*>(getString(GL_RENDERER)));
    if (listExtensions && getStringi != nullptr)
    {
        GLint count = 0;
        getIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
        {
            std::printf("%s\n", reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
