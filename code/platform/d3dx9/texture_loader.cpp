// D3DXCreateTextureFromFileA for DDS files, with the defaults of
// D3DXCreateTextureFromFileEx: the file is mapped whole and parsed, its sides
// are rounded up to powers of two (the image resized by area, as D3DX's
// triangle filter), and it gets a full mip chain (made levels box filtered,
// as D3DX's default mip filter), in the file's own format. Each level is then
// copied once into a managed texture of the device and uploaded once.
#include "d3d9/device.h"
#include "d3d9/dxt_decoder.h"
#include "dds_format.h"
#include "dxt_encoder.h"
#include "mip_chain.h"

#include <port_testing.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <vector>

namespace
{
// Files larger than this are not textures this game would load.
constexpr long maxFileSize = 256L * 1024 * 1024;

// A file's bytes mapped read-only: the levels are copied from the page cache
// straight into the texture, with no buffer to fill and copy first. The
// mapping is populated at once: one call instead of a fault every few pages
// as the loader reads through the file.
class MappedFile
{
public:
    explicit MappedFile(const char* i_path)
    {
        const int file = open(i_path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return;
        struct stat status;
        if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxFileSize)
        {
            m_size = static_cast<std::size_t>(status.st_size);
            if (m_size == 0)
                m_isRead = true;
            else
            {
                void* bytes = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
                if (bytes != MAP_FAILED)
                {
                    m_bytes = static_cast<const BYTE*>(bytes);
                    m_isRead = true;
                }
            }
        }
        close(file);
    }
    ~MappedFile()
    {
        if (m_bytes != nullptr)
            munmap(const_cast<BYTE*>(m_bytes), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool IsRead() const { return m_isRead; }
    const BYTE* Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_size; }

private:
    const BYTE* m_bytes = nullptr;
    std::size_t m_size = 0;
    bool m_isRead = false;
};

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

    std::vector<PortD3D9::TextureLevelSource> sources;
    sources.reserve(levels.descriptions.size());
    for (std::size_t index = 0; index < levels.descriptions.size(); ++index)
        sources.push_back({levels.bytes[index], levels.descriptions[index].pitch});
    // Every device is the port's own: the levels go into the texture with one copy each.
    PortD3D9::Device* device = static_cast<PortD3D9::Device*>(i_device);
    const DdsFormat::sLevel& top = levels.descriptions[0];
    IDirect3DTexture9* texture = nullptr;
    const HRESULT created = device->CreateTextureFrom(top.width, top.height, static_cast<UINT>(sources.size()),
                                                      image.format, D3DPOOL_MANAGED, sources.data(), &texture);
    if (FAILED(created))
        return created;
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
    const MappedFile file(pSrcFile);
    if (!file.IsRead())
        return D3DXERR_INVALIDDATA;
    static const BYTE noBytes[1] = {};
    return CreateFromBytes(pDevice, file.Size() > 0 ? file.Bytes() : noBytes, file.Size(), ppTexture);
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
