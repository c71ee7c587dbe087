// A plug-in of another kind.
#include "system/plugin_interface.h"

#include <cstring>

KOZ_PLUGIN_EXPORT void PlugIn(char *name, char *kind)
{
    std::strcpy(name, "Gamma export");
    std::strcpy(kind, "Exporter");
}

// The literal's own terminator, following the written \0, is the empty name ending the list.
KOZ_PLUGIN_PROCEDURES("Gamma\0");

KOZ_PLUGIN_EXPORT void Gamma(char *a, char *, char *) { std::strcpy(a, "gamma"); }
