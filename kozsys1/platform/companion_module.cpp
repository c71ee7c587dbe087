#include "kozsys1/platform/companion_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace koz {

std::string companion_module_folder()
{
    if (const char *folder = std::getenv("KOZ_MODULE_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    // The folder of the library this function is part of.
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(&companion_module_folder), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void *companion_module_entry(const char *file_name, const char *entry, ModuleReport report)
{
    static std::mutex lock;
    static std::map<std::string, void *> entries;
    const std::lock_guard<std::mutex> guard(lock);
    const std::string key = std::string(file_name) + '\n' + entry;
    if (auto it = entries.find(key); it != entries.end())
        return it->second;
    const std::string path = companion_module_folder() + '/' + file_name;
    void *address = nullptr;
    const char *why = nullptr;
    // Symbols stay local to the module: it resolves its own against the
    // system libraries it links and against libkozsys1, already loaded.
    if (void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        address = dlsym(module, entry);
        if (address == nullptr)
            why = "it is of another version of the library";
    } else {
        why = dlerror();
    }
    if (address == nullptr && report == ModuleReport::on_failure)
        std::fprintf(stderr, "kozsys1: cannot use %s: %s\n", path.c_str(), why != nullptr ? why : "unknown error");
    entries.emplace(key, address);
    return address;
}

} // namespace koz
