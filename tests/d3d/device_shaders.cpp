// Shader token checks, shader objects and the constant registers.
#include "device_fixture.h"

#include <cstdlib>

namespace
{
using DeviceTesting::Assemble;
using DeviceTesting::DeviceTest;

// Ends the hand-written token streams below. Because it is the last DWORD of a stream, cutting
// bytes from the tail damages it first.
constexpr DWORD kEnd = 0x0000FFFF;

// Gives the tokens as raw bytes in host memory order, so that a case can stop at any byte and not
// just between DWORDs. On a little-endian machine 0xFFFE0200 becomes 00 02 FE FF.
std::vector<BYTE> ToBytes(const std::vector<DWORD>& i_tokens)
{
    std::vector<BYTE> bytes(i_tokens.size() * 4);
    // An empty vector may return a null data(), and memcpy must not be given a null pointer even
    // for zero bytes.
    if (!bytes.empty())
    {
        std::memcpy(bytes.data(), i_tokens.data(), bytes.size());
    }
    return bytes;
}

// Comment token of i_length DWORDs.
DWORD Comment(DWORD i_length)
{
    // The length counts the DWORDs that follow this token, not the token itself: Comment(2) is
    // 0x0002FFFE and has two payload DWORDs behind it.
    return (i_length << 16) | 0xFFFE;
}

// Instruction token with its parameter count in bits 24-27.
DWORD Instruction(DWORD i_opcode, DWORD i_length)
{
    // Nothing masks i_length, so it has to stay within 0 to 15 or it spills into bit 28 and above.
    // Instruction(1, 2) gives 0x02000001.
    return (i_length << 24) | i_opcode;
}

TEST(ShaderTokens, WellFormedStreamsGiveTheirExactLength)
{
    const std::vector<DWORD> vertex = Assemble(DeviceTesting::kColorVertexShader);
    const std::vector<DWORD> pixel = Assemble(DeviceTesting::kColorPixelShader);
    // Has to stop the test here if assembling gave nothing, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(vertex.empty());
    ASSERT_EQ(vertex.back(), kEnd);
    std::size_t length = 0;
    // The size goes in as bytes and the length comes back as bytes, hence the factor of 4 on both
    // sides.
    EXPECT_TRUE(PortTest::CheckShaderTokens(vertex.data(), vertex.size() * 4, false, &length));
    EXPECT_EQ(length, vertex.size() * 4);
    EXPECT_TRUE(PortTest::CheckShaderTokens(pixel.data(), pixel.size() * 4, true, &length));
    EXPECT_EQ(length, pixel.size() * 4);

    // Bytes after END (a file read whole) are not part of the stream.
    std::vector<BYTE> padded = ToBytes(vertex);
    // Six bytes are one whole DWORD and a half, so the padded size is not a multiple of 4 either.
    // The reported length must still stop right after END.
    padded.insert(padded.end(), {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03});
    EXPECT_TRUE(PortTest::CheckShaderTokens(padded.data(), padded.size(), false, &length));
    EXPECT_EQ(length, vertex.size() * 4);

    // Comments are skipped by their length; 3_0 and 2_x versions are accepted.
    const std::vector<DWORD> commented = {0xFFFE0300, Comment(2), 0x42415443, 0, kEnd};
    // Comment(2) covers 0x42415443 and 0, so the next token looked at is END. If the payload were
    // read as instructions, the stream would be refused.
    EXPECT_TRUE(PortTest::CheckShaderTokens(commented.data(), commented.size() * 4, false, &length));
    const std::vector<DWORD> twoX = {0xFFFF0201, kEnd};
    EXPECT_TRUE(PortTest::CheckShaderTokens(twoX.data(), twoX.size() * 4, true, &length));
}

TEST(ShaderTokens, MalformedStreamsAreRejectedWithoutReadingPastTheEnd)
{
    const std::vector<DWORD> valid = Assemble(DeviceTesting::kColorVertexShader);
    const std::vector<BYTE> validBytes = ToBytes(valid);
    // The input is held as bytes because several cases end in the middle of a DWORD.
    struct Case
    {
        const char* what;
        std::vector<BYTE> bytes;
        bool isPixelShader;
    };
    // Each entry breaks one rule. In "comment one token too long" the two payload DWORDs are the 0
    // and kEnd itself, so no END is left to find. "Instruction longer than the stream" announces
    // 15 parameters with a single DWORD behind it, and 0x7FFF comment DWORDs would reach 131068
    // bytes ahead in a stream of 12 bytes.
    const Case cases[] = {
        {"empty", {}, false},
        {"half a version token", {0x00, 0x02, 0xFE}, false},
        {"version token alone", ToBytes({0xFFFE0200}), false},
        {"missing END", std::vector<BYTE>(validBytes.begin(), validBytes.end() - 4), false},
        {"END cut in half", std::vector<BYTE>(validBytes.begin(), validBytes.end() - 2), false},
        {"truncated inside an instruction", std::vector<BYTE>(validBytes.begin(), validBytes.begin() + 12), false},
        {"pixel version for a vertex shader", ToBytes({0xFFFF0200, kEnd}), false},
        {"vertex version for a pixel shader", ToBytes({0xFFFE0200, kEnd}), true},
        {"not a version token", ToBytes({0x12345678, kEnd}), false},
        {"shader model 1", ToBytes({0xFFFE0101, kEnd}), false},
        {"shader model 4", ToBytes({0xFFFE0400, kEnd}), false},
        {"absurd comment length", ToBytes({0xFFFE0200, Comment(0x7FFF), kEnd}), false},
        {"comment one token too long", ToBytes({0xFFFE0200, Comment(2), 0, kEnd}), false},
        {"instruction longer than the stream", ToBytes({0xFFFE0200, Instruction(1, 15), kEnd}), false},
        {"unknown opcode", ToBytes({0xFFFE0200, Instruction(0x1234, 0), kEnd}), false},
        {"reserved bit set", ToBytes({0xFFFE0200, 0x80000001, 0, 0, kEnd}), false},
    };
    for (const Case& c : cases)
    {
        // An exactly sized heap copy: AddressSanitizer reports any read past it.
        BYTE* copy = static_cast<BYTE*>(std::malloc(c.bytes.empty() ? 1 : c.bytes.size()));
        // malloc(0) is allowed to return null, which would fail this check for the empty case;
        // that is why at least one byte is requested.
        ASSERT_NE(copy, nullptr);
        if (!c.bytes.empty())
        {
            std::memcpy(copy, c.bytes.data(), c.bytes.size());
        }
        // Starts at a value other than 0, so the check below shows that a refused stream really
        // writes 0 to the length.
        std::size_t length = 99;
        // EXPECT and not ASSERT: a failing case must still reach free() and let the remaining
        // cases run. The text after << tells which case failed.
        EXPECT_FALSE(PortTest::CheckShaderTokens(copy, c.bytes.size(), c.isPixelShader, &length)) << c.what;
        EXPECT_EQ(length, 0u) << c.what;
        std::free(copy);
    }
    // A null stream is refused even though a size of 64 is claimed, and the null length pointer
    // must not be written through on the way out.
    EXPECT_FALSE(PortTest::CheckShaderTokens(nullptr, 64, false, nullptr)) << "null bytes";
}

TEST_F(DeviceTest, CreateShaderRejectsTokensThatAreNotAShaderOfItsStage)
{
    const std::vector<DWORD> vertex = Assemble(DeviceTesting::kColorVertexShader);
    const std::vector<DWORD> pixel = Assemble(DeviceTesting::kColorPixelShader);
    // The pointers start as a non-null dummy that is never dereferenced. Starting from null, a
    // failed create that left its output untouched would go unnoticed.
    IDirect3DVertexShader9* vertexShader = reinterpret_cast<IDirect3DVertexShader9*>(1);
    IDirect3DPixelShader9* pixelShader = reinterpret_cast<IDirect3DPixelShader9*>(1);
    // Both streams are valid in themselves and are only handed to the wrong stage. The version
    // token tells them apart: its upper half is 0xFFFE for vertex shaders and 0xFFFF for pixel
    // shaders.
    EXPECT_EQ(m_device->CreateVertexShader(pixel.data(), &vertexShader), D3DERR_INVALIDCALL);
    EXPECT_EQ(vertexShader, nullptr);
    EXPECT_EQ(m_device->CreatePixelShader(vertex.data(), &pixelShader), D3DERR_INVALIDCALL);
    EXPECT_EQ(pixelShader, nullptr);
    EXPECT_EQ(m_device->CreateVertexShader(nullptr, &vertexShader), D3DERR_INVALIDCALL);

    // CreateVertexShader receives a pointer and no size, so streams that lack their END are left
    // to the token tests above, where a size can be passed. These four all finish with END.
    const std::vector<std::vector<DWORD>> rejected = {
        {0x12345678, kEnd},
        {0xFFFE0101, kEnd},
        {0xFFFE0200, Instruction(0x1234, 0), kEnd},
        {0xFFFE0200, 0x80000001, 0, 0, kEnd},
    };
    for (const std::vector<DWORD>& tokens : rejected)
    {
        EXPECT_EQ(m_device->CreateVertexShader(tokens.data(), &vertexShader), D3DERR_INVALIDCALL);
    }

    // Well-formed tokens that MojoShader cannot translate fail the same way:
    // mov to a sampler register.
    const std::vector<DWORD> untranslatable = {0xFFFE0200, Instruction(1, 2), 0x880F0000, 0x90E40000, kEnd};
    // The lengths add up here: Instruction(1, 2) is followed by exactly two parameters and END, so
    // a truncated or overlong token is not the reason for the refusal.
    EXPECT_EQ(m_device->CreateVertexShader(untranslatable.data(), &vertexShader), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, ShaderGivesBackItsTokens)
{
    std::vector<DWORD> tokens = Assemble(DeviceTesting::kColorVertexShader);
    // Taken before the extra DWORD is appended, so it counts the tokens up to and including END.
    const size_t length = tokens.size();
    tokens.push_back(0xDEADBEEF);  // past END: not part of the shader
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(tokens.data(), &shader), D3D_OK);
    Keep(shader);
    UINT size = 0;
    // With a null buffer GetFunction only reports the size in bytes; the second call below copies
    // the tokens.
    ASSERT_EQ(shader->GetFunction(nullptr, &size), D3D_OK);
    // Must hold before the copy is made: the buffer has room for length DWORDs, and a larger
    // reported size would let the next call write past it.
    ASSERT_EQ(size, length * 4);
    std::vector<DWORD> copy(length);
    ASSERT_EQ(shader->GetFunction(copy.data(), &size), D3D_OK);
    // The comparison runs over copy, which has length elements, so the DWORD appended to tokens
    // takes no part.
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), tokens.begin()));
}

TEST_F(DeviceTest, ConstantRegistersAreRangeChecked)
{
    // A register is four floats. The largest valid count below is 256 registers, or 1024 floats,
    // which fits in these 1040. The same buffer is the source for the set and the target for the
    // get.
    std::vector<float> values(260 * 4, 1.0f);
    struct Case
    {
        const char* what;
        bool isPixel;
        UINT start;
        UINT count;
        HRESULT expected;
    };
    // The valid ranges are 0 to 255 for vertex and 0 to 223 for pixel registers. 250 + 7 ends at
    // 257, one too many. 0xFFFFFFFF + 2 wraps around to 1 in 32 bits, so a plain "start + count <=
    // 256" would let it through. A count of 0 is accepted and not an error.
    const Case cases[] = {
        {"all vertex registers", false, 0, 256, D3D_OK},
        {"last vertex register", false, 255, 1, D3D_OK},
        {"past the vertex registers", false, 256, 1, D3DERR_INVALIDCALL},
        {"running over the end", false, 250, 7, D3DERR_INVALIDCALL},
        {"start that wraps around", false, 0xFFFFFFFFu, 2, D3DERR_INVALIDCALL},
        {"all pixel registers", true, 0, 224, D3D_OK},
        {"last pixel register", true, 223, 1, D3D_OK},
        {"past the pixel registers", true, 224, 1, D3DERR_INVALIDCALL},
        {"nothing", true, 10, 0, D3D_OK},
    };
    for (const Case& c : cases)
    {
        // Set and get use the same range, since both directions have to accept and refuse alike.
        const HRESULT set = c.isPixel ? m_device->SetPixelShaderConstantF(c.start, values.data(), c.count)
                                      : m_device->SetVertexShaderConstantF(c.start, values.data(), c.count);
        const HRESULT get = c.isPixel ? m_device->GetPixelShaderConstantF(c.start, values.data(), c.count)
                                      : m_device->GetVertexShaderConstantF(c.start, values.data(), c.count);
        EXPECT_EQ(set, c.expected) << c.what;
        EXPECT_EQ(get, c.expected) << c.what;
    }
    EXPECT_EQ(m_device->SetVertexShaderConstantF(0, nullptr, 1), D3DERR_INVALIDCALL);
    const int integers[4] = {1, 2, 3, 4};
    // There are 16 integer registers, so 15 is the last valid start and 16 the first refused one.
    EXPECT_EQ(m_device->SetVertexShaderConstantI(16, integers, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetVertexShaderConstantI(15, integers, 1), D3D_OK);
}

TEST_F(DeviceTest, ConstantsReadBackAsWritten)
{
    const float vertexValues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float pixelValues[4] = {-1.5f, 0.25f, 100.0f, 0.0f};
    // Eight floats fill two registers, c10 and c11, so this also covers a write that spans more
    // than one register.
    ASSERT_EQ(m_device->SetVertexShaderConstantF(10, vertexValues, 2), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShaderConstantF(3, pixelValues, 1), D3D_OK);
    float read[8] = {};
    ASSERT_EQ(m_device->GetVertexShaderConstantF(10, read, 2), D3D_OK);
    EXPECT_TRUE(std::equal(read, read + 8, vertexValues));
    ASSERT_EQ(m_device->GetPixelShaderConstantF(3, read, 1), D3D_OK);
    EXPECT_TRUE(std::equal(read, read + 4, pixelValues));
    // The vertex and pixel files are separate.
    ASSERT_EQ(m_device->GetPixelShaderConstantF(10, read, 1), D3D_OK);
    // read[0] still held -1.5 from c3, so the 0 must come from the get. A file shared with the
    // vertex stage would give 1 here, the value written to vertex c10.
    EXPECT_EQ(read[0], 0.0f);

    // Boolean registers hold one BOOL each, not four. The 7 must come back as TRUE: any nonzero
    // value is stored as 1, so callers can't get their own number back.
    const BOOL flags[3] = {TRUE, 7, FALSE};
    BOOL readFlags[3] = {};
    ASSERT_EQ(m_device->SetPixelShaderConstantB(0, flags, 3), D3D_OK);
    ASSERT_EQ(m_device->GetPixelShaderConstantB(0, readFlags, 3), D3D_OK);
    EXPECT_EQ(readFlags[0], TRUE);
    EXPECT_EQ(readFlags[1], TRUE);
    EXPECT_EQ(readFlags[2], FALSE);
}

TEST_F(DeviceTest, PixelShaderConstantsAndShaderSwitchesReachTheFrame)
{
    using DeviceTesting::ColorVertex;
    UseDeclaration(DeviceTesting::kColorVertexElements);
    // Two red triangles that cover x from -1 to 0, the left half of the target. Their corners run
    // clockwise because the default cull mode drops counterclockwise triangles.
    UseVertices(std::vector<ColorVertex>{{-1, -1, 0.5f, 0xFFFF0000}, {-1, 1, 0.5f, 0xFFFF0000},
        {0, -1, 0.5f, 0xFFFF0000}, {0, -1, 0.5f, 0xFFFF0000}, {-1, 1, 0.5f, 0xFFFF0000}, {0, 1, 0.5f, 0xFFFF0000}});
    ClearTo(0xFF000000);

    // Vertex colour on the left half, then c0 of the pixel shader on the right.
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // The vertices stay the same; adding c0 = (1, 0, 0, 0) moves x from -1..0 to 0..1 and leaves
    // y, z and w alone. This c0 comes from def in the vertex shader and is separate from the pixel
    // shader's c0 set below.
    UseShaders("vs_2_0\n"
               "def c0, 1, 0, 0, 0\n"
               "dcl_position v0\n"
               "add oPos, v0, c0\n",
        "ps_2_0\n"
        "mov oC0, c0\n");
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, green, 1), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    // The target is 64 by 48, so x = 16 lies in the middle of the left half and x = 48 in the
    // middle of the right half. Red on the left also shows that the second draw did not touch the
    // first one's pixels.
    ExpectPixel(16, 24, 0xFFFF0000);
    ExpectPixel(48, 24, 0xFF00FF00);

    // A new value for the same register shows at the next draw.
    const float blue[4] = {0, 0, 1, 1};
    // Only the constant changes; no shader is bound again and nothing is cleared, so blue can only
    // appear if the draw picks up the new value.
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, blue, 1), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(48, 24, 0xFF0000FF);
}

TEST_F(DeviceTest, ReleasedShadersLeaveTheDeviceUsable)
{
    UseDeclaration(DeviceTesting::kColorVertexElements);
    UseVertices(std::vector<DeviceTesting::ColorVertex>{
        {-1, -1, 0.5f, 0xFFFF0000}, {-1, 1, 0.5f, 0xFFFF0000}, {1, -1, 0.5f, 0xFFFF0000}});
    const std::vector<DWORD> vertexTokens = Assemble(DeviceTesting::kColorVertexShader);
    const std::vector<DWORD> pixelTokens = Assemble(DeviceTesting::kColorPixelShader);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(vertexTokens.data(), &vertexShader), D3D_OK);
    ASSERT_EQ(m_device->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
    // Only the pixel shader goes to Keep here, since the test releases the first vertex shader
    // itself.
    Keep(pixelShader);
    ASSERT_EQ(m_device->SetVertexShader(vertexShader), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShader), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);

    // Released while bound: the device forgets it and refuses to draw.
    EXPECT_EQ(vertexShader->Release(), 0u);
    // Again a non-null dummy, so that null has to be written by GetVertexShader.
    IDirect3DVertexShader9* current = reinterpret_cast<IDirect3DVertexShader9*>(1);
    ASSERT_EQ(m_device->GetVertexShader(&current), D3D_OK);
    EXPECT_EQ(current, nullptr);
    // Pixel shader, declaration and vertices are still set; the missing vertex shader alone is
    // enough for the refusal.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);

    ASSERT_EQ(m_device->CreateVertexShader(vertexTokens.data(), &vertexShader), D3D_OK);
    Keep(vertexShader);
    // Only the vertex shader has to be bound again, because the other state survived the release
    // and the refused draw.
    ASSERT_EQ(m_device->SetVertexShader(vertexShader), D3D_OK);
    ClearTo(0xFF000000);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    ReadBack();
    // The triangle fills the lower left half of the target, and (8, 40) lies well inside it. The
    // clear just before removed the first draw, so this red comes from the new shader.
    ExpectPixel(8, 40, 0xFFFF0000);
}
}

namespace
{
// Shader objects made from the same tokens (each actor loads its own) draw with
// the constants set for them, and releasing one leaves the other drawing.
TEST_F(DeviceTest, ShadersFromTheSameTokensStayIndependent)
{
    using DeviceTesting::ColorVertex;
    UseDeclaration(DeviceTesting::kColorVertexElements);
    // The vertices are red, but the pixel shader below outputs only c0, so a red result would mean
    // the constant was not used.
    UseVertices(std::vector<ColorVertex>{{-1, -1, 0.5f, 0xFFFF0000}, {-1, 1, 0.5f, 0xFFFF0000},
        {1, -1, 0.5f, 0xFFFF0000}, {1, -1, 0.5f, 0xFFFF0000}, {-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFFFF0000}});
    const std::vector<DWORD> vertexTokens = Assemble(DeviceTesting::kColorVertexShader);
    const std::vector<DWORD> pixelTokens = Assemble("ps_2_0\n"
                                                    "mov oC0, c0\n");
    IDirect3DVertexShader9* vertexShaders[2] = {};
    IDirect3DPixelShader9* pixelShaders[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(m_device->CreateVertexShader(vertexTokens.data(), &vertexShaders[i]), D3D_OK);
        ASSERT_EQ(m_device->CreatePixelShader(pixelTokens.data(), &pixelShaders[i]), D3D_OK);
    }
    // Only the second pair goes to Keep; the first is released by hand further down.
    Keep(vertexShaders[1]);
    Keep(pixelShaders[1]);
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    ClearTo(0xFF000000);
    ASSERT_EQ(m_device->SetVertexShader(vertexShaders[0]), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShaders[0]), D3D_OK);
    // The constant is set on the device and not on a shader object, so it is set again after
    // switching to the second pair.
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, green, 1), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, 0xFF00FF00);

    // The first pair goes while bound; the second, made from the same tokens, draws on.
    EXPECT_EQ(vertexShaders[0]->Release(), 0u);
    EXPECT_EQ(pixelShaders[0]->Release(), 0u);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->SetVertexShader(vertexShaders[1]), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShaders[1]), D3D_OK);
    // Blue instead of green, because the target is not cleared in between: a leftover from the
    // first draw would still read as green.
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, blue, 1), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, 0xFF0000FF);
}
}
