// 2-D textures with their mip chain: a CPU copy per level handed out by
// LockRect and uploaded to the GL texture at UnlockRect. Managed textures that
// GL holds exactly as written keep no copy until they are first locked: the
// first LockRect of a level reads it back from GL, and the copy stays from
// then on (the lock's address stays put, as Direct3D's system copy does).
// Such textures made from given levels share their GL texture with every
// other one made from the same bytes, until they are first locked.
#ifndef PORT_D3D9_TEXTURE_H
#define PORT_D3D9_TEXTURE_H

#include "d3d9/com_object.h"
#include "d3d9/gl_api.h"
#include "d3d9/texture_contents.h"

#include <memory>
#include <vector>

namespace PortD3D9
{
// How a D3D format is stored: uncompressed 4-byte pixels or 4x4 blocks.
struct TextureFormatInfo
{
    bool isCompressed;
    UINT bytesPerUnit;  // per pixel, or per 4x4 block
    GLenum internalFormat;
};
bool GetTextureFormatInfo(D3DFORMAT i_format, TextureFormatInfo* o_info);
// Bytes from one row (of blocks, for compressed formats) to the next, and
// rows of the level.
UINT GetLevelPitch(const TextureFormatInfo& i_info, UINT i_width);
UINT GetLevelRows(const TextureFormatInfo& i_info, UINT i_height);
UINT GetFullMipChainLength(UINT i_width, UINT i_height);
// Decode DXT levels on upload even when GL takes them compressed (tests).
void SetCompressedTextureDecoding(bool i_decode);

// The bytes a level starts with: `rows` rows `pitch` bytes apart.
struct TextureLevelSource
{
    const BYTE* bytes;
    UINT pitch;
};

class Texture final : public DeviceChild<IDirect3DTexture9>
{
public:
    static HRESULT Create(Device* i_pDevice, UINT i_width, UINT i_height, UINT i_levels, DWORD i_usage,
                          D3DFORMAT i_format, D3DPOOL i_pool, Texture** o_ppTexture,
                          const TextureLevelSource* i_sources = nullptr);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    GLuint GetName() const { return m_pShared ? m_pShared->GetName() : m_name; }

private:
    struct Level
    {
        UINT width;
        UINT height;
        UINT pitch;
        std::vector<BYTE> bytes;
        bool isLocked;
        bool isReadOnlyLock;
    };

    Texture(Device* i_pDevice, DWORD i_usage, D3DFORMAT i_format, D3DPOOL i_pool);
    ~Texture() override;
    void MakeGlTexture(GLuint* o_name);
    void PrepareGlTexture(GLuint i_name);
    void Upload(UINT i_level, GLuint i_name, const BYTE* i_bytes);
    bool ReadBack(UINT i_level);
    void DropCopy(UINT i_level);
    size_t LevelSizeInBytes(UINT i_level) const;
    bool ShareContents(const TextureLevelSource* i_sources);
    HRESULT StopSharing();

    std::vector<Level> m_levels;
    TextureFormatInfo m_formatInfo = {};
    GLuint m_name = 0;                          // the texture's own GL texture, while not shared
    std::shared_ptr<TextureContents> m_pShared;  // the GL texture and levels it shares
    bool m_decodeOnUpload = false;  // DXT levels go to GL as decoded pixels
    bool m_keepsCopies = true;      // false: GL holds a level's only copy until it is locked
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
};
}

#endif
