// D3DXCreateTextureFromFileA for DDS files, with the defaults of
// D3DXCreateTextureFromFileEx: the file is read whole and parsed, its sides
// are rounded up to powers of two (and DXT ones to whole blocks; the image
// resized by area, as D3DX's triangle filter), and it gets a full mip chain
// (made levels box filtered, as D3DX's default mip filter), in the file's own
// format when the device takes it. The texture is made through the device's
// own interface: a managed texture, each level locked, copied once and
// unlocked.
#include <d3dx9.h>

#include "debug_output.h"
#include "dds_format.h"
#include "dxt_decoder.h"
#include "dxt_encoder.h"
#include "mip_chain.h"
#include "pixel_convert.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace
{
// Files larger than this are not textures this game would load.
constexpr LONGLONG kMaxFileSize = 256LL * 1024 * 1024;

// A file's bytes, read whole with the Win32 file calls. Empty when the file
// was read, or else why not (a folder, a missing file, one too large).
std::string ReadWholeFile(LPCSTR i_path, std::vector<BYTE>* o_bytes)
{
    const HANDLE file =
        CreateFileA(i_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return "cannot open the file: " + D3DXDebug::SystemErrorText(GetLastError());
    }
    std::string problem;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size))
    {
        problem = "cannot get the file's size: " + D3DXDebug::SystemErrorText(GetLastError());
    }
    else if (size.QuadPart < 0 || size.QuadPart > kMaxFileSize)
    {
        problem = "the file is too large: " + std::to_string(size.QuadPart) + " bytes, more than the "
                  + std::to_string(kMaxFileSize) + " a texture file may have";
    }
    else
    {
        try
        {
            o_bytes->resize(static_cast<std::size_t>(size.QuadPart));
            DWORD count = 0;
            if (!o_bytes->empty()
                && !ReadFile(file, o_bytes->data(), static_cast<DWORD>(o_bytes->size()), &count, nullptr))
            {
                problem = "cannot read the file: " + D3DXDebug::SystemErrorText(GetLastError());
            }
            else if (!o_bytes->empty() && count != o_bytes->size())
            {
                problem = "the file ended after " + std::to_string(count) + " of its " + std::to_string(o_bytes->size())
                          + " bytes";
            }
        }
        catch (const std::bad_alloc&)
        {
            problem = "out of memory for the file's " + std::to_string(size.QuadPart) + " bytes";
        }
    }
    CloseHandle(file);
    return problem;
}

// The file's image in the format the texture is made in: the file's own
// bytes, or its levels converted to a 32-bit format.
struct sSource
{
    D3DFORMAT format;
    bool isCompressed;
    std::vector<DdsFormat::sLevel> levels;
    const BYTE* bytes;
    std::vector<BYTE> converted;
};

sSource AsInFile(const DdsFormat::sImage& i_image, const BYTE* i_bytes)
{
    return {i_image.format, i_image.isCompressed, i_image.levels, i_bytes, {}};
}

sSource Widened(const DdsFormat::sImage& i_image, const BYTE* i_bytes)
{
    sSource source{PixelConvert::WideFormat(i_image.format), false, {}, nullptr, {}};
    for (const DdsFormat::sLevel& level : i_image.levels)
    {
        DdsFormat::sLevel wide{};
        DdsFormat::DescribeLevel(source.format, level.width, level.height, &wide);
        wide.offset = source.converted.size();
        source.converted.resize(wide.offset + wide.size);
        PixelConvert::ToBgra(i_image.format, i_bytes + level.offset,
            static_cast<std::size_t>(level.width) * level.height, source.converted.data() + wide.offset);
        source.levels.push_back(wide);
    }
    source.bytes = source.converted.data();
    return source;
}

bool Is32Bit(D3DFORMAT i_format)
{
    return i_format == D3DFMT_A8R8G8B8 || i_format == D3DFMT_X8R8G8B8;
}

// A level's pixels as 32-bit B, G, R, A.
MipChain::sPixels DecodeLevel(const sSource& i_source, const DdsFormat::sLevel& i_level)
{
    const BYTE* bytes = i_source.bytes + i_level.offset;
    MipChain::sPixels pixels{i_level.width, i_level.height, {}};
    if (!i_source.isCompressed && Is32Bit(i_source.format))
    {
        pixels.bytes.assign(bytes, bytes + i_level.size);
        return pixels;
    }
    pixels.bytes.resize(static_cast<std::size_t>(i_level.width) * i_level.height * 4);
    if (i_source.isCompressed)
    {
        DxtDecoder::Decode(i_source.format, bytes, i_level.width, i_level.height, pixels.bytes.data());
    }
    else
    {
        PixelConvert::ToBgra(
            i_source.format, bytes, static_cast<std::size_t>(i_level.width) * i_level.height, pixels.bytes.data());
    }
    return pixels;
}

// Every level of the texture: its description and its bytes in the texture's format.
struct sLevels
{
    std::vector<DdsFormat::sLevel> descriptions;
    std::vector<const BYTE*> bytes;
    std::vector<std::vector<BYTE>> made;
};

void AddMadeLevels(const sSource& i_source, std::vector<MipChain::sPixels> i_pixels, sLevels* io_levels)
{
    io_levels->made.reserve(io_levels->made.size() + i_pixels.size());
    for (MipChain::sPixels& pixels : i_pixels)
    {
        DdsFormat::sLevel description{};
        DdsFormat::DescribeLevel(i_source.format, pixels.width, pixels.height, &description);
        io_levels->descriptions.push_back(description);
        if (i_source.isCompressed)
        {
            io_levels->made.push_back(
                DxtEncoder::Encode(i_source.format, pixels.bytes.data(), pixels.width, pixels.height));
        }
        else if (Is32Bit(i_source.format))
        {
            io_levels->made.push_back(std::move(pixels.bytes));
        }
        else
        {
            std::vector<BYTE> encoded(description.size);
            PixelConvert::FromBgra(i_source.format, pixels.bytes.data(),
                static_cast<std::size_t>(pixels.width) * pixels.height, encoded.data());
            io_levels->made.push_back(std::move(encoded));
        }
    }
}

// The size and level count of the texture D3DXCreateTextureFromFile makes
// of a file: sides rounded up to powers of two, and for DXT formats to whole
// 4x4 blocks; a full chain of levels, except for the first face of a cube
// map or slice of a volume, which keeps the file's level count.
struct sShape
{
    UINT width;
    UINT height;
    UINT levelCount;
};

sShape ShapeOf(const DdsFormat::sImage& i_image)
{
    const DdsFormat::sLevel& top = i_image.levels[0];
    sShape shape{MipChain::RoundUpToPowerOfTwo(top.width), MipChain::RoundUpToPowerOfTwo(top.height), 0};
    if (i_image.isCompressed)
    {
        shape.width = std::max(4u, shape.width);
        shape.height = std::max(4u, shape.height);
    }
    shape.levelCount = DdsFormat::FullChainLength(shape.width, shape.height);
    if (i_image.isSliceOfMore)
    {
        shape.levelCount = std::min<UINT>(shape.levelCount, static_cast<UINT>(i_image.levels.size()));
    }
    return shape;
}

// The texture's levels: a file that needs no resizing keeps the levels it
// holds, and the missing ones are made from its last level; otherwise the
// file's first level is resized and the chain is made from that. Made levels
// are box filtered and encoded again in the texture's format.
void CollectLevels(const sSource& i_source, const sShape& i_shape, sLevels* o_levels)
{
    const DdsFormat::sLevel& top = i_source.levels[0];
    if (i_shape.width != top.width || i_shape.height != top.height)
    {
        std::vector<MipChain::sPixels> pixels;
        pixels.push_back(MipChain::Resize(DecodeLevel(i_source, top), i_shape.width, i_shape.height));
        std::vector<MipChain::sPixels> below = MipChain::LevelsBelow(pixels[0]);
        std::move(below.begin(), below.end(), std::back_inserter(pixels));
        pixels.resize(i_shape.levelCount);
        AddMadeLevels(i_source, std::move(pixels), o_levels);
    }
    else
    {
        o_levels->descriptions.assign(i_source.levels.begin(),
            i_source.levels.begin() + std::min<std::size_t>(i_source.levels.size(), i_shape.levelCount));
        if (o_levels->descriptions.size() < i_shape.levelCount)
        {
            AddMadeLevels(i_source, MipChain::LevelsBelow(DecodeLevel(i_source, i_source.levels.back())), o_levels);
        }
    }
    // The file's levels come first, the made ones after them.
    const std::size_t fileLevels = o_levels->descriptions.size() - o_levels->made.size();
    for (std::size_t index = 0; index < fileLevels; ++index)
    {
        o_levels->bytes.push_back(i_source.bytes + o_levels->descriptions[index].offset);
    }
    for (const std::vector<BYTE>& made : o_levels->made)
    {
        o_levels->bytes.push_back(made.data());
    }
}

// Copies a level's rows into the locked level, whatever pitch the device gives it.
HRESULT FillLevel(
    IDirect3DTexture9* i_texture, UINT i_level, const DdsFormat::sLevel& i_description, const BYTE* i_bytes)
{
    D3DLOCKED_RECT locked = {};
    const HRESULT lockedResult = i_texture->LockRect(i_level, &locked, nullptr, 0);
    if (FAILED(lockedResult))
    {
        return lockedResult;
    }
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
        {
            std::memcpy(
                destination + row * pitch, i_bytes + row * static_cast<std::size_t>(i_description.pitch), rowBytes);
        }
    }
    return i_texture->UnlockRect(i_level);
}

bool IsSixteenBit(D3DFORMAT i_format)
{
    return !Is32Bit(i_format) && i_format != D3DFMT_R8G8B8 && i_format != D3DFMT_DXT1 && i_format != D3DFMT_DXT3
           && i_format != D3DFMT_DXT5;
}

// Where a texture's bytes come from, for the diagnostics.
struct sOrigin
{
    const char* call;
    std::string object;
};

HRESULT Refuse(const sOrigin& i_origin, HRESULT i_result, const std::string& i_reason)
{
    D3DXDebug::Report(i_origin.call, i_origin.object, i_reason);
    return i_result;
}

const char* FormatName(D3DFORMAT i_format)
{
    switch (i_format)
    {
    case D3DFMT_A8R8G8B8:
        return "A8R8G8B8";
    case D3DFMT_X8R8G8B8:
        return "X8R8G8B8";
    case D3DFMT_R5G6B5:
        return "R5G6B5";
    case D3DFMT_X1R5G5B5:
        return "X1R5G5B5";
    case D3DFMT_A1R5G5B5:
        return "A1R5G5B5";
    case D3DFMT_A4R4G4B4:
        return "A4R4G4B4";
    case D3DFMT_DXT1:
        return "DXT1";
    case D3DFMT_DXT3:
        return "DXT3";
    case D3DFMT_DXT5:
        return "DXT5";
    default:
        return "?";
    }
}

std::string DescribeTexture(const sShape& i_shape, D3DFORMAT i_format)
{
    return "a " + std::to_string(i_shape.width) + " x " + std::to_string(i_shape.height) + " " + FormatName(i_format)
           + " texture of " + std::to_string(i_shape.levelCount) + " levels";
}

HRESULT CreateFromBytes(IDirect3DDevice9* i_device, const BYTE* i_bytes, std::size_t i_size,
    IDirect3DTexture9** o_texture, const sOrigin& i_origin)
{
    DdsFormat::sImage image;
    const char* problem = "";
    if (!DdsFormat::Parse(i_bytes, i_size, &image, &problem))
    {
        return Refuse(i_origin, D3DXERR_INVALIDDATA, problem);
    }
    const sShape shape = ShapeOf(image);
    try
    {
        // D3DX keeps the file's format when the device takes it; 24-bit
        // pixels, which no device takes, and 16-bit ones the device lacks
        // are loaded into the 32-bit format that holds them.
        sSource source = image.format == D3DFMT_R8G8B8 ? Widened(image, i_bytes) : AsInFile(image, i_bytes);
        IDirect3DTexture9* texture = nullptr;
        HRESULT created = i_device->CreateTexture(
            shape.width, shape.height, shape.levelCount, 0, source.format, D3DPOOL_MANAGED, &texture, nullptr);
        if (FAILED(created) && IsSixteenBit(image.format))
        {
            source = Widened(image, i_bytes);
            created = i_device->CreateTexture(
                shape.width, shape.height, shape.levelCount, 0, source.format, D3DPOOL_MANAGED, &texture, nullptr);
        }
        if (FAILED(created))
        {
            return Refuse(i_origin, created,
                "the device could not create " + DescribeTexture(shape, source.format) + ": "
                    + D3DXDebug::ResultText(created));
        }

        sLevels levels;
        try
        {
            CollectLevels(source, shape, &levels);
        }
        catch (const std::bad_alloc&)
        {
            texture->Release();
            throw;
        }
        for (UINT level = 0; level < shape.levelCount; ++level)
        {
            const HRESULT filled = FillLevel(texture, level, levels.descriptions[level], levels.bytes[level]);
            if (FAILED(filled))
            {
                texture->Release();
                return Refuse(i_origin, filled,
                    "the device could not lock or unlock level " + std::to_string(level) + ": "
                        + D3DXDebug::ResultText(filled));
            }
        }
        *o_texture = texture;
        return D3D_OK;
    }
    catch (const std::bad_alloc&)
    {
        return Refuse(i_origin, E_OUTOFMEMORY, "out of memory for the texture's levels");
    }
}
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, IDirect3DTexture9** ppTexture)
{
    if (ppTexture)
    {
        *ppTexture = nullptr;
    }
    if (!pDevice || !pSrcFile || !ppTexture)
    {
        return D3DERR_INVALIDCALL;
    }

    // A file that cannot be read is reported like one that holds no image.
    const sOrigin origin{"D3DXCreateTextureFromFileA", std::string("\"") + pSrcFile + "\""};
    std::vector<BYTE> file;
    const std::string problem = ReadWholeFile(pSrcFile, &file);
    if (!problem.empty())
    {
        return Refuse(origin, D3DXERR_INVALIDDATA, problem);
    }
    static const BYTE noBytes[1] = {};
    return CreateFromBytes(pDevice, file.empty() ? noBytes : file.data(), file.size(), ppTexture, origin);
}

HRESULT D3DXCreateTextureFromFileInMemory(
    IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, IDirect3DTexture9** ppTexture)
{
    if (ppTexture)
    {
        *ppTexture = nullptr;
    }
    if (!pDevice || !pSrcData || !ppTexture)
    {
        return D3DERR_INVALIDCALL;
    }
    const sOrigin origin{"D3DXCreateTextureFromFileInMemory", std::to_string(SrcDataSize) + " bytes in memory"};
    return CreateFromBytes(pDevice, static_cast<const BYTE*>(pSrcData), SrcDataSize, ppTexture, origin);
}
