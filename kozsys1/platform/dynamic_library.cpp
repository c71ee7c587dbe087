/*
 * Loads and unloads shared libraries through dlopen and looks up their symbols and symbol sizes,
 * answering null or 0 on failure.
 */
#include "kozsys1/platform/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

namespace koz {

LibraryHandle load_library(const std::string &host)
{
    if (host.empty())
        return nullptr;
    // A name with a slash is loaded from exactly that place.
    std::string path = host.find('/') == std::string::npos ? "./" + host : host;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void unload_library(LibraryHandle library)
{
    if (library != nullptr)
        dlclose(library);
}

void *find_symbol(LibraryHandle library, const char *name)
{
    if (library == nullptr || name == nullptr)
        return nullptr;
    return dlsym(library, name);
}

std::size_t symbol_size(const void *address)
{
    Dl_info info {};
    void *entry = nullptr;
    if (address == nullptr || dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr)
        return 0;
    const auto *symbol = static_cast<const ElfW(Sym) *>(entry);
    // The loader finds the nearest symbol at or below the address, so an address inside an object,
    // say 8 bytes past its start, gives 0 and not the object's size.
    if (info.dli_saddr != address)
        return 0;
    return static_cast<std::size_t>(symbol->st_size);
}

} // namespace koz
