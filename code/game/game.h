// The one level the game plays: a player on a floor of 21 tiles, the camera,
// the light, the logo and the music; the per-frame rules; and the shutdown.
#ifndef GAME_GAME_H
#define GAME_GAME_H

namespace Game
{
// Builds the level, registers it with the graphics context and the collision
// module, loads it and starts the music. Returns what PlaySoundA returned.
bool Initialize();
// One game step: debug toggle and line, every actor's controller, the camera
// following the player, the light, and the tile rules. Writes true through
// o_quit when the player reaches the "endLevel" tile; never writes false.
void Update(bool* o_quit);
// Empties the level's lists and deletes the camera, the light and the
// controllers.
void ShutDown();
}

#endif
