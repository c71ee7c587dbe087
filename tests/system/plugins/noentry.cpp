// A shared library with the plug-in extension but without the entry point.
#include "system/plugin_interface.h"

#include <cstring>

KOZ_PLUGIN_EXPORT void Shared(char *a, char *, char *) { std::strcpy(a, "noentry"); }
