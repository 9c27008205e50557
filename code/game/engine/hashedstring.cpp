#include "hashedstring.h"

#include <cassert>
#include <cstring>

namespace
{
const std::uint32_t kFnvOffsetBasis = 0x811C9DC5u;
const std::uint32_t kFnvPrime = 0x01000193u;
}

HashedString::HashedString(const char* i_string) : m_hash(Hash(i_string))
{
}

bool HashedString::operator==(const HashedString& i_other) const
{
    return m_hash == i_other.m_hash;
}

bool HashedString::operator!=(const HashedString& i_other) const
{
    return !(*this == i_other);
}

std::uint32_t HashedString::GetHash() const
{
    return m_hash;
}

std::uint32_t HashedString::Hash(const char* i_string)
{
    assert(i_string);
    if (i_string == nullptr)
    {
        // Without assertions a null text hashes like the empty one instead of crashing.
        return HashBytes(nullptr, 0);
    }
    return HashBytes(i_string, std::strlen(i_string));
}

std::uint32_t HashedString::HashBytes(const void* i_bytes, std::size_t i_byteCount)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(i_bytes);
    std::uint32_t hash = kFnvOffsetBasis;
    for (std::size_t i = 0; i < i_byteCount; ++i)
    {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash ^ (hash >> 16);
}
