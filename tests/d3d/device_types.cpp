// Layouts and values of d3d9.h that data files, vertex buffers and the
// Windows build rely on.
#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
TEST(D3D9Types, StructLayoutsMatchTheDocumentedOnes)
{
    EXPECT_EQ(offsetof(D3DVERTEXELEMENT9, Offset), 2u);
    EXPECT_EQ(offsetof(D3DVERTEXELEMENT9, Type), 4u);
    EXPECT_EQ(offsetof(D3DVERTEXELEMENT9, UsageIndex), 7u);
    EXPECT_EQ(sizeof(D3DPRESENT_PARAMETERS), 13 * 4 + sizeof(HWND) + (sizeof(HWND) == 8 ? 4u : 0u));
    EXPECT_EQ(sizeof(D3DSURFACE_DESC), 32u);
    D3DMATRIX matrix = {};
    matrix._23 = 5.0f;
    EXPECT_EQ(matrix.m[1][2], 5.0f);
}

TEST(D3D9Types, ConstantsHaveTheirDocumentedValues)
{
    struct Case
    {
        const char* name;
        DWORD actual;
        DWORD expected;
    };
    const Case cases[] = {
        {"D3DFMT_X8R8G8B8", D3DFMT_X8R8G8B8, 22},
        {"D3DFMT_A8R8G8B8", D3DFMT_A8R8G8B8, 21},
        {"D3DFMT_D16", D3DFMT_D16, 80},
        {"D3DFMT_INDEX32", D3DFMT_INDEX32, 102},
        {"D3DFMT_DXT1", D3DFMT_DXT1, 0x31545844},
        {"D3DFMT_DXT5", D3DFMT_DXT5, 0x35545844},
        {"D3DERR_INVALIDCALL", static_cast<DWORD>(D3DERR_INVALIDCALL), 0x8876086C},
        {"D3DERR_NOTAVAILABLE", static_cast<DWORD>(D3DERR_NOTAVAILABLE), 0x8876086A},
        {"D3DRS_ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE, 27},
        {"D3DRS_ZFUNC", D3DRS_ZFUNC, 23},
        {"D3DSAMP_MIPFILTER", D3DSAMP_MIPFILTER, 7},
        {"D3DBLEND_INVSRCALPHA", D3DBLEND_INVSRCALPHA, 6},
        {"D3DDECLUSAGE_COLOR", D3DDECLUSAGE_COLOR, 10},
        {"D3DDECLTYPE_D3DCOLOR", D3DDECLTYPE_D3DCOLOR, 4},
        {"D3DCREATE_HARDWARE_VERTEXPROCESSING", D3DCREATE_HARDWARE_VERTEXPROCESSING, 0x40},
        {"D3DUSAGE_DYNAMIC", D3DUSAGE_DYNAMIC, 0x200},
        {"D3DCOLOR_ARGB", D3DCOLOR_ARGB(0x80, 0x10, 0x20, 0x30), 0x80102030},
        {"D3DVS_VERSION(3,0)", D3DVS_VERSION(3, 0), 0xFFFE0300},
        {"D3DPS_VERSION(2,0)", D3DPS_VERSION(2, 0), 0xFFFF0200},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }

    const D3DVERTEXELEMENT9 end = D3DDECL_END();
    EXPECT_EQ(end.Stream, 0xFF);
    EXPECT_EQ(end.Type, D3DDECLTYPE_UNUSED);
}
}
