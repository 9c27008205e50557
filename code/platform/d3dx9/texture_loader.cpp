// D3DXCreateTextureFromFileA for DDS files, with the defaults of
// D3DXCreateTextureFromFileEx: the file is read whole and parsed, its sides
// are rounded up to powers of two (the image resized by area, as D3DX's
// triangle filter), and it gets a full mip chain (made levels box filtered,
// as D3DX's default mip filter), in the file's own format. Each level is then
// copied into a managed texture of the device.
#include "d3d9/dxt_decoder.h"
#include "dds_format.h"
#include "dxt_encoder.h"
#include "mip_chain.h"

#include <port_testing.h>

#include <cstdio>
#include <cstring>
#include <iterator>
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

// A level's pixels, decoded when the file holds them compressed.
MipChain::sPixels DecodeLevel(D3DFORMAT i_format, bool i_isCompressed, const DdsFormat::sLevel& i_level,
                              const BYTE* i_bytes)
{
    MipChain::sPixels pixels{i_level.width, i_level.height, {}};
    if (!i_isCompressed)
    {
        pixels.bytes.assign(i_bytes, i_bytes + i_level.size);
        return pixels;
    }
    pixels.bytes.resize(static_cast<std::size_t>(i_level.width) * i_level.height * 4);
    PortD3D9::DecodeDxt(i_format, i_bytes, i_level.width, i_level.height, pixels.bytes.data());
    return pixels;
}

// Every level of the texture: its description and its bytes in the texture's format.
struct sLevels
{
    std::vector<DdsFormat::sLevel> descriptions;
    std::vector<const BYTE*> bytes;
    std::vector<std::vector<BYTE>> made;
};

void AddMadeLevels(D3DFORMAT i_format, bool i_isCompressed, std::vector<MipChain::sPixels> i_pixels, sLevels* io_levels)
{
    io_levels->made.reserve(io_levels->made.size() + i_pixels.size());
    for (MipChain::sPixels& pixels : i_pixels)
    {
        DdsFormat::sLevel description{};
        DdsFormat::DescribeLevel(i_format, pixels.width, pixels.height, &description);
        io_levels->descriptions.push_back(description);
        if (i_isCompressed)
            io_levels->made.push_back(DxtEncoder::Encode(i_format, pixels.bytes.data(), pixels.width, pixels.height));
        else
            io_levels->made.push_back(std::move(pixels.bytes));
    }
}

// What D3DXCreateTextureFromFile makes of a file: sides rounded up to powers
// of two, the image resized to them when they change, and a full chain of
// levels. A file that needs no resizing keeps the levels it holds, and the
// missing ones are made from its last level; otherwise the file's first level
// is resized and the chain is made from that. Made levels are box filtered
// and, for a compressed format, compressed again in that format.
void CollectLevels(const DdsFormat::sImage& i_image, const BYTE* i_bytes, sLevels* o_levels)
{
    const DdsFormat::sLevel& top = i_image.levels[0];
    const UINT width = MipChain::RoundUpToPowerOfTwo(top.width);
    const UINT height = MipChain::RoundUpToPowerOfTwo(top.height);
    if (width != top.width || height != top.height)
    {
        const MipChain::sPixels file = DecodeLevel(i_image.format, i_image.isCompressed, top, i_bytes + top.offset);
        std::vector<MipChain::sPixels> pixels;
        pixels.push_back(MipChain::Resize(file, width, height));
        std::vector<MipChain::sPixels> below = MipChain::LevelsBelow(pixels[0]);
        std::move(below.begin(), below.end(), std::back_inserter(pixels));
        AddMadeLevels(i_image.format, i_image.isCompressed, std::move(pixels), o_levels);
    }
    else
    {
        o_levels->descriptions = i_image.levels;
        const DdsFormat::sLevel& last = i_image.levels.back();
        AddMadeLevels(i_image.format, i_image.isCompressed,
                      MipChain::LevelsBelow(DecodeLevel(i_image.format, i_image.isCompressed, last, i_bytes + last.offset)),
                      o_levels);
    }
    // The file's levels come first, the made ones after them.
    const std::size_t fileLevels = o_levels->descriptions.size() - o_levels->made.size();
    for (std::size_t index = 0; index < fileLevels; ++index)
        o_levels->bytes.push_back(i_bytes + o_levels->descriptions[index].offset);
    for (const std::vector<BYTE>& made : o_levels->made)
        o_levels->bytes.push_back(made.data());
}

HRESULT CreateFromBytes(IDirect3DDevice9* i_device, const BYTE* i_bytes, std::size_t i_size,
                        IDirect3DTexture9** o_texture)
{
    DdsFormat::sImage image;
    const HRESULT parsed = DdsFormat::Parse(i_bytes, i_size, &image);
    if (FAILED(parsed))
        return parsed;
    sLevels levels;
    CollectLevels(image, i_bytes, &levels);

    const DdsFormat::sLevel& top = levels.descriptions[0];
    IDirect3DTexture9* texture = nullptr;
    const HRESULT created = i_device->CreateTexture(top.width, top.height, static_cast<UINT>(levels.descriptions.size()),
                                                    0, image.format, D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(created))
        return created;
    for (UINT index = 0; index < levels.descriptions.size(); ++index)
    {
        const HRESULT filled = FillLevel(texture, index, levels.descriptions[index], levels.bytes[index]);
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
