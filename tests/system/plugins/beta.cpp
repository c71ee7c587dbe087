// A second filter plug-in. Its procedure list ends at the end of the array,
// without an empty name, and its name is too long to keep whole.
#include "system/plugin_interface.h"

#include <cstring>

KOZ_PLUGIN_EXPORT void PlugIn(char *name, char *kind)
{
    std::memset(name, 'B', 128);
    std::strcpy(kind, "FILTER");
}

KOZ_PLUGIN_EXPORT const char PlugInProcedures[] = { 'S', 'h', 'a', 'r', 'e', 'd', '\0', 'B', 'e', 't', 'a' };

KOZ_PLUGIN_EXPORT void Shared(char *a, char *, char *) { std::strcpy(a, "beta"); }

KOZ_PLUGIN_EXPORT void Beta(char *a, char *b, char *c)
{
    std::strcpy(a, "1");
    std::strcpy(b, "2");
    std::strcpy(c, "3");
}
