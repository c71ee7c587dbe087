/*
 * Loads the matching plug-ins once, in the constructor, and keeps their library handles in m_list
 * until the destructor unloads them. Methods that take an index turn it into a handle through
 * module_at and look symbols up afresh at each call. For procedure names, searches and calls,
 * index -1 means all plug-ins in index order. Texts and procedures come from code inside the
 * libraries, so they can be used only while this object lives.
 */
#include "system/plugin.h"

#include "kozsys1/memory/system_status.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/dynamic_library.h"
#include "system/disk.h"
#include "system/path.h"
#include "system/plugin_interface.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// m_list is a plain block of bytes, so counts and offsets are worked out from this size: with
// 8-byte pointers, 24 bytes are 3 plug-ins.
constexpr long entry_size = static_cast<long>(sizeof(void *));

// Asks a library for its name and kind; false when it has no entry point.
bool describe(void *module, char (&name)[koz::plugin_text_size], char (&kind)[koz::plugin_text_size])
{
    // Cleared beforehand, so that a text the plug-in does not write reads as empty.
    std::memset(name, 0, sizeof name);
    std::memset(kind, 0, sizeof kind);
    auto entry = reinterpret_cast<koz::PlugInEntry>(koz::find_symbol(module, koz::plugin_entry_name));
    if (entry == nullptr)
        return false;
    entry(name, kind);
    name[koz::plugin_text_size - 1] = '\0';
    kind[koz::plugin_text_size - 1] = '\0';
    return true;
}

} // namespace

// Starts from the program's own directory; a given disk and a given path each replace their part
// separately. If mounting fails, the object simply holds no plug-ins.
TPLUGIN::TPLUGIN(const char *kind, TPATH *path, TDISK *disk)
{
    char application[koz::plugin_text_size] = "";
    TSYSTEMSTATUS().GETAPPLICATION(application, sizeof application);
    // The program's directory is the text up to its last backslash: a
    // program name without extension would otherwise read as a directory.
    koz::DosNameParts parts = koz::split_dos_name(application);
    m_disk = std::make_unique<TDISK>((parts.drive + parts.directory).c_str());
    m_path = std::make_unique<TPATH>((parts.drive + parts.directory).c_str());
    if (disk != nullptr) {
        char text[TDISK::max_text + 1] = "";
        disk->GETDISK(text);
        m_disk->SETDISK(text);
    }
    if (path != nullptr)
        *m_path = *path;
    // The disk comes first, because the path has no drive and applies to the current one.
    if (!m_disk->MOUNT() || !m_path->MOUNT())
        return;
    char drive[TDISK::max_text + 1] = "";
    char directory[TPATH::max_text + 1] = "";
    m_disk->GETDISK(drive);
    m_path->GETPATH(directory);
    // The search state lives in a copy, so m_path holds only the directory. FINDFIRST lists
    // everything before the first library is loaded, so nothing a library does while loading can
    // change the matches.
    TPATH search(*m_path);
    char found[TPATH::max_text + 1] = "";
    for (TFINDFILETYPE type = search.FINDFIRST("*.plg", found); type != FINDNOTHING; type = search.FINDNEXT(found)) {
        if (type != FINDFILE)
            continue;
        // GETPATH has ended the directory with a backslash, so the found name can be appended
        // directly.
        void *module = koz::load_library(koz::host_path(std::string(drive) + directory + found));
        if (module == nullptr)
            continue;
        char name[koz::plugin_text_size];
        char its_kind[koz::plugin_text_size];
        // describe must run first, as it fills its_kind. With a null kind nothing matches and
        // every library is unloaded again. What is appended is the handle's own bytes, hence the
        // address of module.
        if (describe(module, name, its_kind) && kind != nullptr && koz::equal_ignoring_case(its_kind, kind))
            m_list.APPEND(&module, entry_size);
        else
            koz::unload_library(module);
    }
}

// Balances the one load behind each entry. m_list is still intact here, since members are
// destroyed only after this body.
TPLUGIN::~TPLUGIN()
{
    for (long i = 0; i < NUMBEROFPLUGINS(); ++i)
        koz::unload_library(module_at(i));
}

long TPLUGIN::NUMBEROFPLUGINS() const { return m_list.GETMEMLENGTH() / entry_size; }

// Any index out of range gives null, -1 included, so callers that accept -1 must handle it before
// coming here.
void *TPLUGIN::module_at(long index) const
{
    void *module = nullptr;
    if (index >= 0 && index < NUMBEROFPLUGINS())
        m_list.COPYFROM(index * entry_size, &module, entry_size);
    return module;
}

// Asks the plug-in again by running its entry point. The result of describe needs no check,
// because only libraries that passed it were kept.
TBOOLEAN TPLUGIN::GETPLUGININFO(long index, char *name, char *kind) const
{
    void *module = module_at(index);
    if (module == nullptr)
        return 0;
    char its_name[koz::plugin_text_size];
    char its_kind[koz::plugin_text_size];
    describe(module, its_name, its_kind);
    if (name != nullptr)
        koz::copy_bounded(name, koz::plugin_text_size, its_name);
    if (kind != nullptr)
        koz::copy_bounded(kind, koz::plugin_text_size, its_kind);
    return 1;
}

// Walks the exported array name by name. "CountWords\0" is an array of 12 bytes: the first name
// has length 10, the next starts at 11 and is empty, so the count is 1. strnlen is bounded by the
// bytes left, so a last name without its zero byte ends with the array.
long TPLUGIN::EXTRACTNAMES(void *module, TMEMBLOCK &names) const
{
    const auto *list = static_cast<const char *>(koz::find_symbol(module, koz::plugin_procedures_name));
    std::size_t size = koz::symbol_size(list);
    long count = 0;
    for (std::size_t at = 0; at < size;) {
        std::size_t length = strnlen(list + at, size - at);
        if (length == 0)
            break;
        // The length leaves out the terminator, so one zero byte is added separately to keep the
        // names apart.
        names.APPEND(list + at, static_cast<long>(length));
        names.APPEND("", 1);
        ++count;
        at += length + 1;
    }
    return count;
}

// Names are added behind whatever the block already holds; it is not cleared first.
long TPLUGIN::GETPROCNAMES(long index, TMEMBLOCK &names) const
{
    if (index == -1) {
        long count = 0;
        for (long i = 0; i < NUMBEROFPLUGINS(); ++i)
            count += EXTRACTNAMES(module_at(i), names);
        return count;
    }
    void *module = module_at(index);
    return module != nullptr ? EXTRACTNAMES(module, names) : 0;
}

// Looks for an exported symbol, not for an entry in the declared list, so a procedure missing from
// that list is found too.
TBOOLEAN TPLUGIN::PROCEXISTS(long index, const char *procname) const
{
    if (procname == nullptr)
        return 0;
    if (index == -1) {
        for (long i = 0; i < NUMBEROFPLUGINS(); ++i)
            if (koz::find_symbol(module_at(i), procname) != nullptr)
                return 1;
        return 0;
    }
    void *module = module_at(index);
    return module != nullptr && koz::find_symbol(module, procname) != nullptr ? 1 : 0;
}

// With -1 only the first plug-in that exports the name is called. The result says whether a call
// was made, not how it went. The cast fixes the signature, so procname must name a function taking
// three character pointers.
TBOOLEAN TPLUGIN::CALLPROC(long index, const char *procname, char *a, char *b, char *c) const
{
    if (procname == nullptr)
        return 0;
    void *procedure = nullptr;
    if (index == -1) {
        for (long i = 0; i < NUMBEROFPLUGINS() && procedure == nullptr; ++i)
            procedure = koz::find_symbol(module_at(i), procname);
    } else if (void *module = module_at(index)) {
        procedure = koz::find_symbol(module, procname);
    }
    if (procedure == nullptr)
        return 0;
    reinterpret_cast<koz::PlugInProcedure>(procedure)(a, b, c);
    return 1;
}
