// The exact types of the Win32, Direct3D 9, D3DX 9 and Windows multimedia
// calls the engine makes. This file is compiled twice: against the real
// Windows headers (MinGW-w64, scripts/check-windows.sh) and against the Linux
// port's own declarations (tests/CMakeLists.txt). A port declaration that
// drifts from the real API fails one of the two builds: function pointers
// convert only between identical types.
#include <windows.h>
#include <mmsystem.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <cstdarg>
#include <type_traits>

namespace
{
template <class Interface, class Function>
using Method = Function Interface::*;

template <class Pointer>
void Keep(Pointer)
{
}
}

#define EXPECT_FUNCTION_TYPE(function, ...) Keep<__VA_ARGS__>(&function)
#define EXPECT_METHOD_TYPE(interfaceName, method, ...) Keep<Method<interfaceName, __VA_ARGS__>>(&interfaceName::method)

static_assert(std::is_same_v<WNDPROC, LRESULT (*)(HWND, UINT, WPARAM, LPARAM)>, "WNDPROC has the wrong type");
static_assert(sizeof(D3DVERTEXELEMENT9) == 8, "D3DVERTEXELEMENT9 is 8 bytes");
static_assert(sizeof(D3DMATRIX) == 64, "D3DMATRIX is 64 bytes");
static_assert(sizeof(D3DCOLOR) == 4, "D3DCOLOR is 4 bytes");
static_assert(sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXQUATERNION) == 16 && sizeof(D3DXMATRIX) == 64,
    "D3DX types keep their sizes");

void CheckApiSignatures()
{
    // Window class, window, messages.
    EXPECT_FUNCTION_TYPE(RegisterClassExA, ATOM(*)(const WNDCLASSEXA*));
    EXPECT_FUNCTION_TYPE(UnregisterClassA, BOOL(*)(LPCSTR, HINSTANCE));
    EXPECT_FUNCTION_TYPE(
        CreateWindowExA, HWND(*)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID));
    EXPECT_FUNCTION_TYPE(DestroyWindow, BOOL(*)(HWND));
    EXPECT_FUNCTION_TYPE(ShowWindow, BOOL(*)(HWND, int));
    EXPECT_FUNCTION_TYPE(GetWindowRect, BOOL(*)(HWND, LPRECT));
    EXPECT_FUNCTION_TYPE(GetClientRect, BOOL(*)(HWND, LPRECT));
    EXPECT_FUNCTION_TYPE(MoveWindow, BOOL(*)(HWND, int, int, int, int, BOOL));
    EXPECT_FUNCTION_TYPE(PeekMessageA, BOOL(*)(LPMSG, HWND, UINT, UINT, UINT));
    EXPECT_FUNCTION_TYPE(TranslateMessage, BOOL(*)(const MSG*));
    EXPECT_FUNCTION_TYPE(DispatchMessageA, LRESULT(*)(const MSG*));
    EXPECT_FUNCTION_TYPE(DefWindowProcA, LRESULT(*)(HWND, UINT, WPARAM, LPARAM));
    EXPECT_FUNCTION_TYPE(PostQuitMessage, void (*)(int));
    EXPECT_FUNCTION_TYPE(MessageBoxA, int (*)(HWND, LPCSTR, LPCSTR, UINT));
    EXPECT_FUNCTION_TYPE(LoadIconA, HICON(*)(HINSTANCE, LPCSTR));
    EXPECT_FUNCTION_TYPE(LoadCursorA, HCURSOR(*)(HINSTANCE, LPCSTR));

    // Input, timer, errors, files.
    EXPECT_FUNCTION_TYPE(GetAsyncKeyState, SHORT(*)(int));
    EXPECT_FUNCTION_TYPE(QueryPerformanceCounter, BOOL(*)(LARGE_INTEGER*));
    EXPECT_FUNCTION_TYPE(Sleep, VOID(*)(DWORD));
    EXPECT_FUNCTION_TYPE(QueryPerformanceFrequency, BOOL(*)(LARGE_INTEGER*));
    EXPECT_FUNCTION_TYPE(GetLastError, DWORD(*)());
    EXPECT_FUNCTION_TYPE(SetLastError, void (*)(DWORD));
    EXPECT_FUNCTION_TYPE(FormatMessageA, DWORD(*)(DWORD, LPCVOID, DWORD, DWORD, LPSTR, DWORD, va_list*));
    EXPECT_FUNCTION_TYPE(LocalFree, HLOCAL(*)(HLOCAL));
    EXPECT_FUNCTION_TYPE(OutputDebugStringA, void (*)(LPCSTR));
    EXPECT_FUNCTION_TYPE(GetFileAttributesA, DWORD(*)(LPCSTR));
    EXPECT_FUNCTION_TYPE(CreateFileA, HANDLE(*)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE));
    EXPECT_FUNCTION_TYPE(GetFileSizeEx, BOOL(*)(HANDLE, PLARGE_INTEGER));
    EXPECT_FUNCTION_TYPE(ReadFile, BOOL(*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED));
    EXPECT_FUNCTION_TYPE(CloseHandle, BOOL(*)(HANDLE));

    // Windows multimedia.
    EXPECT_FUNCTION_TYPE(PlaySoundA, BOOL(*)(LPCSTR, HMODULE, DWORD));

    // Direct3D 9.
    EXPECT_FUNCTION_TYPE(Direct3DCreate9, IDirect3D9 * (*)(UINT));
    EXPECT_FUNCTION_TYPE(D3DPERF_BeginEvent, int (*)(D3DCOLOR, LPCWSTR));
    EXPECT_FUNCTION_TYPE(D3DPERF_EndEvent, int (*)());
    EXPECT_METHOD_TYPE(
        IDirect3D9, CreateDevice, HRESULT(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, Clear, HRESULT(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, BeginScene, HRESULT());
    EXPECT_METHOD_TYPE(IDirect3DDevice9, EndScene, HRESULT());
    EXPECT_METHOD_TYPE(IDirect3DDevice9, Present, HRESULT(const RECT*, const RECT*, HWND, const RGNDATA*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, TestCooperativeLevel, HRESULT());
    EXPECT_METHOD_TYPE(IDirect3DDevice9, Reset, HRESULT(D3DPRESENT_PARAMETERS*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetRenderState, HRESULT(D3DRENDERSTATETYPE, DWORD));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetSamplerState, HRESULT(DWORD, D3DSAMPLERSTATETYPE, DWORD));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetTexture, HRESULT(DWORD, IDirect3DBaseTexture9*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, GetCreationParameters, HRESULT(D3DDEVICE_CREATION_PARAMETERS*));
    EXPECT_METHOD_TYPE(
        IDirect3DDevice9, CreateVertexDeclaration, HRESULT(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetVertexDeclaration, HRESULT(IDirect3DVertexDeclaration9*));
    EXPECT_METHOD_TYPE(
        IDirect3DDevice9, CreateVertexBuffer, HRESULT(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, CreateIndexBuffer,
        HRESULT(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetStreamSource, HRESULT(UINT, IDirect3DVertexBuffer9*, UINT, UINT));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetIndices, HRESULT(IDirect3DIndexBuffer9*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, DrawPrimitive, HRESULT(D3DPRIMITIVETYPE, UINT, UINT));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, DrawIndexedPrimitive, HRESULT(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, CreateVertexShader, HRESULT(const DWORD*, IDirect3DVertexShader9**));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, CreatePixelShader, HRESULT(const DWORD*, IDirect3DPixelShader9**));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetVertexShader, HRESULT(IDirect3DVertexShader9*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetPixelShader, HRESULT(IDirect3DPixelShader9*));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetVertexShaderConstantF, HRESULT(UINT, const float*, UINT));
    EXPECT_METHOD_TYPE(IDirect3DDevice9, SetPixelShaderConstantF, HRESULT(UINT, const float*, UINT));
    EXPECT_METHOD_TYPE(IDirect3DVertexBuffer9, Lock, HRESULT(UINT, UINT, void**, DWORD));
    EXPECT_METHOD_TYPE(IDirect3DVertexBuffer9, Unlock, HRESULT());
    EXPECT_METHOD_TYPE(IDirect3DIndexBuffer9, Lock, HRESULT(UINT, UINT, void**, DWORD));
    EXPECT_METHOD_TYPE(IDirect3DIndexBuffer9, Unlock, HRESULT());
    EXPECT_METHOD_TYPE(IDirect3DTexture9, GetLevelDesc, HRESULT(UINT, D3DSURFACE_DESC*));

    // D3DX 9.
    EXPECT_FUNCTION_TYPE(D3DXGetShaderConstantTable, HRESULT(*)(const DWORD*, ID3DXConstantTable**));
    EXPECT_FUNCTION_TYPE(D3DXCreateTextureFromFileA, HRESULT(*)(IDirect3DDevice9*, LPCSTR, IDirect3DTexture9**));
    EXPECT_FUNCTION_TYPE(D3DXMatrixPerspectiveFovLH, D3DXMATRIX * (*)(D3DXMATRIX*, FLOAT, FLOAT, FLOAT, FLOAT));
    EXPECT_FUNCTION_TYPE(
        D3DXMatrixTransformation, D3DXMATRIX
                                      * (*)(D3DXMATRIX*, const D3DXVECTOR3*, const D3DXQUATERNION*, const D3DXVECTOR3*,
                                          const D3DXVECTOR3*, const D3DXQUATERNION*, const D3DXVECTOR3*));
    EXPECT_FUNCTION_TYPE(D3DXQuaternionRotationAxis, D3DXQUATERNION * (*)(D3DXQUATERNION*, const D3DXVECTOR3*, FLOAT));
    EXPECT_FUNCTION_TYPE(D3DXMatrixRotationY, D3DXMATRIX * (*)(D3DXMATRIX*, FLOAT));
    EXPECT_FUNCTION_TYPE(D3DXVec3Normalize, D3DXVECTOR3 * (*)(D3DXVECTOR3*, const D3DXVECTOR3*));
    EXPECT_METHOD_TYPE(ID3DXConstantTable, GetConstantByName, D3DXHANDLE(D3DXHANDLE, LPCSTR));
    EXPECT_METHOD_TYPE(ID3DXConstantTable, GetSamplerIndex, UINT(D3DXHANDLE));
    EXPECT_METHOD_TYPE(ID3DXConstantTable, SetMatrix, HRESULT(IDirect3DDevice9*, D3DXHANDLE, const D3DXMATRIX*));
    EXPECT_METHOD_TYPE(ID3DXConstantTable, SetFloatArray, HRESULT(IDirect3DDevice9*, D3DXHANDLE, const FLOAT*, UINT));
    EXPECT_METHOD_TYPE(ID3DXConstantTable, SetDefaults, HRESULT(IDirect3DDevice9*));
}
