// A filter plug-in with three procedures.
#include "system/plugin_interface.h"

#include <cstring>

KOZ_PLUGIN_EXPORT void PlugIn(char *name, char *kind)
{
    std::strcpy(name, "Alpha filter");
    std::strcpy(kind, "Filter");
}

// The last \0 and the literal's own terminator together form the empty name that ends the list.
KOZ_PLUGIN_PROCEDURES("Upper\0Shared\0Count\0");

KOZ_PLUGIN_EXPORT void Upper(char *text, char *, char *)
{
    // Works in place on ASCII letters only; subtracting 32 turns 'a' (97) into 'A' (65).
    for (char *c = text; *c != '\0'; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 32);
}

KOZ_PLUGIN_EXPORT void Shared(char *a, char *, char *) { std::strcpy(a, "alpha"); }

KOZ_PLUGIN_EXPORT void Count(char *a, char *b, char *c) { std::strcpy(c, std::strlen(a) + std::strlen(b) > 3 ? "long" : "short"); }
