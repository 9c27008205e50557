#include "hooks/port_hooks.h"

const PortHooks::Table* PortHooks::g_installed = nullptr;

void PortHooks::Install(const Table* i_table)
{
    g_installed = i_table;
}
