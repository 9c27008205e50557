// D3DXCreateTextureFromFileA for DDS files: the file is read whole, parsed,
// and each level is copied into a managed texture of the device. An
// uncompressed file with a single level gets a full mip chain made with a box
// filter; a compressed one keeps the levels it has.
#include "dds_format.h"
#include "mip_chain.h"

#include <port_testing.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Files larger than this are not textures this game would load.
constexpr long maxFileSize = 256L * 1024 * 1024;

bool ReadWholeFile(const char* i_path, std::vector<BYTE>* o_bytes)
{
    std::FILE* file = std::fopen(i_path, "rb");
    if (!file)
        return false;
    bool isRead = false;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        if (size >= 0 && size <= maxFileSize && std::fseek(file, 0, SEEK_SET) == 0)
        {
            o_bytes->resize(static_cast<std::size_t>(size));
            isRead = std::fread(o_bytes->data(), 1, o_bytes->size(), file) == o_bytes->size();
        }
    }
    std::fclose(file);
    return isRead;
}

HRESULT FillLevel(IDirect3DTexture9* i_texture, UINT i_level, const DdsFormat::sLevel& i_description,
                  const BYTE* i_bytes)
{
    D3DLOCKED_RECT locked;
    const HRESULT lockResult = i_texture->LockRect(i_level, &locked, nullptr, 0);
    if (FAILED(lockResult))
        return lockResult;
    BYTE* destination = static_cast<BYTE*>(locked.pBits);
    for (UINT row = 0; row < i_description.rows; ++row)
    {
        std::memcpy(destination + static_cast<std::size_t>(row) * locked.Pitch,
                    i_bytes + static_cast<std::size_t>(row) * i_description.pitch, i_description.pitch);
    }
    return i_texture->UnlockRect(i_level);
}

HRESULT CreateFromBytes(IDirect3DDevice9* i_device, const BYTE* i_bytes, std::size_t i_size,
                        IDirect3DTexture9** o_texture)
{
    DdsFormat::sImage image;
    const HRESULT parsed = DdsFormat::Parse(i_bytes, i_size, &image);
    if (FAILED(parsed))
        return parsed;

    // Every level's bytes, from the file or made from the level above.
    std::vector<const BYTE*> levelBytes;
    for (const DdsFormat::sLevel& level : image.levels)
        levelBytes.push_back(i_bytes + level.offset);
    std::vector<std::vector<BYTE>> generated;
    if (!image.isCompressed && image.levels.size() == 1)
    {
        MipChain::Generate(image.format, image.levels[0], levelBytes[0], &image.levels, &generated);
        for (const std::vector<BYTE>& level : generated)
            levelBytes.push_back(level.data());
    }

    const DdsFormat::sLevel& top = image.levels[0];
    IDirect3DTexture9* texture = nullptr;
    const HRESULT created = i_device->CreateTexture(top.width, top.height, static_cast<UINT>(image.levels.size()),
                                                    0, image.format, D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(created))
        return created;
    for (UINT index = 0; index < image.levels.size(); ++index)
    {
        const HRESULT filled = FillLevel(texture, index, image.levels[index], levelBytes[index]);
        if (FAILED(filled))
        {
            texture->Release();
            return filled;
        }
    }
    *o_texture = texture;
    return D3D_OK;
}
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, IDirect3DTexture9** ppTexture)
{
    if (ppTexture)
        *ppTexture = nullptr;
    DWORD injected = 0;
    if (PortTest::TakeInjectedFailure("D3DXCreateTextureFromFileA", &injected))
        return static_cast<HRESULT>(injected);
    if (!pDevice || !pSrcFile || !ppTexture)
        return D3DERR_INVALIDCALL;

    // A file that cannot be read is reported like one that holds no image.
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(pSrcFile, &bytes))
        return D3DXERR_INVALIDDATA;
    return CreateFromBytes(pDevice, bytes.data(), bytes.size(), ppTexture);
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          IDirect3DTexture9** ppTexture)
{
    if (ppTexture)
        *ppTexture = nullptr;
    DWORD injected = 0;
    if (PortTest::TakeInjectedFailure("D3DXCreateTextureFromFileInMemory", &injected))
        return static_cast<HRESULT>(injected);
    if (!pDevice || !pSrcData || !ppTexture)
        return D3DERR_INVALIDCALL;
    return CreateFromBytes(pDevice, static_cast<const BYTE*>(pSrcData), SrcDataSize, ppTexture);
}
