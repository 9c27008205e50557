// 2-D textures with their mip chain: a CPU copy per level handed out by
// LockRect.
//
// Textures of other pools upload a level at each UnlockRect. Managed textures
// upload lazily: creating one makes no GL texture, a level never written locks
// as zeros without asking GL, and the texture is uploaded once, when every
// level has been written or when it is first drawn, whichever comes first.
// At that upload it joins the device's shared contents: a texture of the same
// bytes as existing contents drops its copy and draws with their GL texture;
// otherwise its levels become new shared contents. A texture that shares gets
// its own copy and GL texture back when it is next locked.
#ifndef PORT_D3D9_TEXTURE_H
#define PORT_D3D9_TEXTURE_H

#include <d3d9.h>

#include "d3d9/gl_api.h"
#include "d3d9/texture_contents.h"

#include <memory>
#include <vector>

namespace PortD3D9
{
class Device;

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

// Counts the application's references and the stages' apart, as Direct3D 9
// does: a texture released while bound stays alive until its last stage lets
// go of it, and only the application's references hold the device, so that a
// bound texture never keeps its device alive.
class Texture final : public IDirect3DTexture9
{
public:
    static HRESULT Create(Device* i_pDevice, UINT i_width, UINT i_height, UINT i_levels, DWORD i_usage,
        D3DFORMAT i_format, D3DPOOL i_pool, Texture** o_ppTexture);

    HRESULT QueryInterface(REFIID, void** o_object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** o_device) override;
    Device* GetOwner() const { return m_pDevice; }
    // A stage (of SetTexture) holds the texture put in it and lets go of the
    // one it had, which goes now if the application has released it.
    static void PutInStage(Texture** io_stage, Texture* i_texture);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    // Before a draw: a managed texture not uploaded yet is uploaded now.
    void PrepareForDraw()
    {
        if (!m_isUploaded)
        {
            UploadFirstTime();
        }
    }
    // The GL texture to draw with (0 while a managed texture is not uploaded).
    GLuint GetName() const { return m_pShared ? m_pShared->GetName() : m_name; }

private:
    struct Level
    {
        UINT width;
        UINT height;
        UINT pitch;
        std::vector<BYTE> bytes;  // empty while shared, or never written before the first upload
        bool isLocked;
        bool isReadOnlyLock;
        bool isWritten;  // unlocked after a write; counts only before the first upload
    };

    Texture(Device* i_pDevice, DWORD i_usage, D3DFORMAT i_format, D3DPOOL i_pool);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Letting go of the last stage reference destroys a texture the
    // application has released.
    void AddStageReference() { ++m_stageReferences; }
    void ReleaseStageReference();
    void MakeGlTexture(GLuint* o_name);
    void PrepareGlTexture(GLuint i_name);
    void Upload(UINT i_level, GLuint i_name, const BYTE* i_bytes);
    size_t LevelSizeInBytes(UINT i_level) const;
    void OnLevelWritten(UINT i_level);
    void UploadIfComplete();
    void UploadFirstTime();
    bool JoinSharedContents();
    HRESULT StopSharing();

    Device* m_pDevice;
    ULONG m_references = 1;      // the application's; while any, the device is held
    UINT m_stageReferences = 0;  // SetTexture's
    std::vector<Level> m_levels;
    TextureFormatInfo m_formatInfo = {};
    GLuint m_name = 0;                           // the texture's own GL texture, while not shared
    std::shared_ptr<TextureContents> m_pShared;  // the GL texture and levels it shares
    bool m_decodeOnUpload = false;               // DXT levels go to GL as decoded pixels
    bool m_isUploaded = false;                   // false: a managed texture GL has not seen yet
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
};
}

#endif
