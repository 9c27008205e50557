#include "constant_tree.h"

#include "constant_layout.h"

#include <algorithm>

namespace
{
using ConstantTableFormat::sTable;
using ConstantTableFormat::sTypeInfo;
using ConstantTree::sNode;

bool IsStruct(const sTypeInfo& i_type)
{
    return i_type.parameterClass == D3DXPC_STRUCT && i_type.structMembers > 0;
}

UINT ElementsOf(const sTypeInfo& i_type)
{
    return std::max<UINT>(i_type.elements, 1u);
}

UINT BytesPerElement(const sTable& i_table, const sTypeInfo& i_type)
{
    if (!IsStruct(i_type))
    {
        return 4u * ConstantLayout::RowsOf(i_type) * ConstantLayout::ColumnsOf(i_type);
    }
    UINT bytes = 0;
    for (WORD index = 0; index < i_type.structMembers; ++index)
    {
        DWORD nameOffset = 0;
        sTypeInfo member{};
        if (ConstantTableFormat::ReadMember(i_table, i_type, index, &nameOffset, &member))
        {
            bytes += BytesPerElement(i_table, member) * ElementsOf(member);
        }
    }
    return bytes;
}

UINT BytesPerRegister(WORD i_registerSet)
{
    return i_registerSet == ConstantTableFormat::kBoolRegisters ? 4u : 16u;
}

class Builder
{
public:
    Builder(const sTable& i_table, std::vector<sNode>* o_nodes) : m_table(i_table), m_nodes(*o_nodes) {}

    // Fills in the node at i_index (its path, name, type and registers set)
    // and adds its children, depth first.
    bool Complete(std::size_t i_index, UINT i_end, const BYTE* i_topDefault, UINT i_topRegister)
    {
        sNode& node = m_nodes[i_index];
        node.registerCount = i_end > node.registerIndex ? std::min(node.registerCount, i_end - node.registerIndex) : 0;
        node.bytes = BytesPerElement(m_table, node.type) * ElementsOf(node.type);
        // Its part of the top-level default, found by its register even when
        // it has none; null only where that falls outside the block.
        node.defaultValue = nullptr;
        if (i_topDefault)
        {
            const std::size_t offset =
                static_cast<std::size_t>(i_topDefault - m_table.block.data())
                + static_cast<std::size_t>(node.registerIndex - i_topRegister) * BytesPerRegister(node.registerSet);
            if (offset < m_table.block.size())
            {
                node.defaultValue = m_table.block.data() + offset;
            }
        }
        node.isArray = node.type.elements > 1;
        node.childCount = node.isArray ? node.type.elements : (IsStruct(node.type) ? node.type.structMembers : 0);
        node.firstChild = m_nodes.size();
        if (node.childCount > ConstantTree::kMaxNodes - m_nodes.size())
        {
            return false;
        }

        // Copies: adding children moves the nodes.
        const sNode parent = node;
        const UINT end = parent.registerIndex + parent.registerCount;
        m_nodes.resize(m_nodes.size() + parent.childCount);
        UINT reg = parent.registerIndex;
        for (std::size_t child = 0; child < parent.childCount; ++child)
        {
            sNode& made = m_nodes[parent.firstChild + child];
            made.registerSet = parent.registerSet;
            made.registerIndex = reg;
            if (parent.isArray)
            {
                made.path = parent.path + "[" + std::to_string(child) + "]";
                made.name = parent.name;
                made.type = parent.type;
                made.type.elements = 1;
            }
            else
            {
                DWORD nameOffset = 0;
                if (!ConstantTableFormat::ReadMember(
                        m_table, parent.type, static_cast<WORD>(child), &nameOffset, &made.type))
                {
                    return false;
                }
                made.name = ConstantTableFormat::TextAt(m_table, nameOffset);
                made.path = parent.path + "." + made.name;
            }
            const UINT registers =
                ConstantTree::RegistersPerElement(m_table, made.type, made.registerSet) * ElementsOf(made.type);
            made.registerCount = registers;
            if (!Complete(parent.firstChild + child, end, i_topDefault, i_topRegister))
            {
                return false;
            }
            // Elements keep their places; a member starts after the registers
            // the members before it were given, which may be fewer than their size.
            reg += parent.isArray ? registers : m_nodes[parent.firstChild + child].registerCount;
        }
        return true;
    }

private:
    const sTable& m_table;
    std::vector<sNode>& m_nodes;
};
}

UINT ConstantTree::RegistersPerElement(const sTable& i_table, const sTypeInfo& i_type, WORD i_registerSet)
{
    if (IsStruct(i_type))
    {
        UINT registers = 0;
        for (WORD index = 0; index < i_type.structMembers; ++index)
        {
            DWORD nameOffset = 0;
            sTypeInfo member{};
            if (ConstantTableFormat::ReadMember(i_table, i_type, index, &nameOffset, &member))
            {
                registers += RegistersPerElement(i_table, member, i_registerSet) * ElementsOf(member);
            }
        }
        return registers;
    }
    const UINT rows = ConstantLayout::RowsOf(i_type);
    const UINT columns = ConstantLayout::ColumnsOf(i_type);
    if (i_type.parameterClass == D3DXPC_OBJECT)
    {
        return 1;
    }
    if (i_registerSet == ConstantTableFormat::kBoolRegisters)
    {
        return rows * columns;
    }
    if (i_type.parameterClass == D3DXPC_MATRIX_ROWS)
    {
        return rows;
    }
    if (i_type.parameterClass == D3DXPC_MATRIX_COLUMNS)
    {
        return columns;
    }
    return 1;
}

bool ConstantTree::Build(const sTable& i_table, std::vector<sNode>* o_nodes)
{
    std::vector<sNode> nodes(i_table.constants.size());
    for (std::size_t index = 0; index < nodes.size(); ++index)
    {
        const ConstantTableFormat::sConstant& constant = i_table.constants[index];
        sNode& node = nodes[index];
        node.name = ConstantTableFormat::TextAt(i_table, constant.nameOffset);
        node.path = node.name;
        node.registerSet = constant.registerSet;
        node.registerIndex = constant.registerIndex;
        node.registerCount = constant.registerCount;
        node.type = constant.type;
    }
    Builder builder(i_table, &nodes);
    for (std::size_t index = 0; index < i_table.constants.size(); ++index)
    {
        const ConstantTableFormat::sConstant& constant = i_table.constants[index];
        const BYTE* topDefault =
            constant.defaultValueOffset ? i_table.block.data() + constant.defaultValueOffset : nullptr;
        if (!builder.Complete(
                index, constant.registerIndex + constant.registerCount, topDefault, constant.registerIndex))
        {
            return false;
        }
    }
    // Handles last, once the nodes no longer move.
    for (std::size_t index = 0; index < nodes.size(); ++index)
    {
        nodes[index].handle = index < i_table.constants.size() ? nodes[index].name : nodes[index].path.c_str();
    }
    *o_nodes = std::move(nodes);
    return true;
}
