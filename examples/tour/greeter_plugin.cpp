// The tour's sample plug-in, built beside the tour program.
#include "system/plugin_interface.h"

#include <cstdio>
#include <cstring>

KOZ_PLUGIN_EXPORT void PlugIn(char *name, char *kind)
{
    std::strcpy(name, "Greeter");
    std::strcpy(kind, "Tour");
}

KOZ_PLUGIN_PROCEDURES("Greet\0");

// Writes a greeting for the name in a into b; c is not used.
KOZ_PLUGIN_EXPORT void Greet(char *a, char *b, char *) { std::snprintf(b, 128, "Hello, %s, from a plug-in!", a); }
