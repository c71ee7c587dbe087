// Shared libraries loaded at run time: the host's dynamic loader behind the
// framework's plug-in class.
#pragma once

#include <cstddef>
#include <string>

namespace koz {

using LibraryHandle = void *;

// Loads a shared library by its host path, resolving every symbol at once
// and keeping its symbols to itself; null when it cannot be loaded. The path
// is always taken as a path, never searched for along the loader's list.
LibraryHandle load_library(const std::string &host);
void unload_library(LibraryHandle library);
// The address of a symbol that the library exports, or null.
void *find_symbol(LibraryHandle library, const char *name);
// The size in bytes that the library's symbol table gives the object at
// address (0 when unknown).
std::size_t symbol_size(const void *address);

} // namespace koz
