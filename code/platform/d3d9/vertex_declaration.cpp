#include "d3d9/vertex_declaration.h"

#include "d3d9/device.h"

#include <algorithm>

namespace PortD3D9
{
namespace
{
constexpr WORD kEndStream = 0xFF;
constexpr UINT kMaxUsageIndex = 16;
}

bool TranslateDeclarationType(BYTE i_type, VertexAttribute* o_attribute)
{
    struct Format
    {
        UINT byteSize;
        unsigned int componentCount;
        MOJOSHADER_attributeType type;
        bool normalized;
    };
    // One row per D3DDECLTYPE, in their order; UDEC3 and DEC3N (10-bit packed)
    // have no GL attribute format and are refused.
    static const Format kFormats[] = {
        {4, 1, MOJOSHADER_ATTRIBUTE_FLOAT, false},       // FLOAT1
        {8, 2, MOJOSHADER_ATTRIBUTE_FLOAT, false},       // FLOAT2
        {12, 3, MOJOSHADER_ATTRIBUTE_FLOAT, false},      // FLOAT3
        {16, 4, MOJOSHADER_ATTRIBUTE_FLOAT, false},      // FLOAT4
        {4, GL_BGRA, MOJOSHADER_ATTRIBUTE_UBYTE, true},  // D3DCOLOR: bytes B, G, R, A
        {4, 4, MOJOSHADER_ATTRIBUTE_UBYTE, false},       // UBYTE4
        {4, 2, MOJOSHADER_ATTRIBUTE_SHORT, false},       // SHORT2
        {8, 4, MOJOSHADER_ATTRIBUTE_SHORT, false},       // SHORT4
        {4, 4, MOJOSHADER_ATTRIBUTE_UBYTE, true},        // UBYTE4N
        {4, 2, MOJOSHADER_ATTRIBUTE_SHORT, true},        // SHORT2N
        {8, 4, MOJOSHADER_ATTRIBUTE_SHORT, true},        // SHORT4N
        {4, 2, MOJOSHADER_ATTRIBUTE_USHORT, true},       // USHORT2N
        {8, 4, MOJOSHADER_ATTRIBUTE_USHORT, true},       // USHORT4N
        {0, 0, MOJOSHADER_ATTRIBUTE_UNKNOWN, false},     // UDEC3
        {0, 0, MOJOSHADER_ATTRIBUTE_UNKNOWN, false},     // DEC3N
        {4, 2, MOJOSHADER_ATTRIBUTE_HALF_FLOAT, false},  // FLOAT16_2
        {8, 4, MOJOSHADER_ATTRIBUTE_HALF_FLOAT, false},  // FLOAT16_4
    };
    if (i_type >= sizeof(kFormats) / sizeof(kFormats[0]) || kFormats[i_type].byteSize == 0)
    {
        return false;
    }
    const Format& format = kFormats[i_type];
    o_attribute->byteSize = format.byteSize;
    o_attribute->componentCount = format.componentCount;
    o_attribute->type = format.type;
    o_attribute->normalized = format.normalized;
    return true;
}

VertexDeclaration::VertexDeclaration(Device* i_pDevice) : DeviceChild(i_pDevice)
{
}

VertexDeclaration::~VertexDeclaration()
{
    m_pDevice->OnDestroyed(this);
}

HRESULT VertexDeclaration::Create(
    Device* i_pDevice, const D3DVERTEXELEMENT9* i_elements, VertexDeclaration** o_ppDeclaration)
{
    if (i_elements == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    std::vector<D3DVERTEXELEMENT9> elements;
    std::vector<VertexAttribute> attributes;
    std::vector<std::pair<MOJOSHADER_usage, int>> bgraInputs;
    // The list ends with D3DDECL_END; never read more than the longest one.
    for (UINT i = 0;; ++i)
    {
        if (i >= MAXD3DDECLLENGTH + 1)
        {
            return D3DERR_INVALIDCALL;
        }
        const D3DVERTEXELEMENT9& element = i_elements[i];
        elements.push_back(element);
        if (element.Stream == kEndStream)
        {
            break;
        }

        VertexAttribute attribute = {};
        if (element.Stream >= kMaxStreams || element.Method != D3DDECLMETHOD_DEFAULT
            || element.Usage >= MOJOSHADER_USAGE_TOTAL || element.UsageIndex >= kMaxUsageIndex
            || element.Offset % 4 != 0 || !TranslateDeclarationType(element.Type, &attribute))
        {
            return D3DERR_INVALIDCALL;
        }
        attribute.stream = element.Stream;
        attribute.offset = element.Offset;
        attribute.usage = static_cast<MOJOSHADER_usage>(element.Usage);
        attribute.usageIndex = element.UsageIndex;
        const bool isDuplicate = std::any_of(attributes.begin(), attributes.end(),
            [&](const VertexAttribute& i_other)
            { return i_other.usage == attribute.usage && i_other.usageIndex == attribute.usageIndex; });
        if (isDuplicate)
        {
            return D3DERR_INVALIDCALL;
        }
        attributes.push_back(attribute);
        if (element.Type == D3DDECLTYPE_D3DCOLOR)
        {
            bgraInputs.emplace_back(attribute.usage, attribute.usageIndex);
        }
    }

    VertexDeclaration* declaration = new VertexDeclaration(i_pDevice);
    declaration->m_elements = std::move(elements);
    declaration->m_attributes = std::move(attributes);
    declaration->m_bgraInputs = std::move(bgraInputs);
    *o_ppDeclaration = declaration;
    return D3D_OK;
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements)
{
    if (pNumElements == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pNumElements = static_cast<UINT>(m_elements.size());
    if (pElement != nullptr)
    {
        std::copy(m_elements.begin(), m_elements.end(), pElement);
    }
    return D3D_OK;
}

UINT VertexDeclaration::GetStreamExtent(UINT i_stream) const
{
    UINT extent = 0;
    for (const VertexAttribute& attribute : m_attributes)
    {
        if (attribute.stream == i_stream)
        {
            extent = std::max(extent, attribute.offset + attribute.byteSize);
        }
    }
    return extent;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements, IDirect3DVertexDeclaration9** ppDecl)
{
    if (ppDecl == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppDecl = nullptr;
    VertexDeclaration* declaration = nullptr;
    const HRESULT result = VertexDeclaration::Create(this, pVertexElements, &declaration);
    *ppDecl = declaration;
    return result;
}
}
