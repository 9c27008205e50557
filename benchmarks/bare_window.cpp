// The floor the game's start-up is measured against: a bare SDL2 window with an OpenGL context
// that clears and presents frames for the given number of seconds, and nothing else.
//   bare_window WIDTH HEIGHT SECONDS
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>

int main(int i_argc, char** i_argv)
{
    if (i_argc != 4)
    {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    const int width = std::atoi(i_argv[1]);
    const int height = std::atoi(i_argv[2]);
    const Uint32 milliseconds = static_cast<Uint32>(std::atof(i_argv[3]) * 1000.0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(
        "bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        std::fprintf(stderr, "window or context: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    const Uint32 start = SDL_GetTicks();
    bool running = true;
    while (running && SDL_GetTicks() - start < milliseconds)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            running = running && event.type != SDL_QUIT;
        }
        glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
