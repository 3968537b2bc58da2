/*
 * Keeps a pointer to the installed string table and looks texts up by id.
 */
#include "StringTable.h"

namespace platform {

namespace {
const StringTable* g_table = nullptr;
}

void setStringTable(const StringTable* table)
{
    g_table = table;
}

std::string loadString(int id)
{
    if (!g_table)
        return {};
    auto it = g_table->find(id);
    // An unknown id, like an absent table, gives an empty string.
    return it != g_table->end() ? it->second : std::string();
}

} // namespace platform
