// Managed textures of the same bytes share one GL texture: a file that every
// tile loads for itself is uploaded, and held by the driver, once. The shared
// contents keep one CPU copy of their levels, to match new textures against
// and to give a texture its own copy when it is next locked, until a frame is
// presented: loading is then over, and contents whose bytes GL gives back
// exactly drop the copy and read their levels back from GL when asked.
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
    // Only while the contents keep their copy: new contents always do.
    const std::vector<BYTE>& GetLevelBytes(UINT i_level) const { return m_levels[i_level]; }
    // A copy of every level, from the kept copy or read back from GL. Needs
    // the device's context current. Throws std::bad_alloc.
    void CopyLevels(TextureLevels* o_levels) const;
    // For the last texture using them: moves (or reads back) the levels and
    // hands over the GL texture, which the caller deletes from then on.
    // Throws std::bad_alloc, and then gives up nothing.
    GLuint GiveUp(TextureLevels* o_levels);

private:
    friend class TextureContentsCache;
    TextureContents(Device* i_pDevice, const TextureShape& i_shape, uint64_t i_hash);
    bool Holds(const TextureShape& i_shape, const TextureLevels& i_levels) const;
    // GL hands back the very bytes given to it: A8R8G8B8 levels, uploaded as
    // they are, when the context can read a texture back.
    bool CanReadBack() const;
    // Drops the CPU copy when GL can give the levels back; true when it did.
    bool DropCopy();
    void ReadLevel(UINT i_level, std::vector<BYTE>* o_bytes) const;

    Device* m_pDevice;
    TextureShape m_shape;
    uint64_t m_hash;
    TextureLevels m_levels;              // empty once the copy is dropped
    std::vector<size_t> m_droppedSizes;  // the levels' sizes, once the copy is dropped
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
    // Those that still keep a CPU copy of their levels.
    size_t CountCopies() const;
    // Once a frame is presented: every contents that GL can read back drops
    // its copy. Needs the device's context current. True when some did.
    bool DropCopies();

private:
    friend class TextureContents;
    // Drops the entries of contents with this hash that are gone.
    void Forget(uint64_t i_hash);

    std::unordered_multimap<uint64_t, std::weak_ptr<TextureContents>> m_contents;
    bool m_hasNewContents = false;  // made since the last DropCopies
};
}

#endif
