// Managed textures of the same bytes share one GL texture: a file that every
// tile loads for itself is uploaded, and held by the driver, once. The shared
// contents keep one CPU copy of their levels, to match new textures against
// and to give a texture its own copy when it is next locked.
#ifndef PORT_D3D9_TEXTURE_CONTENTS_H
#define PORT_D3D9_TEXTURE_CONTENTS_H

#include <d3d9.h>

#include "d3d9/gl_api.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace PortD3D9
{
class Device;

typedef std::vector<std::vector<BYTE>> TextureLevels;

// What a texture is made of besides its level bytes.
struct TextureShape
{
    D3DFORMAT format;
    UINT width;
    UINT height;
    bool isDecoded;  // DXT levels given to GL as decoded pixels: a GL texture of another kind
};

class TextureContents
{
public:
    ~TextureContents();
    TextureContents(const TextureContents&) = delete;
    TextureContents& operator=(const TextureContents&) = delete;

    GLuint GetName() const { return m_name; }
    const std::vector<BYTE>& GetLevelBytes(UINT i_level) const { return m_levels[i_level]; }
    // For the last texture using them: moves the levels out and hands over
    // the GL texture, which the caller deletes from then on.
    GLuint GiveUp(TextureLevels* o_levels);

private:
    friend class TextureContentsCache;
    TextureContents(Device* i_pDevice, const TextureShape& i_shape, uint64_t i_hash);
    bool Holds(const TextureShape& i_shape, const TextureLevels& i_levels) const;

    Device* m_pDevice;
    TextureShape m_shape;
    uint64_t m_hash;
    TextureLevels m_levels;
    GLuint m_name = 0;
};

// The device's shared contents, found by a hash of their bytes.
class TextureContentsCache
{
public:
    // The contents holding exactly these levels: the caller's copy can go.
    // When none do yet, the levels move into new contents with a new GL
    // texture, and o_isNew tells the caller to upload them. Throws
    // std::bad_alloc, and then leaves io_levels as they were.
    std::shared_ptr<TextureContents> Share(
        Device* i_pDevice, const TextureShape& i_shape, TextureLevels* io_levels, bool* o_isNew);
    // The contents some texture still uses.
    size_t GetCount() const { return m_contents.size(); }

private:
    friend class TextureContents;
    // Drops the entries of contents with this hash that are gone.
    void Forget(uint64_t i_hash);

    std::unordered_multimap<uint64_t, std::weak_ptr<TextureContents>> m_contents;
};
}

#endif
