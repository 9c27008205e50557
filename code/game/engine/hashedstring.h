// A name held as a 32-bit hash of its text, so names compare as integers.
// The text itself is not kept; different texts with equal hashes compare equal.
#ifndef ENGINE_HASHEDSTRING_H
#define ENGINE_HASHEDSTRING_H

#include <cstddef>
#include <cstdint>

class HashedString
{
public:
    explicit HashedString(const char* i_string);

    bool operator==(const HashedString& i_other) const;
    bool operator!=(const HashedString& i_other) const;

    std::uint32_t GetHash() const;

    // Hash of a zero-terminated text (the terminator is not hashed).
    static std::uint32_t Hash(const char* i_string);
    // 32-bit FNV-1a over exactly i_byteCount bytes, high half folded into the low half.
    static std::uint32_t HashBytes(const void* i_bytes, std::size_t i_byteCount);

private:
    std::uint32_t m_hash;
};

#endif
