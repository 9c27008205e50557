// D3DXCreateTextureFromFileA for DDS files, with the defaults of
// D3DXCreateTextureFromFileEx: the file is read whole and parsed, its sides
// are rounded up to powers of two (the image resized by area, as D3DX's
// triangle filter), and it gets a full mip chain (made levels box filtered,
// as D3DX's default mip filter), in the file's own format. The texture is
// made through the device's own interface: a managed texture, each level
// locked, copied once and unlocked.
#include <d3dx9.h>

#include "dds_format.h"
#include "dxt_decoder.h"
#include "dxt_encoder.h"
#include "mip_chain.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace
{
// Files larger than this are not textures this game would load.
constexpr LONGLONG maxFileSize = 256LL * 1024 * 1024;

// A file's bytes, read whole with the Win32 file calls. False when the file
// cannot be opened or read (a folder, a missing file, one too large).
bool ReadWholeFile(LPCSTR i_path, std::vector<BYTE>* o_bytes)
{
    const HANDLE file = CreateFileA(i_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool isRead = false;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= maxFileSize)
    {
        try
        {
            o_bytes->resize(static_cast<std::size_t>(size.QuadPart));
            DWORD count = 0;
            isRead = o_bytes->empty() ||
                     (ReadFile(file, o_bytes->data(), static_cast<DWORD>(o_bytes->size()), &count, nullptr) &&
                      count == o_bytes->size());
        }
        catch (const std::bad_alloc&)
        {
            isRead = false;
        }
    }
    CloseHandle(file);
    return isRead;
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
    DxtDecoder::Decode(i_format, i_bytes, i_level.width, i_level.height, pixels.bytes.data());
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

// Copies a level's rows into the locked level, whatever pitch the device gives it.
HRESULT FillLevel(IDirect3DTexture9* i_texture, UINT i_level, const DdsFormat::sLevel& i_description,
                  const BYTE* i_bytes)
{
    D3DLOCKED_RECT locked = {};
    const HRESULT lockedResult = i_texture->LockRect(i_level, &locked, nullptr, 0);
    if (FAILED(lockedResult))
        return lockedResult;
    BYTE* destination = static_cast<BYTE*>(locked.pBits);
    const std::size_t pitch = static_cast<std::size_t>(locked.Pitch);
    if (pitch == i_description.pitch)
    {
        std::memcpy(destination, i_bytes, i_description.size);
    }
    else
    {
        const std::size_t rowBytes = std::min<std::size_t>(pitch, i_description.pitch);
        for (UINT row = 0; row < i_description.rows; ++row)
            std::memcpy(destination + row * pitch, i_bytes + row * static_cast<std::size_t>(i_description.pitch),
                        rowBytes);
    }
    return i_texture->UnlockRect(i_level);
}

HRESULT CreateFromBytes(IDirect3DDevice9* i_device, const BYTE* i_bytes, std::size_t i_size,
                        IDirect3DTexture9** o_texture)
{
    DdsFormat::sImage image;
    if (!DdsFormat::Parse(i_bytes, i_size, &image))
        return D3DXERR_INVALIDDATA;
    sLevels levels;
    try
    {
        CollectLevels(image, i_bytes, &levels);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }

    const DdsFormat::sLevel& top = levels.descriptions[0];
    const UINT levelCount = static_cast<UINT>(levels.descriptions.size());
    IDirect3DTexture9* texture = nullptr;
    const HRESULT created =
        i_device->CreateTexture(top.width, top.height, levelCount, 0, image.format, D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(created))
        return created;
    for (UINT level = 0; level < levelCount; ++level)
    {
        const HRESULT filled = FillLevel(texture, level, levels.descriptions[level], levels.bytes[level]);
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
    if (!pDevice || !pSrcFile || !ppTexture)
        return D3DERR_INVALIDCALL;

    // A file that cannot be read is reported like one that holds no image.
    std::vector<BYTE> file;
    if (!ReadWholeFile(pSrcFile, &file))
        return D3DXERR_INVALIDDATA;
    static const BYTE noBytes[1] = {};
    return CreateFromBytes(pDevice, file.empty() ? noBytes : file.data(), file.size(), ppTexture);
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          IDirect3DTexture9** ppTexture)
{
    if (ppTexture)
        *ppTexture = nullptr;
    if (!pDevice || !pSrcData || !ppTexture)
        return D3DERR_INVALIDCALL;
    return CreateFromBytes(pDevice, static_cast<const BYTE*>(pSrcData), SrcDataSize, ppTexture);
}
