#include "material.h"

#include "shaders.h"

#include "luasandbox.h"

#include <lua.hpp>

#include <cassert>
#include <cstdio>
#include <string>

namespace
{
// Loads the file in the sandbox and runs it, keeping every result. On failure
// the error text Lua left is written to standard error and nothing stays on
// the stack.
bool RunMaterialFile(lua_State* luaState, const char* i_path)
{
    int status = LUA_OK;
    const LuaSandbox::Failure failure = LuaSandbox::RunFile(
        luaState, i_path, LuaSandbox::kNoEnvironment, LUA_MULTRET, "the material file takes too long to run", &status);
    if (failure != LuaSandbox::Failure::None)
    {
        const char* const errorText = lua_tolstring(luaState, -1, nullptr);
        if (errorText)
        {
            std::fputs(errorText, stderr);
        }
        else
        {
            // Only strings can be printed; say what the error was instead.
            std::fprintf(stderr, "(error object is a %s value)", luaL_typename(luaState, -1));
        }
        lua_pop(luaState, 1);
        return false;
    }
    return true;
}

// Pushes table[key] of the table on the stack top; when it is not a table,
// writes the message, pops it again and returns false.
bool PushTableValue(lua_State* luaState, const char* i_key)
{
    lua_pushstring(luaState, i_key);
    lua_gettable(luaState, -2);
    if (lua_type(luaState, -1) != LUA_TTABLE)
    {
        std::fprintf(stderr, "The value at \"%s\" must be a table (instead of a %s)\n", i_key,
            lua_typename(luaState, lua_type(luaState, -1)));
        lua_pop(luaState, 1);
        return false;
    }
    return true;
}

void SetFloat3(IDirect3DDevice9* i_device, ID3DXConstantTable* i_table, D3DXHANDLE i_handle, const D3DXVECTOR3& i_value)
{
    if (i_table)
    {
        i_table->SetFloatArray(i_device, i_handle, i_value, 3);
    }
}

void SetMatrix(IDirect3DDevice9* i_device, ID3DXConstantTable* i_table, D3DXHANDLE i_handle, const D3DXMATRIX& i_value)
{
    if (i_table)
    {
        i_table->SetMatrix(i_device, i_handle, &i_value);
    }
}

template <class Object>
void ReleaseAndClear(Object*& io_object)
{
    if (io_object)
    {
        io_object->Release();
        io_object = nullptr;
    }
}

// Only the first two textures are ever drawn (the toggle switches between
// them). A list of thousands would stall loading and exhaust texture memory,
// and the length of a sparse table can be near 2^31, so only this many
// entries are read.
const lua_Integer kMaxTextureEntries = 16;

// A component of -1 marks the modifier as absent: the shader's defaults apply.
const float kAbsentComponent = -1.0f;
}

Material::Material()
    : m_device(nullptr),
      m_window(NULL),
      m_vertexShader(nullptr),
      m_worldToViewHandle(nullptr),
      m_viewToScreenHandle(nullptr),
      m_modelToWorldHandle(nullptr),
      m_vertexConstantTable(nullptr),
      m_fragmentShader(nullptr),
      m_fragmentConstantTable(nullptr),
      m_colorModifierHandle(nullptr),
      m_colorModifier(kAbsentComponent, kAbsentComponent, kAbsentComponent),
      m_lightDirectionHandle(nullptr),
      m_colorTexture(nullptr),
      m_colorSamplerIndex(0),
      m_normalTexture(nullptr),
      m_normalSamplerIndex(0),
      m_useSecondTexture(false),
      m_hasColorSampler(false),
      m_hasNormalSampler(false)
{
}

Material::~Material()
{
    ReleaseAndClear(m_vertexShader);
    ReleaseAndClear(m_fragmentShader);
    ReleaseAndClear(m_vertexConstantTable);
    ReleaseAndClear(m_fragmentConstantTable);
    // m_colorTexture is one of these and is not released on its own.
    for (IDirect3DTexture9*& texture : m_textures)
    {
        ReleaseAndClear(texture);
    }
    m_colorTexture = nullptr;
    ReleaseAndClear(m_normalTexture);
}

bool Material::Load(const std::string& i_path, HWND i_window, IDirect3DDevice9* i_device)
{
    m_window = i_window;
    m_device = i_device;
    m_useSecondTexture = false;
    bool hasFailed = false;

    lua_State* const luaState = luaL_newstate();
    if (!luaState)
    {
        std::fputs("Failed to create a new Lua state\n", stderr);
        return false;
    }

    if (!RunMaterialFile(luaState, i_path.c_str()))
    {
        hasFailed = true;
    }
    else
    {
        const int resultCount = lua_gettop(luaState);
        if (resultCount != 1)
        {
            std::fprintf(stderr, "Asset files must return a single table (instead of %d values)\n", resultCount);
            lua_pop(luaState, resultCount);
            hasFailed = true;
        }
        else
        {
            if (lua_type(luaState, -1) != LUA_TTABLE)
            {
                std::fprintf(stderr, "Asset files must return a table (instead of a %s)\n",
                    lua_typename(luaState, lua_type(luaState, -1)));
                hasFailed = true;
            }
            else if (!ReadMaterialTable(luaState))
            {
                hasFailed = true;
            }
            lua_pop(luaState, 1);
        }
    }

    assert(lua_gettop(luaState) == 0);
    lua_close(luaState);
    return !hasFailed;
}

bool Material::ReadMaterialTable(lua_State* io_luaState)
{
    // Each key is read only when the ones before it were tables.
    typedef bool (Material::*KeyReader)(lua_State*);
    const struct
    {
        const char* key;
        KeyReader read;
    } readers[] = {
        {"texture", &Material::ReadTextures},
        {"normal", &Material::ReadNormalMap},
        {"shaders", &Material::ReadShaderPaths},
        {"constants", &Material::ReadConstants},
    };
    for (const auto& reader : readers)
    {
        if (!PushTableValue(io_luaState, reader.key))
        {
            return false;
        }
        const bool wasRead = (this->*reader.read)(io_luaState);
        lua_pop(io_luaState, 1);
        if (!wasRead)
        {
            return false;
        }
    }
    return true;
}

IDirect3DTexture9* Material::LoadTexture(const char* i_path)
{
    // A texture that fails to load is kept as none: nothing undefined is stored.
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileA(m_device, i_path, &texture)))
    {
        texture = nullptr;
    }
    return texture;
}

bool Material::ReadTextures(lua_State* io_luaState)
{
    const lua_Integer length = luaL_len(io_luaState, -1);
    if (length > kMaxTextureEntries)
    {
        std::fprintf(stderr, "The texture list has %s entries; only the first %s are read\n",
            std::to_string(length).c_str(), std::to_string(kMaxTextureEntries).c_str());
    }
    for (lua_Integer i = 1; i <= length && i <= kMaxTextureEntries; ++i)
    {
        lua_pushinteger(io_luaState, i);
        lua_gettable(io_luaState, -2);
        if (lua_isstring(io_luaState, -1))
        {
            m_textures.push_back(LoadTexture(lua_tolstring(io_luaState, -1, nullptr)));
        }
        lua_pop(io_luaState, 1);
    }
    m_colorTexture = m_textures.empty() ? nullptr : m_textures[0];
    return true;
}

bool Material::ReadNormalMap(lua_State* io_luaState)
{
    lua_pushinteger(io_luaState, 1);
    lua_gettable(io_luaState, -2);
    if (lua_isstring(io_luaState, -1))
    {
        // A second normal entry in the file must not leak the first texture.
        ReleaseAndClear(m_normalTexture);
        m_normalTexture = LoadTexture(lua_tolstring(io_luaState, -1, nullptr));
    }
    lua_pop(io_luaState, 1);
    return true;
}

bool Material::ReadShaderPaths(lua_State* io_luaState)
{
    const struct
    {
        const char* key;
        std::string* path;
    } entries[] = {
        {"vertexShader", &m_vertexShaderPath},
        {"fragmentShader", &m_fragmentShaderPath},
    };
    for (const auto& entry : entries)
    {
        lua_pushstring(io_luaState, entry.key);
        lua_gettable(io_luaState, -2);
        if (lua_isstring(io_luaState, -1))
        {
            size_t length = 0;
            const char* const text = lua_tolstring(io_luaState, -1, &length);
            entry.path->assign(text, length);
        }
        lua_pop(io_luaState, 1);
    }
    return true;
}

bool Material::ReadConstants(lua_State* io_luaState)
{
    return ReadColorModifier(io_luaState);
}

bool Material::ReadColorModifier(lua_State* io_luaState)
{
    lua_pushstring(io_luaState, "g_colorModifier");
    lua_gettable(io_luaState, -2);
    bool wasRead = false;
    if (lua_type(io_luaState, -1) == LUA_TTABLE)
    {
        float* const components[] = {&m_colorModifier.x, &m_colorModifier.y, &m_colorModifier.z};
        wasRead = true;
        for (int i = 0; i < 3 && wasRead; ++i)
        {
            lua_pushinteger(io_luaState, i + 1);
            lua_gettable(io_luaState, -2);
            if (lua_isnumber(io_luaState, -1))
            {
                *components[i] = static_cast<float>(lua_tonumberx(io_luaState, -1, nullptr));
            }
            else
            {
                wasRead = false;
            }
            lua_pop(io_luaState, 1);
        }
    }
    lua_pop(io_luaState, 1);

    if (!wasRead)
    {
        MessageBoxA(
            m_window, "g_colorModifier does not exist. Using default values.", "No ColorModifier", MB_ICONWARNING);
        m_colorModifier.x = kAbsentComponent;
    }
    return wasRead;
}

bool Material::LoadFragmentShader()
{
    const HRESULT result = Graphics::CreateFragmentShaderFromFile(
        m_device, m_fragmentShaderPath.c_str(), &m_fragmentShader, &m_fragmentConstantTable);
    if (m_fragmentConstantTable)
    {
        m_colorModifierHandle = m_fragmentConstantTable->GetConstantByName(nullptr, "g_colorModifier");
        m_lightDirectionHandle = m_fragmentConstantTable->GetConstantByName(nullptr, "g_light_directional_direction");
    }
    m_hasColorSampler = Graphics::BindSampler(
        m_device, m_fragmentConstantTable, "g_color_sampler", m_colorTexture, &m_colorSamplerIndex);
    m_hasNormalSampler = Graphics::BindSampler(
        m_device, m_fragmentConstantTable, "g_normal_sampler", m_normalTexture, &m_normalSamplerIndex);
    SetDefaultConstants();
    return Graphics::ReportFragmentShaderCreation(result, m_window);
}

bool Material::LoadVertexShader()
{
    const HRESULT result = Graphics::CreateVertexShaderFromFile(
        m_device, m_vertexShaderPath.c_str(), &m_vertexShader, &m_vertexConstantTable);
    if (m_vertexConstantTable)
    {
        m_worldToViewHandle = m_vertexConstantTable->GetConstantByName(nullptr, "g_transform_worldToView");
        m_viewToScreenHandle = m_vertexConstantTable->GetConstantByName(nullptr, "g_transform_viewToScreen");
        m_modelToWorldHandle = m_vertexConstantTable->GetConstantByName(nullptr, "g_transform_modelToWorld");
    }
    return Graphics::ReportVertexShaderCreation(result, m_window);
}

void Material::SetColorModifier()
{
    if (!m_fragmentConstantTable)
    {
        return;
    }
    if (m_colorModifier.x == kAbsentComponent || m_colorModifier.y == kAbsentComponent
        || m_colorModifier.z == kAbsentComponent)
    {
        // Resets every fragment constant with a declared default, the modifier included.
        m_fragmentConstantTable->SetDefaults(m_device);
    }
    else
    {
        m_fragmentConstantTable->SetFloatArray(m_device, m_colorModifierHandle, m_colorModifier, 3);
    }
}

void Material::SetDefaultConstants()
{
    if (m_fragmentConstantTable)
    {
        m_fragmentConstantTable->SetDefaults(m_device);
    }
}

void Material::SetLightColors(D3DXVECTOR3 i_ambient, D3DXVECTOR3 i_directional)
{
    if (!m_fragmentConstantTable)
    {
        return;
    }
    SetFloat3(m_device, m_fragmentConstantTable, m_fragmentConstantTable->GetConstantByName(nullptr, "g_light_ambient"),
        i_ambient);
    SetFloat3(m_device, m_fragmentConstantTable,
        m_fragmentConstantTable->GetConstantByName(nullptr, "g_light_directional_color"), i_directional);
}

void Material::SetShaders()
{
    HRESULT result = m_device->SetVertexShader(m_vertexShader);
    assert(SUCCEEDED(result));
    result = m_device->SetPixelShader(m_fragmentShader);
    assert(SUCCEEDED(result));
    (void)result;
}

void Material::SetTransforms(D3DXMATRIX i_worldToView, D3DXMATRIX i_viewToScreen)
{
    SetMatrix(m_device, m_vertexConstantTable, m_worldToViewHandle, i_worldToView);
    SetMatrix(m_device, m_vertexConstantTable, m_viewToScreenHandle, i_viewToScreen);
}

void Material::SetTextures()
{
    if (m_hasColorSampler)
    {
        m_device->SetTexture(m_colorSamplerIndex, m_colorTexture);
    }
    if (m_hasNormalSampler)
    {
        m_device->SetTexture(m_normalSamplerIndex, m_normalTexture);
    }
}

void Material::SetLightDirection(D3DXVECTOR3 i_direction)
{
    SetFloat3(m_device, m_fragmentConstantTable, m_lightDirectionHandle, i_direction);
}

void Material::SetModelToWorld(D3DXMATRIX i_modelToWorld)
{
    SetMatrix(m_device, m_vertexConstantTable, m_modelToWorldHandle, i_modelToWorld);
}

void Material::ToggleTexture()
{
    m_useSecondTexture = !m_useSecondTexture;
    const std::size_t index = m_useSecondTexture ? 1 : 0;
    m_colorTexture = index < m_textures.size() ? m_textures[index] : nullptr;
}
