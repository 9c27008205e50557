// A vertex declaration: the elements, checked once at creation and already
// translated into the attribute formats MojoShader's GL glue takes.
#ifndef PORT_D3D9_VERTEX_DECLARATION_H
#define PORT_D3D9_VERTEX_DECLARATION_H

#include "d3d9/com_object.h"

#include <mojoshader/mojoshader.h>

#include <utility>
#include <vector>

namespace PortD3D9
{
struct VertexAttribute
{
    UINT stream;
    UINT offset;
    UINT byteSize;  // bytes the element reads from a vertex
    MOJOSHADER_usage usage;
    int usageIndex;
    unsigned int componentCount;  // GL_BGRA for D3DCOLOR: the bytes are B, G, R, A
    MOJOSHADER_attributeType type;
    bool normalized;
};

class VertexDeclaration final : public DeviceChild<IDirect3DVertexDeclaration9>
{
public:
    static HRESULT Create(Device* i_pDevice, const D3DVERTEXELEMENT9* i_elements, VertexDeclaration** o_ppDeclaration);

    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;

    const std::vector<VertexAttribute>& GetAttributes() const { return m_attributes; }
    // The inputs, by usage and index, that a D3DCOLOR element feeds.
    const std::vector<std::pair<MOJOSHADER_usage, int>>& GetBgraInputs() const { return m_bgraInputs; }
    // Bytes of stream i_stream one vertex reads, from the stream offset; 0 when unused.
    UINT GetStreamExtent(UINT i_stream) const;

private:
    explicit VertexDeclaration(Device* i_pDevice);
    ~VertexDeclaration() override;

    std::vector<D3DVERTEXELEMENT9> m_elements;  // D3DDECL_END included
    std::vector<VertexAttribute> m_attributes;
    std::vector<std::pair<MOJOSHADER_usage, int>> m_bgraInputs;
};

// The attribute format of one element type; false for a type the port lacks.
bool TranslateDeclarationType(BYTE i_type, VertexAttribute* o_attribute);
}

#endif
