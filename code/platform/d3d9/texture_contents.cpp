#include "d3d9/texture_contents.h"

#include "d3d9/device.h"
#include "d3d9/texture.h"

#include <cstring>

namespace PortD3D9
{
namespace
{
// A hash to find candidates by: the shape and one 8-byte word in every 512
// bytes of each level, plus its last word. Candidates are then compared byte
// for byte, so textures that differ only between the sampled words still
// stay apart; they only share a bucket.
uint64_t HashLevels(const TextureShape& i_shape, const TextureLevelSource* i_sources)
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    constexpr size_t kStride = 512;
    uint64_t hash = (static_cast<uint64_t>(i_shape.format) << 32) ^ (static_cast<uint64_t>(i_shape.width) << 16) ^
                    i_shape.height ^ i_shape.levelSizes.size();
    const auto mix = [&hash](const BYTE* i_bytes, size_t i_count) {
        uint64_t word = 0;
        std::memcpy(&word, i_bytes, i_count);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    };
    for (size_t level = 0; level < i_shape.levelSizes.size(); ++level)
    {
        const BYTE* bytes = i_sources[level].bytes;
        const size_t size = i_shape.levelSizes[level];
        if (size < 8)
        {
            mix(bytes, size);
            continue;
        }
        for (size_t offset = 0; offset + 8 <= size; offset += kStride)
            mix(bytes + offset, 8);
        mix(bytes + size - 8, 8);
    }
    return hash;
}

bool SameShape(const TextureShape& i_a, const TextureShape& i_b)
{
    return i_a.format == i_b.format && i_a.width == i_b.width && i_a.height == i_b.height &&
           i_a.levelSizes == i_b.levelSizes;
}
}

TextureContents::TextureContents(Device* i_pDevice, const TextureShape& i_shape, uint64_t i_hash)
    : m_pDevice(i_pDevice), m_shape(i_shape), m_hash(i_hash)
{
}

TextureContents::~TextureContents()
{
    m_pDevice->GetTextureContents().Forget(m_hash);
    if (m_name != 0 && m_pDevice->MakeCurrent())
    {
        m_pDevice->OnTextureDeleted(m_name);
        gl.DeleteTextures(1, &m_name);
    }
}

bool TextureContents::Holds(const TextureShape& i_shape, const TextureLevelSource* i_sources) const
{
    if (!SameShape(m_shape, i_shape))
        return false;
    for (size_t level = 0; level < m_levels.size(); ++level)
    {
        if (std::memcmp(m_levels[level].data(), i_sources[level].bytes, m_levels[level].size()) != 0)
            return false;
    }
    return true;
}

std::shared_ptr<TextureContents> TextureContentsCache::Share(Device* i_pDevice, const TextureShape& i_shape,
                                                             const TextureLevelSource* i_sources, bool* o_isNew)
{
    const uint64_t hash = HashLevels(i_shape, i_sources);
    const auto candidates = m_contents.equal_range(hash);
    for (auto entry = candidates.first; entry != candidates.second; ++entry)
    {
        std::shared_ptr<TextureContents> contents = entry->second.lock();
        if (contents && contents->Holds(i_shape, i_sources))
        {
            *o_isNew = false;
            return contents;
        }
    }

    std::shared_ptr<TextureContents> made(new TextureContents(i_pDevice, i_shape, hash));
    made->m_levels.resize(i_shape.levelSizes.size());
    for (size_t level = 0; level < made->m_levels.size(); ++level)
        made->m_levels[level].assign(i_sources[level].bytes, i_sources[level].bytes + i_shape.levelSizes[level]);
    m_contents.emplace(hash, made);
    gl.GenTextures(1, &made->m_name);
    *o_isNew = true;
    return made;
}

void TextureContentsCache::Forget(uint64_t i_hash)
{
    const auto candidates = m_contents.equal_range(i_hash);
    for (auto entry = candidates.first; entry != candidates.second;)
        entry = entry->second.expired() ? m_contents.erase(entry) : std::next(entry);
}
}
