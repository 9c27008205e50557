// How one actor's mesh is shaded: the two shaders named by a ".material" Lua
// file, its colour textures and normal map, and a colour modifier. The
// material sets its shader constants and textures each time its actor draws.
#ifndef ENGINE_MATERIAL_H
#define ENGINE_MATERIAL_H

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <string>
#include <vector>

struct lua_State;

class Material
{
public:
    Material();
    ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Reads the material file (a Lua chunk returning one table). Reading
    // errors go to the standard error stream; only a missing colour modifier
    // is shown to the user. Returns false when anything could not be read.
    bool Load(const std::string& i_path, HWND i_window, IDirect3DDevice9* i_device);
    bool LoadFragmentShader();
    bool LoadVertexShader();
    // Once at load: the modifier read from the file, or the fragment shader's
    // declared defaults when it is absent.
    void SetColorModifier();
    void SetLightColors(D3DXVECTOR3 i_ambient, D3DXVECTOR3 i_directional);
    // The fragment shader's declared defaults, as loading the shader wrote
    // them.
    void SetDefaultConstants();

    // Each draw, in this order.
    void SetShaders();
    void SetTransforms(D3DXMATRIX i_worldToView, D3DXMATRIX i_viewToScreen);
    void SetTextures();
    void SetLightDirection(D3DXVECTOR3 i_direction);
    void SetModelToWorld(D3DXMATRIX i_modelToWorld);

    // Switches between the first and the second colour texture; bound at the
    // next SetTextures.
    void ToggleTexture();

    // Read-only views of what was loaded.
    D3DXVECTOR3 GetColorModifier() const { return m_colorModifier; }
    IDirect3DTexture9* GetColorTexture() const { return m_colorTexture; }
    const std::vector<IDirect3DTexture9*>& GetTextures() const { return m_textures; }
    IDirect3DTexture9* GetNormalTexture() const { return m_normalTexture; }
    const std::string& GetVertexShaderPath() const { return m_vertexShaderPath; }
    const std::string& GetFragmentShaderPath() const { return m_fragmentShaderPath; }

private:
    bool ReadMaterialTable(lua_State* io_luaState);
    bool ReadTextures(lua_State* io_luaState);
    bool ReadNormalMap(lua_State* io_luaState);
    bool ReadShaderPaths(lua_State* io_luaState);
    bool ReadConstants(lua_State* io_luaState);
    bool ReadColorModifier(lua_State* io_luaState);
    IDirect3DTexture9* LoadTexture(const char* i_path);

    IDirect3DDevice9* m_device;
    HWND m_window;
    IDirect3DVertexShader9* m_vertexShader;
    std::string m_vertexShaderPath;
    D3DXHANDLE m_worldToViewHandle;
    D3DXHANDLE m_viewToScreenHandle;
    D3DXHANDLE m_modelToWorldHandle;
    ID3DXConstantTable* m_vertexConstantTable;
    IDirect3DPixelShader9* m_fragmentShader;
    std::string m_fragmentShaderPath;
    ID3DXConstantTable* m_fragmentConstantTable;
    D3DXHANDLE m_colorModifierHandle;
    D3DXVECTOR3 m_colorModifier;
    D3DXHANDLE m_lightDirectionHandle;
    IDirect3DTexture9* m_colorTexture;           // one of m_textures, not a reference of its own
    std::vector<IDirect3DTexture9*> m_textures;  // a texture that failed to load is kept as null
    DWORD m_colorSamplerIndex;
    IDirect3DTexture9* m_normalTexture;
    DWORD m_normalSamplerIndex;
    bool m_useSecondTexture;
    // Sampler indices are only meaningful once the sampler was found.
    bool m_hasColorSampler;
    bool m_hasNormalSampler;
};

#endif
