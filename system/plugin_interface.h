// What a plug-in library provides. Plug-in authors include this header; it
// needs nothing else of the framework.
//
// A plug-in is a shared library whose file name ends in ".plg". It exports,
// with C linkage and the platform's usual calling convention:
//
// * "PlugIn", which writes two zero-terminated texts of at most 127
//   characters into two 128-byte buffers: the plug-in's name into the first,
//   its kind into the second. Its result is ignored.
// * Optionally the data object "PlugInProcedures": the names of the
//   procedures that the plug-in offers, each ended by a zero byte, the list
//   ended by an empty name or by the end of the object. The framework reads
//   the object's size from the library's symbol table, so it must be an
//   array defined with its contents.
// * The procedures themselves, each taking three pointers to character
//   buffers. Their result is ignored.
//
//     #include "system/plugin_interface.h"
//
//     KOZ_PLUGIN_EXPORT void PlugIn(char *name, char *kind)
//     {
//         std::strcpy(name, "Word counter");
//         std::strcpy(kind, "Filter");
//     }
//     KOZ_PLUGIN_PROCEDURES("CountWords\0");
//     KOZ_PLUGIN_EXPORT void CountWords(char *text, char *result, char *unused) { ... }
//
// Build it as a module: add_library(counter MODULE counter.cpp) with the
// properties PREFIX "" and SUFFIX ".plg".
#pragma once

#define KOZ_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The procedure list: its argument is a string literal of names, each
// followed by \0; the literal's own terminator ends the list.
#define KOZ_PLUGIN_PROCEDURES(names) KOZ_PLUGIN_EXPORT const char PlugInProcedures[] = names

namespace koz {

// The exported names that the framework looks up.
constexpr const char *plugin_entry_name = "PlugIn";
constexpr const char *plugin_procedures_name = "PlugInProcedures";
constexpr int plugin_text_size = 128;

using PlugInEntry = void (*)(char *name, char *kind);
using PlugInProcedure = void (*)(char *a, char *b, char *c);

} // namespace koz
