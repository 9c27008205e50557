// Our own D3DX 9, the subset the game uses, on Windows and on the Linux port:
// vector, quaternion and matrix maths (row-major, row vectors, left-handed),
// shader constant tables read from the CTAB comment of compiled shaders, and
// textures loaded from DDS files. Values and layouts follow the documented
// D3DX 9 API.
#ifndef GAME_D3DX9_H
#define GAME_D3DX9_H

#include <windows.h>
#include <d3d9.h>

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------
#define D3DX_PI (3.141592654f)
#define D3DXToRadian(degree) ((degree) * (D3DX_PI / 180.0f))
#define D3DXToDegree(radian) ((radian) * (180.0f / D3DX_PI))

#define D3DX_DEFAULT (static_cast<UINT>(-1))

// D3DX errors share the facility of DirectDraw (0x876).
#define D3DXERR_INVALIDDATA static_cast<HRESULT>(0x88760B59)

// ---------------------------------------------------------------------------
// Maths types. Default constructors leave the values unset, as D3DX does.
// ---------------------------------------------------------------------------
struct D3DXVECTOR2
{
    FLOAT x, y;

    D3DXVECTOR2() = default;
    explicit D3DXVECTOR2(const FLOAT* i_values);
    D3DXVECTOR2(FLOAT i_x, FLOAT i_y);

    operator FLOAT*();
    operator const FLOAT*() const;

    D3DXVECTOR2& operator+=(const D3DXVECTOR2& i_other);
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& i_other);
    D3DXVECTOR2& operator*=(FLOAT i_scale);
    D3DXVECTOR2& operator/=(FLOAT i_divisor);

    D3DXVECTOR2 operator+() const;
    D3DXVECTOR2 operator-() const;

    D3DXVECTOR2 operator+(const D3DXVECTOR2& i_other) const;
    D3DXVECTOR2 operator-(const D3DXVECTOR2& i_other) const;
    D3DXVECTOR2 operator*(FLOAT i_scale) const;
    D3DXVECTOR2 operator/(FLOAT i_divisor) const;
    friend D3DXVECTOR2 operator*(FLOAT i_scale, const D3DXVECTOR2& i_vector);

    bool operator==(const D3DXVECTOR2& i_other) const;
    bool operator!=(const D3DXVECTOR2& i_other) const;
};

struct D3DXVECTOR3 : public D3DVECTOR
{
    D3DXVECTOR3() = default;
    explicit D3DXVECTOR3(const FLOAT* i_values);
    D3DXVECTOR3(const D3DVECTOR& i_vector);
    D3DXVECTOR3(FLOAT i_x, FLOAT i_y, FLOAT i_z);

    operator FLOAT*();
    operator const FLOAT*() const;

    D3DXVECTOR3& operator+=(const D3DXVECTOR3& i_other);
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& i_other);
    D3DXVECTOR3& operator*=(FLOAT i_scale);
    D3DXVECTOR3& operator/=(FLOAT i_divisor);

    D3DXVECTOR3 operator+() const;
    D3DXVECTOR3 operator-() const;

    D3DXVECTOR3 operator+(const D3DXVECTOR3& i_other) const;
    D3DXVECTOR3 operator-(const D3DXVECTOR3& i_other) const;
    D3DXVECTOR3 operator*(FLOAT i_scale) const;
    D3DXVECTOR3 operator/(FLOAT i_divisor) const;
    friend D3DXVECTOR3 operator*(FLOAT i_scale, const D3DXVECTOR3& i_vector);

    bool operator==(const D3DXVECTOR3& i_other) const;
    bool operator!=(const D3DXVECTOR3& i_other) const;
};

struct D3DXVECTOR4
{
    FLOAT x, y, z, w;

    D3DXVECTOR4() = default;
    explicit D3DXVECTOR4(const FLOAT* i_values);
    D3DXVECTOR4(const D3DVECTOR& i_xyz, FLOAT i_w);
    D3DXVECTOR4(FLOAT i_x, FLOAT i_y, FLOAT i_z, FLOAT i_w);

    operator FLOAT*();
    operator const FLOAT*() const;

    D3DXVECTOR4& operator+=(const D3DXVECTOR4& i_other);
    D3DXVECTOR4& operator-=(const D3DXVECTOR4& i_other);
    D3DXVECTOR4& operator*=(FLOAT i_scale);
    D3DXVECTOR4& operator/=(FLOAT i_divisor);

    D3DXVECTOR4 operator+() const;
    D3DXVECTOR4 operator-() const;

    D3DXVECTOR4 operator+(const D3DXVECTOR4& i_other) const;
    D3DXVECTOR4 operator-(const D3DXVECTOR4& i_other) const;
    D3DXVECTOR4 operator*(FLOAT i_scale) const;
    D3DXVECTOR4 operator/(FLOAT i_divisor) const;
    friend D3DXVECTOR4 operator*(FLOAT i_scale, const D3DXVECTOR4& i_vector);

    bool operator==(const D3DXVECTOR4& i_other) const;
    bool operator!=(const D3DXVECTOR4& i_other) const;
};

struct D3DXMATRIX : public D3DMATRIX
{
    D3DXMATRIX() = default;
    explicit D3DXMATRIX(const FLOAT* i_values);
    D3DXMATRIX(const D3DMATRIX& i_matrix);
    D3DXMATRIX(FLOAT i_11, FLOAT i_12, FLOAT i_13, FLOAT i_14, FLOAT i_21, FLOAT i_22, FLOAT i_23, FLOAT i_24,
        FLOAT i_31, FLOAT i_32, FLOAT i_33, FLOAT i_34, FLOAT i_41, FLOAT i_42, FLOAT i_43, FLOAT i_44);

    FLOAT& operator()(UINT i_row, UINT i_column);
    FLOAT operator()(UINT i_row, UINT i_column) const;

    operator FLOAT*();
    operator const FLOAT*() const;

    D3DXMATRIX& operator*=(const D3DXMATRIX& i_other);
    D3DXMATRIX& operator+=(const D3DXMATRIX& i_other);
    D3DXMATRIX& operator-=(const D3DXMATRIX& i_other);
    D3DXMATRIX& operator*=(FLOAT i_scale);
    D3DXMATRIX& operator/=(FLOAT i_divisor);

    D3DXMATRIX operator+() const;
    D3DXMATRIX operator-() const;

    D3DXMATRIX operator*(const D3DXMATRIX& i_other) const;
    D3DXMATRIX operator+(const D3DXMATRIX& i_other) const;
    D3DXMATRIX operator-(const D3DXMATRIX& i_other) const;
    D3DXMATRIX operator*(FLOAT i_scale) const;
    D3DXMATRIX operator/(FLOAT i_divisor) const;
    friend D3DXMATRIX operator*(FLOAT i_scale, const D3DXMATRIX& i_matrix);

    bool operator==(const D3DXMATRIX& i_other) const;
    bool operator!=(const D3DXMATRIX& i_other) const;
};

struct D3DXQUATERNION
{
    FLOAT x, y, z, w;

    D3DXQUATERNION() = default;
    explicit D3DXQUATERNION(const FLOAT* i_values);
    D3DXQUATERNION(FLOAT i_x, FLOAT i_y, FLOAT i_z, FLOAT i_w);

    operator FLOAT*();
    operator const FLOAT*() const;

    D3DXQUATERNION& operator+=(const D3DXQUATERNION& i_other);
    D3DXQUATERNION& operator-=(const D3DXQUATERNION& i_other);
    D3DXQUATERNION& operator*=(const D3DXQUATERNION& i_other);
    D3DXQUATERNION& operator*=(FLOAT i_scale);
    D3DXQUATERNION& operator/=(FLOAT i_divisor);

    D3DXQUATERNION operator+() const;
    D3DXQUATERNION operator-() const;

    D3DXQUATERNION operator+(const D3DXQUATERNION& i_other) const;
    D3DXQUATERNION operator-(const D3DXQUATERNION& i_other) const;
    D3DXQUATERNION operator*(const D3DXQUATERNION& i_other) const;
    D3DXQUATERNION operator*(FLOAT i_scale) const;
    D3DXQUATERNION operator/(FLOAT i_divisor) const;
    friend D3DXQUATERNION operator*(FLOAT i_scale, const D3DXQUATERNION& i_quaternion);

    bool operator==(const D3DXQUATERNION& i_other) const;
    bool operator!=(const D3DXQUATERNION& i_other) const;
};

static_assert(sizeof(D3DXVECTOR2) == 8, "D3DXVECTOR2 is two floats");
static_assert(sizeof(D3DXVECTOR3) == 12, "D3DXVECTOR3 is three floats");
static_assert(sizeof(D3DXVECTOR4) == 16, "D3DXVECTOR4 is four floats");
static_assert(sizeof(D3DXQUATERNION) == 16, "D3DXQUATERNION is four floats");
static_assert(sizeof(D3DXMATRIX) == 64, "D3DXMATRIX is sixteen floats");

// ---------------------------------------------------------------------------
// Maths functions. Each returns its output pointer; the output may be one of
// the inputs.
// ---------------------------------------------------------------------------
FLOAT D3DXVec3Length(const D3DXVECTOR3* pV);
FLOAT D3DXVec3LengthSq(const D3DXVECTOR3* pV);
FLOAT D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
// The zero vector normalises to the zero vector.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV);
// (x, y, z, 1) times the matrix, divided by the resulting w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// (x, y, z, 0) times the matrix: directions ignore the translation.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut);
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// Rotation pQ1 followed by rotation pQ2.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2);
// Angle in radians about the axis pV (normalised first).
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV, FLOAT Angle);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut);
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
// Null when the matrix has no inverse, and then neither *pOut nor
// *pDeterminant is written; otherwise pDeterminant (optional) receives the
// determinant.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM);
FLOAT D3DXMatrixDeterminant(const D3DXMATRIX* pM);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn, FLOAT zf);
D3DXMATRIX* D3DXMatrixLookAtLH(
    D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt, const D3DXVECTOR3* pUp);
// Msc^-1 * Msr^-1 * Ms * Msr * Msc * Mrc^-1 * Mr * Mrc * Mt; a null argument
// stands for the identity, and without a scaling the scaling part is left
// out. Msr^-1 is the rotation of the scaling rotation's conjugate, taken as
// given: the inverse of Msr only when the quaternion is a unit one.
D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* pOut, const D3DXVECTOR3* pScalingCenter,
    const D3DXQUATERNION* pScalingRotation, const D3DXVECTOR3* pScaling, const D3DXVECTOR3* pRotationCenter,
    const D3DXQUATERNION* pRotation, const D3DXVECTOR3* pTranslation);

// ---------------------------------------------------------------------------
// Shader constant tables
// ---------------------------------------------------------------------------
// A handle names a constant: the pointer the table handed out, or the
// constant's name itself.
typedef const char* D3DXHANDLE;
typedef D3DXHANDLE* LPD3DXHANDLE;

enum D3DXREGISTER_SET
{
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3,
    D3DXRS_FORCE_DWORD = 0x7fffffff
};

enum D3DXPARAMETER_CLASS
{
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
    D3DXPC_FORCE_DWORD = 0x7fffffff
};

enum D3DXPARAMETER_TYPE
{
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE1D = 6,
    D3DXPT_TEXTURE2D = 7,
    D3DXPT_TEXTURE3D = 8,
    D3DXPT_TEXTURECUBE = 9,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
    D3DXPT_PIXELSHADER = 15,
    D3DXPT_VERTEXSHADER = 16,
    D3DXPT_PIXELFRAGMENT = 17,
    D3DXPT_VERTEXFRAGMENT = 18,
    D3DXPT_UNSUPPORTED = 19,
    D3DXPT_FORCE_DWORD = 0x7fffffff
};

struct D3DXCONSTANTTABLE_DESC
{
    LPCSTR Creator;
    DWORD Version;
    UINT Constants;
};

struct D3DXCONSTANT_DESC
{
    LPCSTR Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT StructMembers;
    UINT Bytes;
    LPCVOID DefaultValue;
};

// The table of one compiled shader. Setters write the device's vertex or pixel
// shader constants, picked from the version the table was compiled for, in the
// constant's register set (float4, int4 or bool). Values are converted to the
// constant's type: a float given to an int constant loses its fraction, any
// value given to a bool constant becomes 0 or 1. Registers a call reaches get
// zeros in the components it gives no value, except that an int4 register
// holding fewer than three ints is a loop counter (count, start, step) as
// loop and rep read it: its z is 1, so an int 2 gives (2, 0, 1, 0), an int2
// (4, 5, 1, 0) and an int3 (2, 3, 4, 0), whichever setter wrote them. Setters
// return D3DERR_INVALIDCALL without a device, for an unknown handle, a
// sampler or missing values.
//
// A struct (not an array of them, and with no struct among its members) takes
// values poured over its members in declaration order: each member takes as
// many values as it holds (a float 1, a float3 3, a float3x2 6), converted to
// its type, and starts a register of its own; values left over are not used,
// and too few for the next member write nothing more (D3D_OK). SetFloatArray,
// SetIntArray, SetBoolArray, SetValue, SetVector(Array) (4 floats a vector)
// and SetMatrix(Array) (16 floats a matrix, row by row) pour. SetMatrixTranspose,
// SetMatrixTransposeArray and the two pointer-array forms write the first
// member alone, as the same call on that member would. Arrays of structs and
// structs inside structs are written element by element as the array setters
// fill any array; that is not yet what D3DX on Windows does with them.
//
// Handles name every constant, array element and struct member: the pointer
// the table handed out, or the full name ("lights[1].color") in its place.
// An element sits where its array's layout puts it; a member starts right
// after the registers the members before it have, which stop at the end of
// what the table gave its constant (so a member may have none). Every
// description's DefaultValue, with registers or without, points at its own
// part of the constant's default inside GetBufferPointer()'s block (null when
// the constant has no default, or the part would lie past the block).
struct ID3DXConstantTable : public IUnknown
{
    // The CTAB block the table was read from.
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) = 0;
    // Fills the one description of the constant whatever *pCount says; pCount
    // (optional) receives 1. An element's Name is its array's.
    virtual HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) = 0;
    // The sampler register of a sampler constant; (UINT)-1 for anything else.
    virtual UINT GetSamplerIndex(D3DXHANDLE hConstant) = 0;
    // A top-level constant (null parent) or a member of a struct by index.
    virtual D3DXHANDLE GetConstant(D3DXHANDLE hConstant, UINT Index) = 0;
    // A top-level constant, or a member of the parent, by name; the name may
    // go on to elements and members ("p[0].i1").
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) = 0;
    // An element of an array; element 0 of a constant that is no array is itself.
    virtual D3DXHANDLE GetConstantElement(D3DXHANDLE hConstant, UINT Index) = 0;

    // Writes every constant that has a default value (float4, int4 and bool),
    // whole registers as the table holds them (no loop step is added).
    virtual HRESULT SetDefaults(IDirect3DDevice9* pDevice) = 0;
    // The constant's whole value, in its own type (floats, ints or BOOLs, a
    // struct's members in order); fewer bytes than it needs (0 included)
    // write nothing, and that is D3D_OK. An array takes the whole elements
    // the bytes hold, and nothing only when they hold less than one: of a
    // float[2], 0 to 3 bytes write nothing, 4 to 7 the first element and 8 or
    // more both; of a float3[2], 12 to 23 bytes the first; of a float3x2[2],
    // 24 to 47 the first. Int registers keep their loop layout: an int[2]
    // given 4 bytes writes (n0, 0, 1, 0) to the first.
    virtual HRESULT SetValue(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) = 0;
    // SetBool, SetInt and SetFloat set a scalar constant (an array's first
    // element); on a vector, matrix or struct they write nothing and succeed.
    virtual HRESULT SetBool(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, BOOL b) = 0;
    // The *Array setters fill whole elements (whole members of a struct, as
    // above) in order; values left over for a last, partial element are dropped.
    virtual HRESULT SetBoolArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const BOOL* pb, UINT Count) = 0;
    virtual HRESULT SetInt(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, INT n) = 0;
    virtual HRESULT SetIntArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const INT* pn, UINT Count) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, FLOAT f) = 0;
    virtual HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const FLOAT* pf, UINT Count) = 0;
    // A vector sets a vector's first element, spreads its four components
    // over the elements of an array of scalars, or pours them over a struct;
    // a matrix or an array of structs is left as it is (D3D_OK).
    // SetVectorArray sets one element per vector.
    virtual HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) = 0;
    virtual HRESULT SetVectorArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector, UINT Count) = 0;
    // A matrix sets the rows x columns corner of a matrix constant (by rows or
    // transposed by columns, as its class says), one row per element of an
    // array of vectors, or its 16 values over an array of scalars; of a
    // struct, see above. The array forms set one element per matrix; the
    // Transpose forms transpose first.
    virtual HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetMatrixArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix, UINT Count) = 0;
    virtual HRESULT SetMatrixPointerArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX** ppMatrix, UINT Count) = 0;
    virtual HRESULT SetMatrixTranspose(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix, UINT Count) = 0;
    virtual HRESULT SetMatrixTransposePointerArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX** ppMatrix, UINT Count) = 0;
};
typedef ID3DXConstantTable* LPD3DXCONSTANTTABLE;

// Reads the CTAB comment of a compiled shader (the token stream that
// CreateVertexShader / CreatePixelShader take). Tokens that do not start with
// a vertex or pixel shader version (an effect, a texture shader, no shader at
// all) give D3D_OK and no table; a shader without a readable table gives
// D3DXERR_INVALIDDATA.
HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, ID3DXConstantTable** ppConstantTable);

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------
// DDS files: A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4,
// R8G8B8, DXT1, DXT3 and DXT5. Sides are rounded up to powers of two (DXT
// ones to whole 4x4 blocks as well), the image stretched to them, and the
// texture gets a full mip chain, the file's levels first. The file's format
// is kept when the device takes it; 24-bit files, and 16-bit ones the device
// lacks, are loaded as X8R8G8B8 (A8R8G8B8 with alpha). Of a cube map the first
// face, of a volume the first slice, is loaded as a 2-D texture with the
// file's level count. Other files (luminance, DX10 headers, ...) and files
// that cannot be read fail with D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, IDirect3DTexture9** ppTexture);
// The same from a file's bytes already in memory.
HRESULT D3DXCreateTextureFromFileInMemory(
    IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, IDirect3DTexture9** ppTexture);

#endif
