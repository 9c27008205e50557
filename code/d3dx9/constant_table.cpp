// ID3DXConstantTable over a parsed CTAB block, and D3DXGetShaderConstantTable.
#include <d3dx9.h>

#include "constant_table_format.h"
#include "constant_layout.h"
#include "readable_memory.h"
#include "shader_tokens.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace
{
using ConstantTableFormat::sConstant;
using ConstantTableFormat::sTable;

class ConstantTable final : public ID3DXConstantTable
{
public:
    explicit ConstantTable(sTable&& i_table) : m_table(std::move(i_table)), m_referenceCount(1)
    {
        m_isVertexShader = (m_table.version & 0xFFFF0000) == 0xFFFE0000;
    }

    HRESULT QueryInterface(REFIID, void** ppvObject) override
    {
        if (ppvObject)
            *ppvObject = nullptr;
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return ++m_referenceCount; }

    ULONG Release() override
    {
        const ULONG remaining = --m_referenceCount;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    LPVOID GetBufferPointer() override { return m_table.block.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_table.block.size()); }

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) override
    {
        if (!pDesc)
            return D3DERR_INVALIDCALL;
        pDesc->Creator = ConstantTableFormat::TextAt(m_table, m_table.creatorOffset);
        pDesc->Version = m_table.version;
        pDesc->Constants = static_cast<UINT>(m_table.constants.size());
        return D3D_OK;
    }

    HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) override
    {
        const sConstant* constant = Find(hConstant);
        if (!constant || !pCount)
            return D3DERR_INVALIDCALL;
        if (pConstantDesc && *pCount >= 1)
        {
            const ConstantTableFormat::sTypeInfo& type = constant->type;
            pConstantDesc->Name = NameOf(*constant);
            pConstantDesc->RegisterSet = static_cast<D3DXREGISTER_SET>(constant->registerSet);
            pConstantDesc->RegisterIndex = constant->registerIndex;
            pConstantDesc->RegisterCount = constant->registerCount;
            pConstantDesc->Class = static_cast<D3DXPARAMETER_CLASS>(type.parameterClass);
            pConstantDesc->Type = static_cast<D3DXPARAMETER_TYPE>(type.parameterType);
            pConstantDesc->Rows = type.rows;
            pConstantDesc->Columns = type.columns;
            pConstantDesc->Elements = type.elements;
            pConstantDesc->StructMembers = type.structMembers;
            pConstantDesc->Bytes = 4u * type.rows * type.columns * (type.elements > 0 ? type.elements : 1u);
            pConstantDesc->DefaultValue =
                constant->defaultValueOffset ? m_table.block.data() + constant->defaultValueOffset : nullptr;
        }
        *pCount = 1;
        return D3D_OK;
    }

    UINT GetSamplerIndex(D3DXHANDLE hConstant) override
    {
        const sConstant* constant = Find(hConstant);
        if (!constant || constant->registerSet != D3DXRS_SAMPLER)
            return static_cast<UINT>(-1);
        return constant->registerIndex;
    }

    D3DXHANDLE GetConstant(D3DXHANDLE hConstant, UINT Index) override
    {
        if (hConstant || Index >= m_table.constants.size())
            return nullptr;
        return NameOf(m_table.constants[Index]);
    }

    D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) override
    {
        if (hConstant || !pName)
            return nullptr;
        for (const sConstant& constant : m_table.constants)
        {
            if (std::strcmp(NameOf(constant), pName) == 0)
                return NameOf(constant);
        }
        return nullptr;
    }

    HRESULT SetDefaults(IDirect3DDevice9* pDevice) override
    {
        if (!pDevice)
            return D3DERR_INVALIDCALL;
        for (const sConstant& constant : m_table.constants)
        {
            if (constant.defaultValueOffset == 0 || constant.registerSet != D3DXRS_FLOAT4)
                continue;
            // Defaults fill whole registers, so they go to the device as they are.
            std::vector<float> registers(static_cast<std::size_t>(constant.registerCount) * 4);
            std::memcpy(registers.data(), m_table.block.data() + constant.defaultValueOffset,
                        registers.size() * sizeof(float));
            const HRESULT result = WriteRegisters(pDevice, constant, registers.data(), constant.registerCount);
            if (FAILED(result))
                return result;
        }
        return D3D_OK;
    }

    HRESULT SetValue(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) override
    {
        const sConstant* constant = Find(hConstant);
        if (!pDevice || !constant || !pData)
            return D3DERR_INVALIDCALL;
        std::vector<float> values(Bytes / sizeof(float));
        if (!values.empty())
            std::memcpy(values.data(), pData, values.size() * sizeof(float));
        return WriteFloats(pDevice, *constant, values.data(), static_cast<UINT>(values.size()));
    }

    // One float: the first component of the first element.
    HRESULT SetFloat(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, FLOAT f) override
    {
        const sConstant* constant = Find(hConstant);
        if (!pDevice || !constant)
            return D3DERR_INVALIDCALL;
        return WriteFloats(pDevice, *constant, &f, 1);
    }

    HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const FLOAT* pf, UINT Count) override
    {
        const sConstant* constant = Find(hConstant);
        if (!pDevice || !constant || (!pf && Count > 0))
            return D3DERR_INVALIDCALL;
        // An array of floats sets whole elements only: the floats left over
        // after the last whole element are dropped, as D3DX drops them.
        return WriteFloats(pDevice, *constant, pf, ConstantLayout::WholeElementCount(constant->type, Count));
    }

    HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) override
    {
        const sConstant* constant = Find(hConstant);
        if (!pDevice || !constant || !pVector)
            return D3DERR_INVALIDCALL;
        // A vector fills the first element: as many components as it has columns.
        UINT count = 4;
        if (constant->type.parameterClass == D3DXPC_SCALAR || constant->type.parameterClass == D3DXPC_VECTOR)
            count = ConstantLayout::ColumnsOf(constant->type);
        const FLOAT* components = *pVector;
        return WriteFloats(pDevice, *constant, components, count);
    }

    HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override
    {
        const sConstant* constant = Find(hConstant);
        if (!pDevice || !constant || !pMatrix)
            return D3DERR_INVALIDCALL;
        const ConstantTableFormat::sTypeInfo& type = constant->type;
        if (type.parameterClass != D3DXPC_MATRIX_ROWS && type.parameterClass != D3DXPC_MATRIX_COLUMNS)
            return WriteFloats(pDevice, *constant, *pMatrix, 16);
        // The constant's rows x columns corner of the matrix, row by row; the
        // layout then stores it by rows or by columns.
        const UINT rows = ConstantLayout::RowsOf(type);
        const UINT columns = ConstantLayout::ColumnsOf(type);
        float corner[16];
        for (UINT row = 0; row < rows; ++row)
            for (UINT column = 0; column < columns; ++column)
                corner[row * columns + column] = pMatrix->m[row][column];
        return WriteFloats(pDevice, *constant, corner, rows * columns);
    }

private:
    const char* NameOf(const sConstant& i_constant) const
    {
        return ConstantTableFormat::TextAt(m_table, i_constant.nameOffset);
    }

    // A handle is a name pointer this table gave out, or a constant's name.
    const sConstant* Find(D3DXHANDLE i_handle) const
    {
        if (!i_handle)
            return nullptr;
        for (const sConstant& constant : m_table.constants)
        {
            if (NameOf(constant) == i_handle)
                return &constant;
        }
        for (const sConstant& constant : m_table.constants)
        {
            if (std::strcmp(NameOf(constant), i_handle) == 0)
                return &constant;
        }
        return nullptr;
    }

    HRESULT WriteFloats(IDirect3DDevice9* i_device, const sConstant& i_constant, const FLOAT* i_values, UINT i_count)
    {
        if (i_constant.registerSet != D3DXRS_FLOAT4)
            return D3DERR_INVALIDCALL;
        std::vector<float> registers;
        UINT registerCount = 0;
        if (!ConstantLayout::PlaceFloats(i_constant, i_values, i_count, &registers, &registerCount))
            return D3DERR_INVALIDCALL;
        if (registerCount == 0)
            return D3D_OK;
        return WriteRegisters(i_device, i_constant, registers.data(), registerCount);
    }

    HRESULT WriteRegisters(IDirect3DDevice9* i_device, const sConstant& i_constant, const float* i_registers,
                           UINT i_registerCount)
    {
        if (m_isVertexShader)
            return i_device->SetVertexShaderConstantF(i_constant.registerIndex, i_registers, i_registerCount);
        return i_device->SetPixelShaderConstantF(i_constant.registerIndex, i_registers, i_registerCount);
    }

    sTable m_table;
    ULONG m_referenceCount;
    bool m_isVertexShader;
};
}

namespace
{
HRESULT CreateTable(const DWORD* i_tokens, std::size_t i_byteCount, ID3DXConstantTable** o_table)
{
    sTable table;
    if (!ConstantTableFormat::ParseShader(i_tokens, i_byteCount, &table))
        return D3DXERR_INVALIDDATA;
    ConstantTable* constantTable = new (std::nothrow) ConstantTable(std::move(table));
    if (!constantTable)
        return E_OUTOFMEMORY;
    *o_table = constantTable;
    return D3D_OK;
}
}

HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, ID3DXConstantTable** ppConstantTable)
{
    if (ppConstantTable)
        *ppConstantTable = nullptr;
    if (!pFunction || !ppConstantTable)
        return D3DERR_INVALIDCALL;
    // The stream's size is not given: it ends itself. A comment's length may
    // still point past the bytes (a damaged file), so the walk is bounded by
    // what can be read, as the device bounds its own walk; the table is read
    // only inside its own comment.
    const std::size_t readableBytes = ReadableMemory::BytesAt(pFunction, ShaderTokens::kMaxShaderBytes);
    return CreateTable(pFunction, readableBytes, ppConstantTable);
}

HRESULT PortD3DX::GetShaderConstantTable(const void* i_function, std::size_t i_byteCount,
                                         ID3DXConstantTable** o_table)
{
    if (o_table)
        *o_table = nullptr;
    if (!i_function || !o_table)
        return D3DERR_INVALIDCALL;
    // Token reads need 4-byte alignment; bytes from anywhere are copied first.
    if (reinterpret_cast<std::uintptr_t>(i_function) % alignof(DWORD) != 0)
    {
        std::vector<DWORD> aligned(i_byteCount / sizeof(DWORD));
        std::memcpy(aligned.data(), i_function, aligned.size() * sizeof(DWORD));
        return CreateTable(aligned.data(), aligned.size() * sizeof(DWORD), o_table);
    }
    return CreateTable(static_cast<const DWORD*>(i_function), i_byteCount, o_table);
}
