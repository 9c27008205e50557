#include "shaders.h"

#include "mainwindow.h"
#include "shadertokenstream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Remembers only the first failure of a load and composes its message only
// when the caller asked for one.
class LoadFailure
{
public:
    explicit LoadFailure(std::string* o_errorMessage) : m_pErrorMessage(o_errorMessage) {}

    void Record(const std::string& i_message)
    {
        if (!m_hasFailed && m_pErrorMessage)
        {
            *m_pErrorMessage = i_message;
        }
        m_hasFailed = true;
    }
    // Composes "prefix + the last Windows error" only when it will be used.
    void RecordWindowsError(const char* i_prefix)
    {
        if (!m_hasFailed && m_pErrorMessage)
        {
            *m_pErrorMessage = i_prefix + DescribeLastWindowsError();
        }
        m_hasFailed = true;
    }
    bool HasFailed() const { return m_hasFailed; }

private:
    std::string* m_pErrorMessage;
    bool m_hasFailed = false;
};

bool ReadCompiledShader(const char* i_path, void*& o_compiledShader, DWORD& o_byteCount, std::string* o_errorMessage);

template <class Shader, class Create>
HRESULT CreateShaderFromFile(IDirect3DDevice9* i_device, const char* i_path, Shader** o_shader,
    ID3DXConstantTable** o_constantTable, Create i_create)
{
    void* compiledShader = nullptr;
    DWORD byteCount = 0;
    std::string errorMessage;
    ReadCompiledShader(i_path, compiledShader, byteCount, &errorMessage);
    // Direct3D walks the tokens without knowing their length: a damaged file
    // is refused here, as a missing one would be, before it is read past its end.
    if (compiledShader && !Graphics::IsWholeShaderTokenStream(compiledShader, byteCount + sizeof(DWORD)))
    {
        std::fprintf(stderr, "The shader program %s is damaged: its tokens do not end within the file\n", i_path);
        std::free(compiledShader);
        compiledShader = nullptr;
    }
    const DWORD* tokens = static_cast<const DWORD*>(compiledShader);
    const HRESULT result = (i_device->*i_create)(tokens, o_shader);
    if (o_constantTable && tokens)
    {
        D3DXGetShaderConstantTable(tokens, o_constantTable);
    }
    // Neither the shader nor its constant table refers to the bytes once made.
    std::free(compiledShader);
    return result;
}

bool ReportShaderCreation(HRESULT i_result, HWND i_window, const char* i_caption, const char* i_text)
{
    if (FAILED(i_result))
    {
        MessageBoxA(i_window, i_text, i_caption, MB_ICONERROR);
        return false;
    }
    return true;
}
}

bool Graphics::LoadCompiledShader(const char* i_path, void*& o_compiledShader, std::string* o_errorMessage)
{
    DWORD byteCount;
    return ReadCompiledShader(i_path, o_compiledShader, byteCount, o_errorMessage);
}

namespace
{
// LoadCompiledShader, also telling the file's byte count (without the end token).
bool ReadCompiledShader(const char* i_path, void*& o_compiledShader, DWORD& o_byteCount, std::string* o_errorMessage)
{
    o_compiledShader = nullptr;
    o_byteCount = 0;
    LoadFailure failure(o_errorMessage);

    HANDLE file =
        CreateFileA(i_path, FILE_GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
    {
        failure.RecordWindowsError("Windows failed to open the shader file: ");
    }
    else
    {
        LARGE_INTEGER fileSize;
        if (GetFileSizeEx(file, &fileSize) == FALSE)
        {
            failure.RecordWindowsError("Windows failed to get the size of shader: ");
        }
        else
        {
            // Only the low 32 bits count: no shader comes near 4 GB.
            const DWORD byteCount = fileSize.u.LowPart;
            o_byteCount = byteCount;
            // Direct3D reads the token stream without knowing its length: an
            // end token after the file's bytes stops a truncated file there.
            o_compiledShader = std::malloc(static_cast<size_t>(byteCount) + sizeof(DWORD));
            if (!o_compiledShader)
            {
                failure.Record("Failed to allocate " + std::to_string(byteCount)
                               + " bytes to read in the shader program " + i_path);
            }
            else
            {
                const DWORD endToken = 0x0000FFFF;
                std::memcpy(static_cast<char*>(o_compiledShader) + byteCount, &endToken, sizeof(endToken));
                DWORD bytesRead;
                if (ReadFile(file, o_compiledShader, byteCount, &bytesRead, NULL) == FALSE)
                {
                    failure.RecordWindowsError("Windows failed to read the contents of shader: ");
                }
            }
        }
    }

    if (failure.HasFailed() && o_compiledShader)
    {
        std::free(o_compiledShader);
        o_compiledShader = nullptr;
    }
    // A failed close still leaves the bytes read with the caller.
    if (file != INVALID_HANDLE_VALUE && CloseHandle(file) == FALSE)
    {
        failure.RecordWindowsError("Windows failed to close the shader file handle: ");
    }
    return !failure.HasFailed();
}
}

HRESULT Graphics::CreateVertexShaderFromFile(IDirect3DDevice9* i_device, const char* i_path,
    IDirect3DVertexShader9** o_shader, ID3DXConstantTable** o_constantTable)
{
    return CreateShaderFromFile(i_device, i_path, o_shader, o_constantTable, &IDirect3DDevice9::CreateVertexShader);
}

HRESULT Graphics::CreateFragmentShaderFromFile(IDirect3DDevice9* i_device, const char* i_path,
    IDirect3DPixelShader9** o_shader, ID3DXConstantTable** o_constantTable)
{
    return CreateShaderFromFile(i_device, i_path, o_shader, o_constantTable, &IDirect3DDevice9::CreatePixelShader);
}

bool Graphics::ReportVertexShaderCreation(HRESULT i_result, HWND i_window)
{
    return ReportShaderCreation(i_result, i_window, "No Vertex Shader", "DirectX failed to create the vertex shader");
}

bool Graphics::ReportFragmentShaderCreation(HRESULT i_result, HWND i_window)
{
    return ReportShaderCreation(
        i_result, i_window, "No Fragment Shader", "DirectX failed to create the fragment shader");
}

bool Graphics::BindSampler(IDirect3DDevice9* i_device, ID3DXConstantTable* i_constantTable, const char* i_name,
    IDirect3DBaseTexture9* i_texture, DWORD* o_samplerIndex)
{
    if (!i_constantTable)
    {
        return false;
    }
    const D3DXHANDLE handle = i_constantTable->GetConstantByName(NULL, i_name);
    if (!handle)
    {
        return false;
    }
    *o_samplerIndex = i_constantTable->GetSamplerIndex(handle);
    i_device->SetTexture(*o_samplerIndex, i_texture);
    return true;
}
