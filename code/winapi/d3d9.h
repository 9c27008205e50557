// Our own declarations of the Direct3D 9 subset the game, D3DX and the tests
// use, for the Linux port (implemented on OpenGL and MojoShader in
// code/platform/d3d9/). Constants keep their documented values and structs
// their documented field order, since data files and buffers rely on them.
#ifndef PORT_D3D9_H
#define PORT_D3D9_H

#include <windows.h>

#define D3D_SDK_VERSION 32
#define D3DADAPTER_DEFAULT 0

#ifndef MAKEFOURCC
// The first character lands in the lowest byte, so the code reads in order in little-endian
// memory: 'D', 'X', 'T', '1' gives 0x31545844. The cast to BYTE comes first so that a negative
// char cannot spread its sign bits over the other characters.
#define MAKEFOURCC(c0, c1, c2, c3)                                                                                     \
    (static_cast<DWORD>(static_cast<BYTE>(c0)) | (static_cast<DWORD>(static_cast<BYTE>(c1)) << 8)                      \
        | (static_cast<DWORD>(static_cast<BYTE>(c2)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(c3)) << 24))
#endif

// ---------------------------------------------------------------------------
// Result codes: facility 0x876 with the severity bit set.
// ---------------------------------------------------------------------------
#define MAKE_D3DHRESULT(code) static_cast<HRESULT>(0x88760000u | static_cast<DWORD>(code))
#define D3D_OK S_OK
// The decimal code fills the low word: 2072 is 0x818, so the result is 0x88760818.
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT(2072)
#define D3DERR_DRIVERINTERNALERROR MAKE_D3DHRESULT(2087)
#define D3DERR_NOTFOUND MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA MAKE_D3DHRESULT(2151)
// A lost device cannot be reset yet; D3DERR_DEVICENOTRESET says that it can be now, so a caller
// waits on the first and calls Reset on the second.
#define D3DERR_DEVICELOST MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT(2154)
// Far below its neighbours, but in the same facility: 380 is 0x17C, which gives 0x8876017C.
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT(2156)

// ---------------------------------------------------------------------------
// Colours: 0xAARRGGBB, stored in memory as the bytes B, G, R, A.
// ---------------------------------------------------------------------------
typedef DWORD D3DCOLOR;
// Each channel is masked, not clamped: 256 becomes 0, not 255. Channels are integers from 0 to
// 255, and a float of 0.5 would be cut to 0. For example (255, 16, 32, 48) gives 0xFF102030.
#define D3DCOLOR_ARGB(a, r, g, b)                                                                                      \
    static_cast<D3DCOLOR>(((static_cast<DWORD>(a) & 0xFF) << 24) | ((static_cast<DWORD>(r) & 0xFF) << 16)              \
                          | ((static_cast<DWORD>(g) & 0xFF) << 8) | (static_cast<DWORD>(b) & 0xFF))
// Only the order of the arguments differs; the value is still laid out as 0xAARRGGBB.
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xFF, r, g, b)

// ---------------------------------------------------------------------------
// Enumerations. The FORCE_DWORD members make every 32-bit value a valid one
// (and the enums 32 bits wide), as in the documented headers.
// ---------------------------------------------------------------------------
enum D3DDEVTYPE
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
    D3DDEVTYPE_FORCE_DWORD = 0x7FFFFFFF,
};

// Names list the channels from the highest bits to the lowest, so A8R8G8B8 lies in little-endian
// memory as B, G, R, A and A8B8G8R8 as R, G, B, A. The values are sparse, and the DXT ones are
// four-character codes (DXT1 is 827611204), so a format cannot index a table directly.
enum D3DFORMAT
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8 = 28,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_L8 = 50,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D16 = 80,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // DXT formats store blocks of 4x4 texels, 8 bytes each for DXT1 and 16 for the others, so
    // sizes must be counted in blocks, with a partial block rounded up: a 10x10 DXT1 level is 3x3
    // blocks, 72 bytes.
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    // DXT2 and DXT4 share the block layouts of DXT3 and DXT5; they differ only in that their
    // colours are already multiplied by alpha.
    D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
    D3DFMT_FORCE_DWORD = 0x7FFFFFFF,
};

// The pool decides what a Reset means for a resource: under Direct3D 9's rules those in
// D3DPOOL_DEFAULT must be released before it and made again after it, while managed and system
// memory ones survive.
enum D3DPOOL
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
    D3DPOOL_FORCE_DWORD = 0x7FFFFFFF,
};

enum D3DRESOURCETYPE
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
    D3DRTYPE_FORCE_DWORD = 0x7FFFFFFF,
};

enum D3DMULTISAMPLE_TYPE
{
    D3DMULTISAMPLE_NONE = 0,
    // With this type the level of antialiasing is picked by MultiSampleQuality, not by the type
    // itself.
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_FORCE_DWORD = 0x7FFFFFFF,
};

enum D3DSWAPEFFECT
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7FFFFFFF,
};

// Zero, so a zero-filled D3DPRESENT_PARAMETERS asks for this one and not for immediate
// presentation.
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000u
#define D3DPRESENT_INTERVAL_ONE 0x00000001u
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000u

// Draw calls count primitives, and the type sets how many vertices those take: n triangles need 3n
// as a list but n + 2 as a strip or fan, so 10 triangles take 30 or 12. A line list needs 2n, a
// line strip n + 1.
enum D3DPRIMITIVETYPE
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7FFFFFFF,
};

// Every state travels as a DWORD, whatever its meaning: a BOOL, a member of one of the enums
// below, or a mask of bits.
enum D3DRENDERSTATETYPE
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    // The reference is on the scale 0 to 255, not 0 to 1: 128 stands for an alpha of about 0.5.
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_FORCE_DWORD = 0x7FFFFFFF,
};

// The first two values equal FALSE and TRUE, so a plain BOOL also works as the value of
// D3DRS_ZENABLE.
enum D3DZBUFFERTYPE
{
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
    D3DZB_FORCE_DWORD = 0x7FFFFFFF,
};

enum D3DFILLMODE
{
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
    D3DFILL_FORCE_DWORD = 0x7FFFFFFF,
};

// Factors start at 1, so a zeroed state is not a valid factor. Usual transparency is SRCALPHA with
// INVSRCALPHA: source 200 over destination 100 at alpha 0.25 gives 200 * 0.25 + 100 * 0.75 = 125.
enum D3DBLEND
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_FORCE_DWORD = 0x7FFFFFFF,
};

enum D3DBLENDOP
{
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
    D3DBLENDOP_FORCE_DWORD = 0x7FFFFFFF,
};

// The new value stands on the left: LESS passes a pixel whose depth is less than the stored one.
// The order is the same as that of OpenGL's comparison constants, but these start at 1.
enum D3DCMPFUNC
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = 0x7FFFFFFF,
};

// D3DCULL_CCW (the default) culls triangles that are counter-clockwise on
// screen: clockwise triangles are the front ones.
enum D3DCULL
{
    // No culling is 1, not 0, so a zeroed value does not turn culling off.
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
    D3DCULL_FORCE_DWORD = 0x7FFFFFFF,
};

// The bits combine into the value of D3DRS_COLORWRITEENABLE: 7 writes colour and keeps the
// target's alpha, 15 writes all four channels.
#define D3DCOLORWRITEENABLE_RED (1u << 0)
#define D3DCOLORWRITEENABLE_GREEN (1u << 1)
#define D3DCOLORWRITEENABLE_BLUE (1u << 2)
#define D3DCOLORWRITEENABLE_ALPHA (1u << 3)

enum D3DSAMPLERSTATETYPE
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    // The value is a float handed over as its bits, not converted: a bias of -0.5 is the DWORD
    // 0xBF000000. A numeric cast would lose it.
    D3DSAMP_MIPMAPLODBIAS = 8,
    // The index of the most detailed level that may be sampled, so a larger number means a
    // blurrier texture; 0 allows the full size.
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_FORCE_DWORD = 0x7FFFFFFF,
};

// For a coordinate of 1.25, WRAP samples at 0.25, MIRROR at 0.75, CLAMP at the edge texel, and
// BORDER gives the border colour. MIRRORONCE mirrors around 0 only and then clamps: -0.25 samples
// at 0.25, 1.25 at the edge.
enum D3DTEXTUREADDRESS
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
    D3DTADDRESS_FORCE_DWORD = 0x7FFFFFFF,
};

enum D3DTEXTUREFILTERTYPE
{
    // As the mip filter, this turns mipmapping off, so only one level is sampled.
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_FORCE_DWORD = 0x7FFFFFFF,
};

// Vertex declarations.
enum D3DDECLTYPE
{
    // Components that a type does not supply are filled from (0, 0, 0, 1): a FLOAT1 of 5 reaches
    // the shader as (5, 0, 0, 1).
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    // Four bytes scaled to 0..1 and reordered, so that a D3DCOLOR, stored as B, G, R, A, reaches
    // the shader as red, green, blue, alpha. UBYTE4N scales too but keeps the memory order; mixing
    // them up swaps red and blue.
    D3DDECLTYPE_D3DCOLOR = 4,
    // Not scaled: a byte of 255 arrives as 255.0, where UBYTE4N gives 1.0. This suits indices,
    // such as those of bones.
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    // Three components of 10 bits each in one DWORD, the top two bits unused; this one is unsigned
    // and unscaled, while DEC3N is signed and divided by 511.
    D3DDECLTYPE_UDEC3 = 13,
    D3DDECLTYPE_DEC3N = 14,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD
{
    D3DDECLMETHOD_DEFAULT = 0,
};

// Usage and UsageIndex together tie an element to a shader input: TEXCOORD with index 1 feeds the
// input declared as TEXCOORD1.
enum D3DDECLUSAGE
{
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    // A position already in screen space, which bypasses the vertex shader's transform.
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};

// ---------------------------------------------------------------------------
// Flags.
// ---------------------------------------------------------------------------
#define D3DCREATE_FPU_PRESERVE 0x00000002u
#define D3DCREATE_MULTITHREADED 0x00000004u
#define D3DCREATE_PUREDEVICE 0x00000010u
// Of the software, hardware and mixed flags a caller gives exactly one, joined with the others by
// OR: hardware with multithreaded is 0x44.
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020u
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040u
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080u

#define D3DUSAGE_RENDERTARGET 0x00000001u
#define D3DUSAGE_DEPTHSTENCIL 0x00000002u
#define D3DUSAGE_WRITEONLY 0x00000008u
#define D3DUSAGE_SOFTWAREPROCESSING 0x00000010u
#define D3DUSAGE_DONOTCLIP 0x00000020u
#define D3DUSAGE_DYNAMIC 0x00000200u
#define D3DUSAGE_AUTOGENMIPMAP 0x00000400u

#define D3DLOCK_READONLY 0x00000010u
#define D3DLOCK_NOSYSLOCK 0x00000800u
// The caller promises not to touch data that earlier draws may still read, so the lock need not
// wait. Streaming code appends under this flag and takes D3DLOCK_DISCARD when the buffer is full.
#define D3DLOCK_NOOVERWRITE 0x00001000u
// Gives up the whole old content, not just the locked range, so anything still needed must be
// written again. It is meant for resources created with D3DUSAGE_DYNAMIC.
#define D3DLOCK_DISCARD 0x00002000u
#define D3DLOCK_DONOTWAIT 0x00004000u
#define D3DLOCK_NO_DIRTY_UPDATE 0x00008000u

// These select which of Clear's Color, Z and Stencil arguments count. The stencil flag needs a
// depth format with stencil bits, such as D24S8; D24X8 has none.
#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u
#define D3DCLEAR_STENCIL 0x00000004u

// Shader version tokens: 0xFFFE for vertex, 0xFFFF for pixel shaders in the
// high word, major and minor version in the low word.
#define D3DVS_VERSION(major, minor) (0xFFFE0000u | (static_cast<DWORD>(major) << 8) | static_cast<DWORD>(minor))
// Pixel shader model 3.0 gives 0xFFFF0300; the two macros below take the 3 and the 0 back out and
// ignore the high word, so they serve vertex versions too.
#define D3DPS_VERSION(major, minor) (0xFFFF0000u | (static_cast<DWORD>(major) << 8) | static_cast<DWORD>(minor))
#define D3DSHADER_VERSION_MAJOR(version) ((static_cast<DWORD>(version) >> 8) & 0xFFu)
#define D3DSHADER_VERSION_MINOR(version) (static_cast<DWORD>(version) & 0xFFu)

// ---------------------------------------------------------------------------
// Structures.
// ---------------------------------------------------------------------------
struct D3DVECTOR
{
    float x;
    float y;
    float z;
};

// Both views share the same 16 floats: the names count from 1 and the array from 0, so _23 is
// m[1][2]. Direct3D's row-vector convention puts a translation in _41, _42 and _43.
struct D3DMATRIX
{
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DRECT
{
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// In pixels, with Y counted down from the top edge, whereas OpenGL counts up from the bottom: in a
// target 720 high, Y 100 with Height 200 corresponds to OpenGL's y of 420.
struct D3DVIEWPORT9
{
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Zero-filling is a usual start, but SwapEffect has no member for 0 and must be set. CreateDevice
// and Reset take the struct by non-const pointer, so callers should expect fields to be filled in.
struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    // Counts only when EnableAutoDepthStencil is set.
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DDEVICE_CREATION_PARAMETERS
{
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    DWORD BehaviorFlags;
};

// Offset is in bytes from the start of the vertex within its stream: a FLOAT3 position at 0 is
// followed by a FLOAT2 texture coordinate at 12, for a stride of 20. Arrays carry no length, so
// each must end with D3DDECL_END.
struct D3DVERTEXELEMENT9
{
    WORD Stream;  // 0xFF ends the declaration
    WORD Offset;
    BYTE Type;    // D3DDECLTYPE
    BYTE Method;  // D3DDECLMETHOD
    BYTE Usage;   // D3DDECLUSAGE
    BYTE UsageIndex;
};
// A brace initialiser, not a block: kept on one line.
// clang-format off
#define D3DDECL_END() {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}
// clang-format on
#define MAXD3DDECLLENGTH 64

struct D3DVERTEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

// Size is in bytes, so the number of indices depends on Format: 600 bytes hold 300 indices in
// INDEX16 and 150 in INDEX32.
struct D3DINDEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

// Describes one mip level. Each level halves both sides, never below 1: level 3 of a 256x64
// texture is 32x8, level 7 is 2x1.
struct D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DLOCKED_RECT
{
    // May exceed the bytes a row uses, so rows must be stepped by Pitch and not by width. A
    // tightly packed 256-wide DXT1 level has 64 blocks of 8 bytes, a pitch of 512.
    INT Pitch;  // bytes from one row (of 4x4 blocks, for DXT formats) to the next
    void* pBits;
};

// These sizes are part of the data layout: padding added by a changed field would shift every
// later item in an array.
static_assert(sizeof(D3DVERTEXELEMENT9) == 8, "a vertex element is 8 bytes");
static_assert(sizeof(D3DMATRIX) == 64, "a matrix is 16 floats");
static_assert(sizeof(D3DCOLOR) == 4, "a colour is 32 bits");
static_assert(sizeof(D3DVECTOR) == 12, "a vector is 3 floats");

// ---------------------------------------------------------------------------
// Interfaces. Every object is reference counted; resources hold a reference to
// their device and the device one to its IDirect3D9.
// ---------------------------------------------------------------------------
struct IDirect3D9;
struct IDirect3DDevice9;

// The ids QueryInterface knows a device by, with their documented values.
constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// Being constexpr, this has its own copy in each source file that includes the header, so ids must
// be compared by value and not by address.
constexpr IID IID_IDirect3DDevice9 = {0xD0223B96, 0xBF7A, 0x43FD, {0x92, 0xBD, 0xA4, 0x3B, 0x0D, 0x82, 0xB9, 0xEB}};

// The interfaces here leave out some of the documented methods, so their virtual table slots
// differ from those on Windows: implementation and callers must both be built against this header.
struct IDirect3DResource9 : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual D3DRESOURCETYPE GetType() = 0;
};

struct IDirect3DVertexBuffer9 : public IDirect3DResource9
{
    // Offset and size are in bytes; zero for both locks the whole buffer. The pointer is valid
    // only until Unlock.
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

struct IDirect3DIndexBuffer9 : public IDirect3DResource9
{
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

struct IDirect3DBaseTexture9 : public IDirect3DResource9
{
    virtual DWORD GetLevelCount() = 0;
};

struct IDirect3DTexture9 : public IDirect3DBaseTexture9
{
    virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
    // A null pRect locks the whole level. Each locked level needs its own UnlockRect with the same
    // number.
    virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
    virtual HRESULT UnlockRect(UINT Level) = 0;
};

struct IDirect3DVertexDeclaration9 : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // With a null pElement, *pNumElements receives the count (D3DDECL_END included).
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;
};

struct IDirect3DVertexShader9 : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // With a null pData, *pSizeOfData receives the size of the token stream in bytes.
    virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};

struct IDirect3DPixelShader9 : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // Used in two calls like the vertex shader's: first with a null pData for the size, then with
    // a buffer of that size.
    virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};

// The device is a state machine: the Set calls bind shaders, buffers, textures and states, which
// stay in force until changed, and a draw uses what is bound at that moment. Getters that hand out
// an interface add a reference, which the caller must release.
struct IDirect3DDevice9 : public IUnknown
{
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** ppD3D9) = 0;
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
    virtual HRESULT Present(
        const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride, const RGNDATA* pDirtyRegion) = 0;

    // Levels of 0 asks for the full chain down to 1x1: 9 levels for a 256x64 texture.
    virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
        IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // A Count of 0 with null pRects clears the whole viewport, not the whole target when the
    // viewport is smaller.
    virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;

    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
    virtual HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
    virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) = 0;
    virtual HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) = 0;

    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
    // BaseVertexIndex is added to each index read: index 5 with a base of 100 fetches vertex 105.
    // startIndex counts indices, not bytes: 10 listed triangles from startIndex 30 read indices 30
    // to 59.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
        UINT NumVertices, UINT startIndex, UINT primCount) = 0;

    virtual HRESULT CreateVertexDeclaration(
        const D3DVERTEXELEMENT9* pVertexElements, IDirect3DVertexDeclaration9** ppDecl) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) = 0;

    // No length is passed: the token stream must carry its own end token.
    virtual HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) = 0;
    // Counts registers of four floats: StartRegister 4 with a count of 4 reads 16 floats and sets
    // registers 4 to 7. The integer calls count the same way, the boolean ones take one BOOL per
    // register.
    virtual HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;
    virtual HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) = 0;
    virtual HRESULT GetVertexShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) = 0;
    virtual HRESULT GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) = 0;

    // Vertex i starts at OffsetInBytes + i * Stride: with offset 64 and stride 20, vertex 3 is at
    // byte 124, and its element at Offset 12 is at 136.
    virtual HRESULT SetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes, UINT Stride) = 0;
    virtual HRESULT GetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes, UINT* pStride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) = 0;

    virtual HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;
    // Pixel shader constants are a register set apart from the vertex shader's: setting register 0
    // here leaves that of the vertex shader alone.
    virtual HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;
    virtual HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) = 0;
    virtual HRESULT GetPixelShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) = 0;
    virtual HRESULT GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) = 0;
};

struct IDirect3D9 : public IUnknown
{
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
        D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};

// Plain pointers: copying or dropping one does not change the reference count.
typedef IDirect3D9* LPDIRECT3D9;
typedef IDirect3DDevice9* LPDIRECT3DDEVICE9;
typedef IDirect3DVertexBuffer9* LPDIRECT3DVERTEXBUFFER9;
typedef IDirect3DIndexBuffer9* LPDIRECT3DINDEXBUFFER9;
typedef IDirect3DBaseTexture9* LPDIRECT3DBASETEXTURE9;
typedef IDirect3DTexture9* LPDIRECT3DTEXTURE9;
typedef IDirect3DVertexDeclaration9* LPDIRECT3DVERTEXDECLARATION9;
typedef IDirect3DVertexShader9* LPDIRECT3DVERTEXSHADER9;
typedef IDirect3DPixelShader9* LPDIRECT3DPIXELSHADER9;

// ---------------------------------------------------------------------------
// Functions.
// ---------------------------------------------------------------------------
// Null unless SDKVersion is D3D_SDK_VERSION.
IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion);

// Profiling markers: OpenGL debug groups where the context has them. Begin
// returns the level the event opens at (0 for an outermost one), End the
// level left open after it, or -1 when no event was open.
int WINAPI D3DPERF_BeginEvent(D3DCOLOR col, LPCWSTR wszName);
// Takes no argument, since it closes the innermost open event; each path out of a marked section
// must therefore call it once.
int WINAPI D3DPERF_EndEvent();

#endif
