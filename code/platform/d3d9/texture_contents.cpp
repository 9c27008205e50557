#include "d3d9/texture_contents.h"

#include "d3d9/device.h"

#include <cstring>

namespace PortD3D9
{
namespace
{
// A hash to find candidates by: the shape and one 8-byte word in every 512
// bytes of each level, plus its last word. Candidates are then compared byte
// for byte, so textures that differ only between the sampled words still
// stay apart; they only share a bucket.
uint64_t HashLevels(const TextureShape& i_shape, const TextureLevels& i_levels)
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    constexpr size_t kStride = 512;
    uint64_t hash = (static_cast<uint64_t>(i_shape.format) << 32) ^ (static_cast<uint64_t>(i_shape.width) << 16)
                    ^ i_shape.height ^ (static_cast<uint64_t>(i_levels.size()) << 48)
                    ^ (i_shape.isDecoded ? 1ull << 63 : 0);
    const auto mix = [&hash](const BYTE* i_bytes, size_t i_count)
    {
        uint64_t word = 0;
        std::memcpy(&word, i_bytes, i_count);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    };
    for (const std::vector<BYTE>& level : i_levels)
    {
        const BYTE* bytes = level.data();
        const size_t size = level.size();
        if (size < 8)
        {
            mix(bytes, size);
            continue;
        }
        for (size_t offset = 0; offset + 8 <= size; offset += kStride)
        {
            mix(bytes + offset, 8);
        }
        mix(bytes + size - 8, 8);
    }
    return hash;
}

bool SameShape(const TextureShape& i_a, const TextureShape& i_b)
{
    return i_a.format == i_b.format && i_a.width == i_b.width && i_a.height == i_b.height
           && i_a.isDecoded == i_b.isDecoded;
}
}

TextureContents::TextureContents(Device* i_pDevice, const TextureShape& i_shape, uint64_t i_hash)
    : m_pDevice(i_pDevice),
      m_shape(i_shape),
      m_hash(i_hash)
{
}

TextureContents::~TextureContents()
{
    m_pDevice->GetTextureContents().Forget(m_hash);
    if (m_name != 0 && m_pDevice->MakeCurrent())
    {
        gl.DeleteTextures(1, &m_name);
        m_pDevice->GetGlState().OnTextureDeleted(m_name);
    }
}

void TextureContents::CopyLevels(TextureLevels* o_levels) const
{
    if (m_droppedSizes.empty())
    {
        *o_levels = m_levels;
        return;
    }
    TextureLevels levels(m_droppedSizes.size());
    for (UINT level = 0; level < levels.size(); ++level)
    {
        ReadLevel(level, &levels[level]);
    }
    o_levels->swap(levels);
}

GLuint TextureContents::GiveUp(TextureLevels* o_levels)
{
    if (m_droppedSizes.empty())
    {
        *o_levels = std::move(m_levels);
        m_levels.clear();
    }
    else
    {
        CopyLevels(o_levels);
    }
    const GLuint name = m_name;
    m_name = 0;
    return name;
}

bool TextureContents::Holds(const TextureShape& i_shape, const TextureLevels& i_levels) const
{
    const size_t levelCount = m_droppedSizes.empty() ? m_levels.size() : m_droppedSizes.size();
    if (!SameShape(m_shape, i_shape) || levelCount != i_levels.size())
    {
        return false;
    }
    for (size_t level = 0; level < levelCount; ++level)
    {
        const size_t size = m_droppedSizes.empty() ? m_levels[level].size() : m_droppedSizes[level];
        if (size != i_levels[level].size())
        {
            return false;
        }
    }
    // A dropped copy is read back one level at a time, only for candidates
    // of the same hash and sizes.
    std::vector<BYTE> readBack;
    for (size_t level = 0; level < levelCount; ++level)
    {
        const std::vector<BYTE>* ours = &readBack;
        if (m_droppedSizes.empty())
        {
            ours = &m_levels[level];
        }
        else
        {
            ReadLevel(static_cast<UINT>(level), &readBack);
        }
        if (std::memcmp(ours->data(), i_levels[level].data(), ours->size()) != 0)
        {
            return false;
        }
    }
    return true;
}

bool TextureContents::CanReadBack() const
{
    return gl.hasTextureReadBack && m_shape.format == D3DFMT_A8R8G8B8 && !m_shape.isDecoded && m_name != 0;
}

bool TextureContents::DropCopy()
{
    if (!m_droppedSizes.empty() || m_levels.empty() || !CanReadBack())
    {
        return false;
    }
    std::vector<size_t> sizes;
    sizes.reserve(m_levels.size());
    for (const std::vector<BYTE>& level : m_levels)
    {
        sizes.push_back(level.size());
    }
    m_droppedSizes.swap(sizes);
    TextureLevels().swap(m_levels);
    return true;
}

// The level as it was uploaded: 0xAARRGGBB words, the bytes B, G, R, A.
void TextureContents::ReadLevel(UINT i_level, std::vector<BYTE>* o_bytes) const
{
    o_bytes->resize(m_droppedSizes[i_level]);
    GlState& state = m_pDevice->GetGlState();
    state.BindTextureForUpload(m_name);
    state.SetPackAlignment(4);
    gl.GetTexImage(GL_TEXTURE_2D, static_cast<GLint>(i_level), GL_BGRA, GL_UNSIGNED_BYTE, o_bytes->data());
}

std::shared_ptr<TextureContents> TextureContentsCache::Share(
    Device* i_pDevice, const TextureShape& i_shape, TextureLevels* io_levels, bool* o_isNew)
{
    const uint64_t hash = HashLevels(i_shape, *io_levels);
    const auto candidates = m_contents.equal_range(hash);
    for (auto entry = candidates.first; entry != candidates.second; ++entry)
    {
        std::shared_ptr<TextureContents> contents = entry->second.lock();
        if (contents && contents->Holds(i_shape, *io_levels))
        {
            *o_isNew = false;
            return contents;
        }
    }

    // Everything that can throw comes before the levels move.
    std::shared_ptr<TextureContents> made(new TextureContents(i_pDevice, i_shape, hash));
    m_contents.emplace(hash, made);
    made->m_levels = std::move(*io_levels);
    io_levels->clear();
    gl.GenTextures(1, &made->m_name);
    *o_isNew = true;
    m_hasNewContents = true;
    return made;
}

size_t TextureContentsCache::CountCopies() const
{
    size_t count = 0;
    for (const auto& entry : m_contents)
    {
        const std::shared_ptr<TextureContents> contents = entry.second.lock();
        count += contents && !contents->m_levels.empty() ? 1 : 0;
    }
    return count;
}

bool TextureContentsCache::DropCopies()
{
    if (!m_hasNewContents)
    {
        return false;
    }
    m_hasNewContents = false;
    bool dropped = false;
    for (const auto& entry : m_contents)
    {
        if (const std::shared_ptr<TextureContents> contents = entry.second.lock())
        {
            dropped = contents->DropCopy() || dropped;
        }
    }
    return dropped;
}

void TextureContentsCache::Forget(uint64_t i_hash)
{
    const auto candidates = m_contents.equal_range(i_hash);
    for (auto entry = candidates.first; entry != candidates.second;)
    {
        entry = entry->second.expired() ? m_contents.erase(entry) : std::next(entry);
    }
}
}
