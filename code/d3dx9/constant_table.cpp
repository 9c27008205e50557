// ID3DXConstantTable over a parsed CTAB block, and D3DXGetShaderConstantTable.
#include <d3dx9.h>

#include "constant_layout.h"
#include "constant_table_format.h"
#include "constant_tree.h"
#include "debug_output.h"
#include "readable_memory.h"
#include "shader_tokens.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace
{
using ConstantLayout::eValueKind;
using ConstantTableFormat::sTable;
using ConstantTree::sNode;

bool IsShaderVersion(DWORD i_token)
{
    const DWORD tag = i_token & 0xFFFF0000;
    return tag == 0xFFFE0000 || tag == 0xFFFF0000;
}

// The registers one call writes, counted from its constant's first: filled
// as the values come, then sent to the device up to the last one reached.
class RegisterWrite
{
public:
    explicit RegisterWrite(const sNode& i_target)
        : m_target(i_target),
          m_components(ConstantLayout::ComponentsPerRegister(i_target.registerSet)),
          m_values(static_cast<std::size_t>(i_target.registerCount) * m_components, 0),
          m_reached(0)
    {
    }

    // One element (or the target itself) from its values row by row; the
    // registers it has not got are skipped.
    void PutElement(const sNode& i_element, const DWORD* i_values, eValueKind i_kind)
    {
        const UINT rows = ConstantLayout::RowsOf(i_element.type);
        const UINT columns = ConstantLayout::ColumnsOf(i_element.type);
        const bool kLoopStep = ConstantLayout::TakesLoopStep(i_element.type, i_element.registerSet);
        for (UINT row = 0; row < rows; ++row)
        {
            for (UINT column = 0; column < columns; ++column)
            {
                UINT reg = 0;
                UINT component = 0;
                ConstantLayout::Place(i_element.type, i_element.registerSet, row, column, &reg, &component);
                if (reg >= i_element.registerCount)
                {
                    continue;
                }
                reg += i_element.registerIndex - m_target.registerIndex;
                DWORD* registerValues = &m_values[static_cast<std::size_t>(reg) * m_components];
                registerValues[component] = ConstantLayout::Encode(
                    i_values[row * columns + column], i_kind, i_element.type.parameterType, i_element.registerSet);
                if (kLoopStep)
                {
                    registerValues[ConstantLayout::kLoopStepComponent] = ConstantLayout::kLoopStep;
                }
                m_reached = std::max(m_reached, reg + 1);
            }
        }
    }

    UINT Reached() const { return m_reached; }
    const DWORD* Values() const { return m_values.data(); }

private:
    const sNode& m_target;
    UINT m_components;
    std::vector<DWORD> m_values;
    UINT m_reached;
};

class ConstantTable final : public ID3DXConstantTable
{
public:
    ConstantTable(sTable&& i_table, std::vector<sNode>&& i_nodes)
        : m_table(std::move(i_table)),
          m_nodes(std::move(i_nodes)),
          m_referenceCount(1)
    {
        m_isVertexShader = (m_table.version & 0xFFFF0000) == 0xFFFE0000;
        for (std::size_t index = 0; index < m_nodes.size(); ++index)
        {
            m_byHandle.emplace(m_nodes[index].handle, index);
        }
    }

    HRESULT QueryInterface(REFIID, void** ppvObject) override
    {
        if (ppvObject)
        {
            *ppvObject = nullptr;
        }
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return ++m_referenceCount; }

    ULONG Release() override
    {
        const ULONG remaining = --m_referenceCount;
        if (remaining == 0)
        {
            delete this;
        }
        return remaining;
    }

    LPVOID GetBufferPointer() override { return m_table.block.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_table.block.size()); }

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) override
    {
        if (!pDesc)
        {
            return D3DERR_INVALIDCALL;
        }
        pDesc->Creator = ConstantTableFormat::TextAt(m_table, m_table.creatorOffset);
        pDesc->Version = m_table.version;
        pDesc->Constants = static_cast<UINT>(m_table.constants.size());
        return D3D_OK;
    }

    // A constant has one description, so *pCount is not read (D3DX fills it
    // even for a count of 0).
    HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) override
    {
        const sNode* node = Find(hConstant);
        if (!node)
        {
            return D3DERR_INVALIDCALL;
        }
        if (pConstantDesc)
        {
            const ConstantTableFormat::sTypeInfo& type = node->type;
            pConstantDesc->Name = node->name;
            pConstantDesc->RegisterSet = static_cast<D3DXREGISTER_SET>(node->registerSet);
            pConstantDesc->RegisterIndex = node->registerIndex;
            pConstantDesc->RegisterCount = node->registerCount;
            pConstantDesc->Class = static_cast<D3DXPARAMETER_CLASS>(type.parameterClass);
            pConstantDesc->Type = static_cast<D3DXPARAMETER_TYPE>(type.parameterType);
            pConstantDesc->Rows = type.rows;
            pConstantDesc->Columns = type.columns;
            pConstantDesc->Elements = std::max<UINT>(type.elements, 1u);
            pConstantDesc->StructMembers = type.structMembers;
            pConstantDesc->Bytes = node->bytes;
            pConstantDesc->DefaultValue = node->defaultValue;
        }
        if (pCount)
        {
            *pCount = 1;
        }
        return D3D_OK;
    }

    UINT GetSamplerIndex(D3DXHANDLE hConstant) override
    {
        const sNode* node = Find(hConstant);
        if (!node || node->registerSet != D3DXRS_SAMPLER)
        {
            return static_cast<UINT>(-1);
        }
        return node->registerIndex;
    }

    D3DXHANDLE GetConstant(D3DXHANDLE hConstant, UINT Index) override
    {
        if (!hConstant)
        {
            return Index < m_table.constants.size() ? m_nodes[Index].handle : nullptr;
        }
        const sNode* parent = Find(hConstant);
        if (!parent || parent->isArray || Index >= parent->childCount)
        {
            return nullptr;
        }
        return m_nodes[parent->firstChild + Index].handle;
    }

    D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) override
    {
        if (!pName)
        {
            return nullptr;
        }
        const sNode* parent = nullptr;
        if (hConstant)
        {
            parent = Find(hConstant);
            if (!parent)
            {
                return nullptr;
            }
        }
        const sNode* node = Resolve(parent, pName);
        return node ? node->handle : nullptr;
    }

    D3DXHANDLE GetConstantElement(D3DXHANDLE hConstant, UINT Index) override
    {
        const sNode* node = Find(hConstant);
        if (node)
        {
            node = Element(*node, Index);
        }
        return node ? node->handle : nullptr;
    }

    HRESULT SetDefaults(IDirect3DDevice9* pDevice) override
    {
        if (!pDevice)
        {
            return D3DERR_INVALIDCALL;
        }
        for (std::size_t index = 0; index < m_table.constants.size(); ++index)
        {
            const sNode& node = m_nodes[index];
            if (!node.defaultValue || node.registerSet == ConstantTableFormat::kSamplerRegisters)
            {
                continue;
            }
            // Defaults fill whole registers, in what the register set holds.
            std::vector<DWORD> values(
                static_cast<std::size_t>(node.registerCount) * ConstantLayout::ComponentsPerRegister(node.registerSet));
            std::memcpy(values.data(), node.defaultValue, values.size() * sizeof(DWORD));
            if (node.registerSet == ConstantTableFormat::kBoolRegisters)
            {
                for (DWORD& value : values)
                {
                    value = value != 0 ? 1u : 0u;
                }
            }
            const HRESULT result = Send(pDevice, node, values.data(), node.registerCount);
            if (FAILED(result))
            {
                return result;
            }
        }
        return D3D_OK;
    }

    HRESULT SetValue(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) override
    {
        const sNode* node = Writable(pDevice, hConstant, pData, 1);
        if (!node)
        {
            return D3DERR_INVALIDCALL;
        }
        const UINT wholeBytes = WholeBytes(*node, Bytes);
        if (wholeBytes == 0)
        {
            return D3D_OK;
        }
        // Bytes from anywhere: copied to whole 32-bit values first.
        std::vector<DWORD> values(wholeBytes / sizeof(DWORD));
        std::memcpy(values.data(), pData, values.size() * sizeof(DWORD));
        return Stream(pDevice, *node, values.data(), static_cast<UINT>(values.size()), nullptr);
    }

    HRESULT SetBool(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, BOOL b) override
    {
        return SetScalar(pDevice, hConstant, static_cast<DWORD>(b), eValueKind::Bool);
    }

    HRESULT SetBoolArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const BOOL* pb, UINT Count) override
    {
        return SetArray(pDevice, hConstant, pb, Count, eValueKind::Bool);
    }

    HRESULT SetInt(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, INT n) override
    {
        return SetScalar(pDevice, hConstant, static_cast<DWORD>(n), eValueKind::Int);
    }

    HRESULT SetIntArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const INT* pn, UINT Count) override
    {
        return SetArray(pDevice, hConstant, pn, Count, eValueKind::Int);
    }

    HRESULT SetFloat(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, FLOAT f) override
    {
        DWORD bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return SetScalar(pDevice, hConstant, bits, eValueKind::Float);
    }

    HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const FLOAT* pf, UINT Count) override
    {
        return SetArray(pDevice, hConstant, pf, Count, eValueKind::Float);
    }

    HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) override
    {
        return SetVectorArray(pDevice, hConstant, pVector, 1);
    }

    HRESULT SetVectorArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector, UINT Count) override
    {
        const sNode* node = Writable(pDevice, hConstant, pVector, Count);
        if (!node)
        {
            return D3DERR_INVALIDCALL;
        }
        std::vector<float> rows(static_cast<std::size_t>(Count) * 4);
        if (Count > 0)
        {
            std::memcpy(rows.data(), pVector, rows.size() * sizeof(float));
        }
        if (IsPlainStruct(*node))
        {
            return Pour(pDevice, *node, rows);
        }
        if (node->type.parameterClass != D3DXPC_SCALAR && node->type.parameterClass != D3DXPC_VECTOR)
        {
            return D3D_OK;
        }
        return WriteRows(pDevice, *node, rows, Count);
    }

    HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override
    {
        return SetMatrixRange(pDevice, hConstant, pMatrix, 1, false, eStructFill::Pour);
    }

    HRESULT SetMatrixArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix, UINT Count) override
    {
        return SetMatrixRange(pDevice, hConstant, pMatrix, Count, false, eStructFill::Pour);
    }

    HRESULT SetMatrixPointerArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX** ppMatrix, UINT Count) override
    {
        return SetMatrices(pDevice, hConstant, ppMatrix, Count, false, eStructFill::FirstMember);
    }

    HRESULT SetMatrixTranspose(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override
    {
        return SetMatrixRange(pDevice, hConstant, pMatrix, 1, true, eStructFill::FirstMember);
    }

    HRESULT SetMatrixTransposeArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix, UINT Count) override
    {
        return SetMatrixRange(pDevice, hConstant, pMatrix, Count, true, eStructFill::FirstMember);
    }

    HRESULT SetMatrixTransposePointerArray(
        IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX** ppMatrix, UINT Count) override
    {
        return SetMatrices(pDevice, hConstant, ppMatrix, Count, true, eStructFill::FirstMember);
    }

private:
    // --- Handles -------------------------------------------------------------------------------

    // A handle is one this table gave out, or a full name in its place.
    const sNode* Find(D3DXHANDLE i_handle) const
    {
        if (!i_handle)
        {
            return nullptr;
        }
        const auto found = m_byHandle.find(i_handle);
        if (found != m_byHandle.end())
        {
            return &m_nodes[found->second];
        }
        return Resolve(nullptr, i_handle);
    }

    // A name, from the parent (or the top level): a member or top-level
    // name, then "[index]" and ".member" parts.
    const sNode* Resolve(const sNode* i_parent, const char* i_name) const
    {
        const char* cursor = i_name;
        const sNode* node = i_parent;
        if (!i_parent)
        {
            for (std::size_t index = 0; index < m_table.constants.size(); ++index)
            {
                if (std::strcmp(m_nodes[index].name, i_name) == 0)
                {
                    return &m_nodes[index];
                }
            }
            const std::size_t length = std::strcspn(cursor, "[.");
            node = nullptr;
            for (std::size_t index = 0; index < m_table.constants.size() && !node; ++index)
            {
                if (length > 0 && NameIs(m_nodes[index], cursor, length))
                {
                    node = &m_nodes[index];
                }
            }
            cursor += length;
        }
        else if (*cursor != '[')
        {
            const std::size_t length = std::strcspn(cursor, "[.");
            node = Member(*i_parent, cursor, length);
            cursor += length;
        }
        while (node && *cursor)
        {
            if (*cursor == '.')
            {
                ++cursor;
                const std::size_t length = std::strcspn(cursor, "[.");
                node = Member(*node, cursor, length);
                cursor += length;
            }
            else if (*cursor == '[')
            {
                ++cursor;
                const std::size_t digits = std::strspn(cursor, "0123456789");
                if (digits == 0 || digits > 5 || cursor[digits] != ']')
                {
                    return nullptr;
                }
                node = Element(*node, static_cast<UINT>(std::strtoul(cursor, nullptr, 10)));
                cursor += digits + 1;
            }
            else
            {
                return nullptr;
            }
        }
        return node;
    }

    static bool NameIs(const sNode& i_node, const char* i_name, std::size_t i_length)
    {
        return std::strncmp(i_node.name, i_name, i_length) == 0 && i_node.name[i_length] == '\0';
    }

    const sNode* Member(const sNode& i_node, const char* i_name, std::size_t i_length) const
    {
        if (i_node.isArray || i_length == 0)
        {
            return nullptr;
        }
        for (std::size_t child = 0; child < i_node.childCount; ++child)
        {
            const sNode& member = m_nodes[i_node.firstChild + child];
            if (NameIs(member, i_name, i_length))
            {
                return &member;
            }
        }
        return nullptr;
    }

    // Element i_index of an array; a constant that is no array is its own element 0.
    const sNode* Element(const sNode& i_node, UINT i_index) const
    {
        if (!i_node.isArray)
        {
            return i_index == 0 ? &i_node : nullptr;
        }
        return i_index < i_node.childCount ? &m_nodes[i_node.firstChild + i_index] : nullptr;
    }

    // --- Writing -------------------------------------------------------------------------------

    // The constant a setter may write: a device, a known handle that is no
    // sampler, and values when some are given.
    const sNode* Writable(IDirect3DDevice9* i_device, D3DXHANDLE i_handle, const void* i_values, UINT i_count) const
    {
        const sNode* node = Find(i_handle);
        if (!i_device || !node || node->type.parameterClass == D3DXPC_OBJECT
            || node->registerSet == ConstantTableFormat::kSamplerRegisters || (!i_values && i_count > 0))
        {
            return nullptr;
        }
        return node;
    }

    // A struct the setters pour their values over: a top-level constant, no
    // array, with no struct among its members. Arrays of structs and structs
    // inside structs are written as before, element by element.
    bool IsPlainStruct(const sNode& i_node) const
    {
        const bool topLevel = static_cast<std::size_t>(&i_node - m_nodes.data()) < m_table.constants.size();
        if (!topLevel || i_node.isArray || i_node.type.parameterClass != D3DXPC_STRUCT || i_node.childCount == 0)
        {
            return false;
        }
        for (std::size_t child = 0; child < i_node.childCount; ++child)
        {
            if (m_nodes[i_node.firstChild + child].type.parameterClass == D3DXPC_STRUCT)
            {
                return false;
            }
        }
        return true;
    }

    // Floats poured over a struct's members, in order.
    HRESULT Pour(IDirect3DDevice9* i_device, const sNode& i_struct, const std::vector<float>& i_floats)
    {
        std::vector<DWORD> values(i_floats.size());
        if (!values.empty())
        {
            std::memcpy(values.data(), i_floats.data(), values.size() * sizeof(DWORD));
        }
        const eValueKind kind = eValueKind::Float;
        return Stream(i_device, i_struct, values.data(), static_cast<UINT>(values.size()), &kind);
    }

    // The scalars, vectors and matrices a constant is made of, in order.
    void Leaves(const sNode& i_node, std::vector<const sNode*>* o_leaves) const
    {
        if (i_node.childCount == 0)
        {
            if (i_node.type.parameterClass != D3DXPC_OBJECT && i_node.type.parameterClass != D3DXPC_STRUCT)
            {
                o_leaves->push_back(&i_node);
            }
            return;
        }
        for (std::size_t child = 0; child < i_node.childCount; ++child)
        {
            Leaves(m_nodes[i_node.firstChild + child], o_leaves);
        }
    }

    HRESULT SetScalar(IDirect3DDevice9* i_device, D3DXHANDLE i_handle, DWORD i_value, eValueKind i_kind)
    {
        const sNode* node = Writable(i_device, i_handle, &i_value, 1);
        if (!node)
        {
            return D3DERR_INVALIDCALL;
        }
        // Only a scalar takes a single value; anything else is left as it is.
        if (node->type.parameterClass != D3DXPC_SCALAR)
        {
            return D3D_OK;
        }
        return Stream(i_device, *node, &i_value, 1, &i_kind);
    }

    HRESULT SetArray(
        IDirect3DDevice9* i_device, D3DXHANDLE i_handle, const void* i_values, UINT i_count, eValueKind i_kind)
    {
        const sNode* node = Writable(i_device, i_handle, i_values, i_count);
        if (!node)
        {
            return D3DERR_INVALIDCALL;
        }
        std::vector<DWORD> values(i_count);
        if (i_count > 0)
        {
            std::memcpy(values.data(), i_values, values.size() * sizeof(DWORD));
        }
        return Stream(i_device, *node, values.data(), i_count, &i_kind);
    }

    // What SetValue writes of i_bytes: an array the whole elements they hold,
    // anything else all of it; too few for that write nothing, and that is
    // no error.
    UINT WholeBytes(const sNode& i_node, UINT i_bytes) const
    {
        const UINT given = std::min(i_bytes, i_node.bytes);
        if (!i_node.isArray || i_node.childCount == 0)
        {
            return given < i_node.bytes ? 0 : given;
        }
        const UINT elementBytes = m_nodes[i_node.firstChild].bytes;
        return elementBytes == 0 ? 0 : given / elementBytes * elementBytes;
    }

    // What a matrix setter writes of a struct: the matrices' values poured
    // over all its members, or its first member alone, as if it were named.
    enum class eStructFill
    {
        Pour,
        FirstMember,
    };

    // Matrices side by side, as the array forms take them.
    HRESULT SetMatrixRange(IDirect3DDevice9* i_device, D3DXHANDLE i_handle, const D3DXMATRIX* i_matrices, UINT i_count,
        bool i_transpose, eStructFill i_structFill)
    {
        if (!i_matrices && i_count > 0)
        {
            return D3DERR_INVALIDCALL;
        }
        std::vector<const D3DXMATRIX*> pointers(i_count);
        for (UINT index = 0; index < i_count; ++index)
        {
            pointers[index] = i_matrices + index;
        }
        return SetMatrices(i_device, i_handle, pointers.data(), i_count, i_transpose, i_structFill);
    }

    HRESULT SetMatrices(IDirect3DDevice9* i_device, D3DXHANDLE i_handle, const D3DXMATRIX* const* i_matrices,
        UINT i_count, bool i_transpose, eStructFill i_structFill)
    {
        const sNode* node = Writable(i_device, i_handle, i_matrices, i_count);
        if (!node || std::find(i_matrices, i_matrices + i_count, nullptr) != i_matrices + i_count)
        {
            return D3DERR_INVALIDCALL;
        }
        // The matrices' rows, one after the other.
        std::vector<float> rows(static_cast<std::size_t>(i_count) * 16);
        for (UINT index = 0; index < i_count; ++index)
        {
            for (UINT row = 0; row < 4; ++row)
            {
                for (UINT column = 0; column < 4; ++column)
                {
                    rows[index * 16 + row * 4 + column] =
                        i_transpose ? i_matrices[index]->m[column][row] : i_matrices[index]->m[row][column];
                }
            }
        }
        if (!IsPlainStruct(*node))
        {
            return WriteMatrices(i_device, *node, rows, i_count);
        }
        if (i_structFill == eStructFill::Pour)
        {
            return Pour(i_device, *node, rows);
        }
        return WriteMatrices(i_device, m_nodes[node->firstChild], rows, i_count);
    }

    // Matrices' rows, one after the other, into a constant that is no plain struct.
    HRESULT WriteMatrices(
        IDirect3DDevice9* i_device, const sNode& i_node, const std::vector<float>& i_rows, UINT i_count)
    {
        const WORD parameterClass = i_node.type.parameterClass;
        if (parameterClass == D3DXPC_SCALAR || parameterClass == D3DXPC_VECTOR)
        {
            return WriteRows(i_device, i_node, i_rows, i_count * 4);
        }
        if (parameterClass != D3DXPC_MATRIX_ROWS && parameterClass != D3DXPC_MATRIX_COLUMNS)
        {
            return D3D_OK;
        }
        // One matrix an element: its rows x columns corner.
        std::vector<const sNode*> leaves;
        Leaves(i_node, &leaves);
        RegisterWrite write(i_node);
        for (std::size_t index = 0; index < std::min<std::size_t>(i_count, leaves.size()); ++index)
        {
            const UINT rowCount = ConstantLayout::RowsOf(leaves[index]->type);
            const UINT columnCount = ConstantLayout::ColumnsOf(leaves[index]->type);
            DWORD corner[16];
            for (UINT row = 0; row < rowCount; ++row)
            {
                std::memcpy(corner + row * columnCount, &i_rows[index * 16 + row * 4], columnCount * sizeof(float));
            }
            write.PutElement(*leaves[index], corner, eValueKind::Float);
        }
        return Send(i_device, i_node, write.Values(), write.Reached());
    }

    // Rows of four floats: spread over the elements of an array of scalars,
    // one a element of an array of vectors.
    HRESULT WriteRows(
        IDirect3DDevice9* i_device, const sNode& i_node, const std::vector<float>& i_rows, UINT i_rowCount)
    {
        std::vector<DWORD> values(static_cast<std::size_t>(i_rowCount) * 4);
        if (!values.empty())
        {
            std::memcpy(values.data(), i_rows.data(), values.size() * sizeof(DWORD));
        }
        const eValueKind kind = eValueKind::Float;
        if (i_node.type.parameterClass == D3DXPC_SCALAR)
        {
            return Stream(i_device, i_node, values.data(), i_rowCount * 4, &kind);
        }
        std::vector<const sNode*> leaves;
        Leaves(i_node, &leaves);
        RegisterWrite write(i_node);
        for (std::size_t index = 0; index < std::min<std::size_t>(i_rowCount, leaves.size()); ++index)
        {
            write.PutElement(*leaves[index], &values[index * 4], kind);
        }
        return Send(i_device, i_node, write.Values(), write.Reached());
    }

    // Values given one after the other fill whole elements in order; the
    // kind is each element's own when i_kind is null (SetValue).
    HRESULT Stream(
        IDirect3DDevice9* i_device, const sNode& i_node, const DWORD* i_values, UINT i_count, const eValueKind* i_kind)
    {
        std::vector<const sNode*> leaves;
        Leaves(i_node, &leaves);
        RegisterWrite write(i_node);
        UINT used = 0;
        for (const sNode* leaf : leaves)
        {
            const UINT needed = ConstantLayout::RowsOf(leaf->type) * ConstantLayout::ColumnsOf(leaf->type);
            if (i_count - used < needed)
            {
                break;
            }
            write.PutElement(
                *leaf, i_values + used, i_kind ? *i_kind : ConstantLayout::KindOf(leaf->type.parameterType));
            used += needed;
        }
        return Send(i_device, i_node, write.Values(), write.Reached());
    }

    // Registers from the constant's first, to the device's vertex or pixel
    // constants of the constant's register set.
    HRESULT Send(IDirect3DDevice9* i_device, const sNode& i_node, const DWORD* i_values, UINT i_registerCount)
    {
        if (i_registerCount == 0)
        {
            return D3D_OK;
        }
        const UINT start = i_node.registerIndex;
        if (i_node.registerSet == ConstantTableFormat::kInt4Registers)
        {
            const INT* values = reinterpret_cast<const INT*>(i_values);
            return m_isVertexShader ? i_device->SetVertexShaderConstantI(start, values, i_registerCount)
                                    : i_device->SetPixelShaderConstantI(start, values, i_registerCount);
        }
        if (i_node.registerSet == ConstantTableFormat::kBoolRegisters)
        {
            const BOOL* values = reinterpret_cast<const BOOL*>(i_values);
            return m_isVertexShader ? i_device->SetVertexShaderConstantB(start, values, i_registerCount)
                                    : i_device->SetPixelShaderConstantB(start, values, i_registerCount);
        }
        std::vector<float> values(static_cast<std::size_t>(i_registerCount) * 4);
        std::memcpy(values.data(), i_values, values.size() * sizeof(float));
        return m_isVertexShader ? i_device->SetVertexShaderConstantF(start, values.data(), i_registerCount)
                                : i_device->SetPixelShaderConstantF(start, values.data(), i_registerCount);
    }

    sTable m_table;
    std::vector<sNode> m_nodes;
    std::unordered_map<const char*, std::size_t> m_byHandle;
    ULONG m_referenceCount;
    bool m_isVertexShader;
};
}

namespace
{
HRESULT CreateTable(
    const DWORD* i_tokens, std::size_t i_byteCount, ID3DXConstantTable** o_table, const char** o_problem)
{
    // Tokens that are no vertex or pixel shader hold no table for D3DX, and
    // that is no error.
    if (i_byteCount >= sizeof(DWORD) && !IsShaderVersion(i_tokens[0]))
    {
        return D3D_OK;
    }
    sTable table;
    if (!ConstantTableFormat::ParseShader(i_tokens, i_byteCount, &table))
    {
        *o_problem = "no constant table (CTAB comment) that reads cleanly before the END token";
        return D3DXERR_INVALIDDATA;
    }
    ConstantTable* constantTable = nullptr;
    try
    {
        std::vector<sNode> nodes;
        if (!ConstantTree::Build(table, &nodes))
        {
            *o_problem = "its struct or array constants have too many members, or a member the table cannot read";
            return D3DXERR_INVALIDDATA;
        }
        constantTable = new ConstantTable(std::move(table), std::move(nodes));
    }
    catch (const std::bad_alloc&)
    {
        *o_problem = "out of memory";
        return E_OUTOFMEMORY;
    }
    *o_table = constantTable;
    return D3D_OK;
}
}

HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, ID3DXConstantTable** ppConstantTable)
{
    if (ppConstantTable)
    {
        *ppConstantTable = nullptr;
    }
    if (!pFunction || !ppConstantTable)
    {
        return D3DERR_INVALIDCALL;
    }
    // The stream's size is not given: it ends itself. A comment's length may
    // still point past the bytes (a damaged file), so the walk is bounded by
    // what can be read, as the device bounds its own walk; the table is read
    // only inside its own comment.
    const std::size_t readableBytes = ReadableMemory::BytesAt(pFunction, ShaderTokens::kMaxShaderBytes);
    const char* problem = "";
    const HRESULT result = CreateTable(pFunction, readableBytes, ppConstantTable, &problem);
    if (FAILED(result))
    {
        D3DXDebug::Report("D3DXGetShaderConstantTable",
            D3DXDebug::DescribeShader(readableBytes >= sizeof(DWORD) ? pFunction[0] : 0), problem);
    }
    return result;
}
