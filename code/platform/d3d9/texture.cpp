#include "d3d9/texture.h"

#include "d3d9/device.h"
#include "d3d9/pixel_order.h"
#include "dxt_decoder.h"

#include <algorithm>
#include <new>

namespace PortD3D9
{
namespace
{
constexpr DWORD kTextureUsages = D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP;

UINT LevelSize(UINT i_size, UINT i_level)
{
    return std::max(1u, i_size >> i_level);
}
}

bool GetTextureFormatInfo(D3DFORMAT i_format, TextureFormatInfo* o_info)
{
    switch (i_format)
    {
    case D3DFMT_A8R8G8B8:
        *o_info = {false, 4, GL_RGBA8};
        return true;
    // No alpha to keep: sampling gives 1, as Direct3D does.
    case D3DFMT_X8R8G8B8:
        *o_info = {false, 4, GL_RGB8};
        return true;
    case D3DFMT_DXT1:
        *o_info = {true, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT};
        return true;
    case D3DFMT_DXT3:
        *o_info = {true, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT};
        return true;
    case D3DFMT_DXT5:
        *o_info = {true, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
        return true;
    default:
        return false;
    }
}

UINT GetLevelPitch(const TextureFormatInfo& i_info, UINT i_width)
{
    return i_info.isCompressed ? (i_width + 3) / 4 * i_info.bytesPerUnit : i_width * i_info.bytesPerUnit;
}

UINT GetLevelRows(const TextureFormatInfo& i_info, UINT i_height)
{
    return i_info.isCompressed ? (i_height + 3) / 4 : i_height;
}

UINT GetFullMipChainLength(UINT i_width, UINT i_height)
{
    UINT levels = 1;
    for (UINT size = std::max(i_width, i_height); size > 1; size >>= 1)
    {
        ++levels;
    }
    return levels;
}

Texture::Texture(Device* i_pDevice, DWORD i_usage, D3DFORMAT i_format, D3DPOOL i_pool)
    : m_pDevice(i_pDevice),
      m_usage(i_usage),
      m_format(i_format),
      m_pool(i_pool)
{
    m_pDevice->AddRef();
    m_pDevice->OnResourceMade(m_pool);
}

HRESULT Texture::QueryInterface(REFIID, void** o_object)
{
    if (o_object != nullptr)
    {
        *o_object = nullptr;
    }
    return E_NOINTERFACE;
}

ULONG Texture::AddRef()
{
    // A texture only a stage held comes back to the application: it holds its device again.
    if (m_references++ == 0)
    {
        m_pDevice->AddRef();
    }
    return m_references;
}

ULONG Texture::Release()
{
    if (m_references == 0)
    {
        return 0;  // released once too often: ignore rather than free twice
    }
    const ULONG remaining = --m_references;
    if (remaining == 0)
    {
        // The texture goes first, while its device (and GL context) is still there.
        Device* device = m_pDevice;
        if (m_stageReferences == 0)
        {
            delete this;
        }
        device->Release();
    }
    return remaining;
}

void Texture::PutInStage(Texture** io_stage, Texture* i_texture)
{
    Texture* previous = *io_stage;
    if (i_texture == previous)
    {
        return;
    }
    if (i_texture != nullptr)
    {
        i_texture->AddStageReference();
    }
    *io_stage = i_texture;
    if (previous != nullptr)
    {
        previous->ReleaseStageReference();
    }
}

void Texture::ReleaseStageReference()
{
    if (--m_stageReferences == 0 && m_references == 0)
    {
        delete this;
    }
}

HRESULT Texture::GetDevice(IDirect3DDevice9** o_device)
{
    if (o_device == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    m_pDevice->AddRef();
    *o_device = m_pDevice;
    return D3D_OK;
}

Texture::~Texture()
{
    // A shared GL texture is deleted by its contents, when their last user goes.
    if (m_name != 0 && m_pDevice->MakeCurrent())
    {
        gl.DeleteTextures(1, &m_name);
        m_pDevice->GetGlState().OnTextureDeleted(m_name);
    }
    m_pDevice->OnResourceGone(m_pool);
}

HRESULT Texture::Create(Device* i_pDevice, UINT i_width, UINT i_height, UINT i_levels, DWORD i_usage,
    D3DFORMAT i_format, D3DPOOL i_pool, Texture** o_ppTexture)
{
    TextureFormatInfo info = {};
    if (!GetTextureFormatInfo(i_format, &info))
    {
        return D3DERR_INVALIDCALL;
    }
    if (i_width == 0 || i_height == 0 || (i_usage & ~kTextureUsages) != 0 || i_pool > D3DPOOL_SCRATCH)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT maxSize = static_cast<UINT>(std::max(i_pDevice->GetMaxTextureSize(), 1));
    if (i_width > maxSize || i_height > maxSize)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT fullChain = GetFullMipChainLength(i_width, i_height);
    if (i_levels > fullChain)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT levelCount = i_levels == 0 ? fullChain : i_levels;
    if (!i_pDevice->MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }

    Texture* texture = new Texture(i_pDevice, i_usage, i_format, i_pool);
    texture->m_formatInfo = info;
    texture->m_decodeOnUpload = info.isCompressed && (!gl.hasS3tc || i_pDevice->DecodesCompressedTextures());
    const bool isManaged = i_pool == D3DPOOL_MANAGED;
    try
    {
        texture->m_levels.resize(levelCount);
        for (UINT level = 0; level < levelCount; ++level)
        {
            Level& data = texture->m_levels[level];
            data.width = LevelSize(i_width, level);
            data.height = LevelSize(i_height, level);
            data.pitch = GetLevelPitch(info, data.width);
            data.isLocked = false;
            data.isReadOnlyLock = false;
            data.isWritten = false;
            // A managed level gets its bytes when it is first locked or written.
            if (!isManaged)
            {
                data.bytes.assign(texture->LevelSizeInBytes(level), 0);
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        texture->Release();
        return E_OUTOFMEMORY;
    }

    if (!isManaged)
    {
        texture->MakeGlTexture(&texture->m_name);
        for (UINT level = 0; level < levelCount; ++level)
        {
            texture->Upload(level, texture->m_name, texture->m_levels[level].bytes.data());
        }
        texture->m_isUploaded = true;
    }
    *o_ppTexture = texture;
    return D3D_OK;
}

void Texture::MakeGlTexture(GLuint* o_name)
{
    gl.GenTextures(1, o_name);
    PrepareGlTexture(*o_name);
}

// Only the levels that exist: the texture is complete with any filter.
void Texture::PrepareGlTexture(GLuint i_name)
{
    m_pDevice->GetGlState().BindTextureForUpload(i_name);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels.size() - 1));
}

size_t Texture::LevelSizeInBytes(UINT i_level) const
{
    const Level& level = m_levels[i_level];
    return static_cast<size_t>(level.pitch) * GetLevelRows(m_formatInfo, level.height);
}

// Uploaded as soon as every level has been written: later writes to a level
// cost an upload each, as for any texture.
void Texture::OnLevelWritten(UINT i_level)
{
    if (m_isUploaded)
    {
        if (m_pDevice->MakeCurrent())
        {
            Upload(i_level, m_name, m_levels[i_level].bytes.data());
        }
        return;
    }
    m_levels[i_level].isWritten = true;
    UploadIfComplete();
}

void Texture::UploadIfComplete()
{
    if (m_isUploaded)
    {
        return;
    }
    for (const Level& level : m_levels)
    {
        if (!level.isWritten || level.isLocked)
        {
            return;
        }
    }
    UploadFirstTime();
}

// A managed texture's first upload. Levels never written are zeros. With no
// level locked it joins the shared contents; a level still locked keeps
// writing into the texture's own copy, so it then gets its own GL texture.
// When the context or the memory is missing it stays as it is, to be
// uploaded at its next use.
void Texture::UploadFirstTime()
{
    if (!m_pDevice->MakeCurrent())
    {
        return;
    }
    bool isLocked = false;
    try
    {
        for (UINT index = 0; index < m_levels.size(); ++index)
        {
            Level& level = m_levels[index];
            if (level.bytes.empty())
            {
                level.bytes.assign(LevelSizeInBytes(index), 0);
            }
            isLocked = isLocked || level.isLocked;
        }
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    m_isUploaded = true;
    if (!isLocked && JoinSharedContents())
    {
        return;
    }
    MakeGlTexture(&m_name);
    for (UINT level = 0; level < m_levels.size(); ++level)
    {
        Upload(level, m_name, m_levels[level].bytes.data());
    }
}

// The levels move into the shared contents, or are dropped when the same
// bytes are already there. False when there is no memory to share them.
bool Texture::JoinSharedContents()
{
    const TextureShape shape = {m_format, m_levels[0].width, m_levels[0].height, m_decodeOnUpload};
    TextureLevels levels;
    bool isNew = false;
    try
    {
        levels.resize(m_levels.size());
        for (UINT level = 0; level < m_levels.size(); ++level)
        {
            levels[level].swap(m_levels[level].bytes);
        }
        m_pShared = m_pDevice->GetTextureContents().Share(m_pDevice, shape, &levels, &isNew);
    }
    catch (const std::bad_alloc&)
    {
        for (UINT level = 0; level < levels.size(); ++level)
        {
            levels[level].swap(m_levels[level].bytes);
        }
        return false;
    }
    if (isNew)
    {
        PrepareGlTexture(m_pShared->GetName());
        for (UINT level = 0; level < m_levels.size(); ++level)
        {
            Upload(level, m_pShared->GetName(), m_pShared->GetLevelBytes(level).data());
        }
    }
    return true;
}

// Before a lock: the texture gets its own copy of every level and its own GL
// texture. The last user of the contents takes theirs over.
HRESULT Texture::StopSharing()
{
    if (!m_pShared)
    {
        return D3D_OK;
    }
    if (!m_pDevice->MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }
    if (m_pShared.use_count() == 1)
    {
        TextureLevels levels;
        m_name = m_pShared->GiveUp(&levels);
        for (UINT level = 0; level < m_levels.size(); ++level)
        {
            m_levels[level].bytes.swap(levels[level]);
        }
        m_pShared.reset();
        return D3D_OK;
    }
    try
    {
        for (UINT level = 0; level < m_levels.size(); ++level)
        {
            m_levels[level].bytes = m_pShared->GetLevelBytes(level);
        }
    }
    catch (const std::bad_alloc&)
    {
        for (Level& level : m_levels)
        {
            std::vector<BYTE>().swap(level.bytes);
        }
        return E_OUTOFMEMORY;
    }
    MakeGlTexture(&m_name);
    for (UINT level = 0; level < m_levels.size(); ++level)
    {
        Upload(level, m_name, m_levels[level].bytes.data());
    }
    m_pShared.reset();
    return D3D_OK;
}

void Texture::Upload(UINT i_level, GLuint i_name, const BYTE* i_bytes)
{
    const Level& level = m_levels[i_level];
    const GLsizei width = static_cast<GLsizei>(level.width);
    const GLsizei height = static_cast<GLsizei>(level.height);
    GlState& state = m_pDevice->GetGlState();
    state.BindTextureForUpload(i_name);
    state.SetUnpackAlignment(4);
    state.SetUnpackRowLength(0);
    if (m_formatInfo.isCompressed && !m_decodeOnUpload)
    {
        gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i_level), m_formatInfo.internalFormat, width, height,
            0, static_cast<GLsizei>(LevelSizeInBytes(i_level)), i_bytes);
        return;
    }
    const BYTE* pixels = i_bytes;
    std::vector<BYTE> decoded;
    if (m_formatInfo.isCompressed)
    {
        decoded.resize(static_cast<size_t>(level.width) * level.height * 4);
        DxtDecoder::Decode(m_format, i_bytes, level.width, level.height, decoded.data());
        pixels = decoded.data();
    }
    const GLint internalFormat = m_formatInfo.isCompressed ? GL_RGBA8 : static_cast<GLint>(m_formatInfo.internalFormat);
    if (gl.hasBgra)
    {
        // 0xAARRGGBB words are the bytes B, G, R, A.
        gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i_level), internalFormat, width, height, 0, GL_BGRA,
            GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // R, G, B, A bytes: X8R8G8B8 keeps its alpha at 255 there, so that it
    // samples as opaque without a texture swizzle (WebGL 2 has none).
    std::vector<BYTE> rgba(static_cast<size_t>(level.width) * level.height * 4);
    CopyAsRgba(pixels, static_cast<size_t>(level.width) * level.height, m_format == D3DFMT_X8R8G8B8, rgba.data());
    gl.TexImage2D(
        GL_TEXTURE_2D, static_cast<GLint>(i_level), GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr || Level >= m_levels.size())
    {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Format = m_format;
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->MultiSampleType = D3DMULTISAMPLE_NONE;
    pDesc->MultiSampleQuality = 0;
    pDesc->Width = m_levels[Level].width;
    pDesc->Height = m_levels[Level].height;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
{
    if (pLockedRect == nullptr || Level >= m_levels.size())
    {
        return D3DERR_INVALIDCALL;
    }
    Texture::Level& level = m_levels[Level];
    if (level.isLocked)
    {
        return D3DERR_INVALIDCALL;
    }

    size_t offset = 0;
    if (pRect != nullptr)
    {
        const RECT& rect = *pRect;
        if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom
            || static_cast<UINT>(rect.right) > level.width || static_cast<UINT>(rect.bottom) > level.height)
        {
            return D3DERR_INVALIDCALL;
        }
        const UINT left = static_cast<UINT>(rect.left);
        const UINT top = static_cast<UINT>(rect.top);
        if (m_formatInfo.isCompressed)
        {
            // Compressed formats lock whole 4x4 blocks.
            if (left % 4 != 0 || top % 4 != 0)
            {
                return D3DERR_INVALIDCALL;
            }
            offset =
                static_cast<size_t>(top / 4) * level.pitch + static_cast<size_t>(left / 4) * m_formatInfo.bytesPerUnit;
        }
        else
        {
            offset = static_cast<size_t>(top) * level.pitch + static_cast<size_t>(left) * m_formatInfo.bytesPerUnit;
        }
    }
    const HRESULT unshared = StopSharing();
    if (FAILED(unshared))
    {
        return unshared;
    }
    if (level.bytes.empty())
    {
        // A managed level never written: zeros, with no need to ask GL.
        try
        {
            level.bytes.assign(LevelSizeInBytes(Level), 0);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
    }
    level.isLocked = true;
    level.isReadOnlyLock = (Flags & D3DLOCK_READONLY) != 0;
    pLockedRect->Pitch = static_cast<INT>(level.pitch);
    pLockedRect->pBits = level.bytes.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT Level)
{
    if (Level >= m_levels.size() || !m_levels[Level].isLocked)
    {
        return D3DERR_INVALIDCALL;
    }
    m_levels[Level].isLocked = false;
    if (!m_levels[Level].isReadOnlyLock)
    {
        OnLevelWritten(Level);
    }
    else
    {
        UploadIfComplete();  // this lock may have been all that held the upload back
    }
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle)
{
    if (ppTexture == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = nullptr;
    if (pSharedHandle != nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    Texture* texture = nullptr;
    const HRESULT result = Texture::Create(this, Width, Height, Levels, Usage, Format, Pool, &texture);
    *ppTexture = texture;
    return result;
}
}
