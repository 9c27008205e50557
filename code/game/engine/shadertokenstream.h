// A structural check of a compiled shader's token stream. Direct3D's
// shader creation and D3DXGetShaderConstantTable take the tokens without
// their length and walk them until the end token, so a damaged file (a
// comment or instruction length that runs past its end) would make them read
// past the bytes that were loaded. The engine checks the walk first.
#ifndef ENGINE_SHADERTOKENSTREAM_H
#define ENGINE_SHADERTOKENSTREAM_H

#include <cstddef>

namespace Graphics
{
// True when i_bytes starts with a vertex or pixel shader version token and
// the walk over its instructions and comments meets an end token (0x0000FFFF)
// within i_byteCount bytes. The count must be a whole number of tokens.
bool IsWholeShaderTokenStream(const void* i_bytes, std::size_t i_byteCount);
}

#endif
