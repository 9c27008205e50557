// Builds DDS textures from Lua parameter files.
//
// A parameter file returns one table whose "kind" picks the generator:
//   "bricks", "brickNormals" (size, rows, bricksPerRow, mortarWidth, brick,
//       mortar, variation, seed, active, glow; normals also take strength)
//   "cloth", "clothNormals" (size, threadWidth, color, seed; strength)
//   "logo" (width, height, cornerRadius, borderWidth, panelTop, panelBottom,
//       border, outline, lines = { { text, scale, top, colorTop, colorBottom } },
//       glyphs = { A = { "01110", ... }, ... })
// Colours are lists of 3 or 4 numbers from 0 to 255. Missing fields keep
// their defaults.
#ifndef TEXTURE_BUILDER_H
#define TEXTURE_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace TextureBuild
{
// Parameter file -> DDS bytes (A8R8G8B8 with the full mip chain).
bool BuildTexture(const std::string& i_sourcePath, std::vector<std::uint8_t>* o_dds, std::string* o_error);

// Parameter file -> .dds file; on any failure no output file is written.
bool BuildTextureFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error);
}

#endif
