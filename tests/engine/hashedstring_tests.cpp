#include "engine/hashedstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
struct HashCase
{
    const char* text;
    std::uint32_t expected;
};

// Reference values of FNV-1a with the high half folded into the low half.
const HashCase referenceHashes[] = {
    {"", 0x811C1CD9u},
    {"fast", 0x0294003Bu},
    {"slow", 0x6D952F2Du},
    {"normal", 0xE68B7AD9u},
    {"endLevel", 0xA99CAD14u},
};
}

TEST(HashedString, HashMatchesReferenceValues)
{
    for (const HashCase& c : referenceHashes)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HashedString::Hash(c.text), c.expected);
        EXPECT_EQ(HashedString(c.text).GetHash(), c.expected);
        EXPECT_EQ(HashedString::HashBytes(c.text, std::string(c.text).size()), c.expected);
    }
}

TEST(HashedString, IsCaseSensitive)
{
    EXPECT_NE(HashedString::Hash("Fast"), HashedString::Hash("fast"));
}

TEST(HashedString, HighBytesEnterAsUnsignedValues)
{
    // One byte b: ((basis ^ b) * prime) folded. Computed here independently of
    // the signedness of char.
    const unsigned char byte = 0xE9;
    std::uint32_t expected = (0x811C9DC5u ^ 0xE9u) * 0x01000193u;
    expected ^= expected >> 16;
    const char text[] = {static_cast<char>(byte), '\0'};
    EXPECT_EQ(HashedString::Hash(text), expected);
    EXPECT_EQ(HashedString::HashBytes(&byte, 1), expected);
}

TEST(HashedString, HashBytesCoversEmbeddedZeros)
{
    const char bytes[] = {'a', '\0', 'b'};
    EXPECT_NE(HashedString::HashBytes(bytes, 3), HashedString::Hash("a"));
    EXPECT_EQ(HashedString::HashBytes(bytes, 1), HashedString::Hash("a"));
}

TEST(HashedString, ComparesByHash)
{
    const HashedString fast("fast");
    const HashedString alsoFast(std::string("fast").c_str());
    const HashedString slow("slow");
    EXPECT_TRUE(fast == alsoFast);
    EXPECT_FALSE(fast == slow);
    EXPECT_TRUE(fast != slow);
    const HashedString copy = fast;
    EXPECT_TRUE(copy == fast);
}

#ifndef NDEBUG
TEST(HashedStringDeathTest, NullTextAsserts)
{
    EXPECT_DEATH(HashedString::Hash(nullptr), "i_string");
}
#endif
