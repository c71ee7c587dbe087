// TPLUGIN: loads every plug-in of one kind from a directory, describes them,
// lists the procedures they declare and calls procedures by name. The
// plug-in interface is in system/plugin_interface.h.
//
// Choices made here:
// * Plug-ins are shared libraries loaded with every symbol resolved at once,
//   each keeping its symbols to itself; a library that cannot be loaded so
//   is not used. They are tried in byte order of their file names (the
//   order of the directory search), which is the order of their indices.
// * The procedure list is the exported array "PlugInProcedures" inside the
//   library; its size comes from the library's symbol table.
// * Texts that a plug-in writes are cut at 127 characters even when the
//   plug-in forgets their terminator.
// * The list of loaded plug-ins holds one host library handle per entry
//   (pointer-sized entries rather than 16-bit module handles).
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"

#include <memory>

class TDISK;
class TPATH;

class TPLUGIN : public TKOZLIBCLASS {
public:
    TPLUGIN(const char *kind, TPATH *path = nullptr, TDISK *disk = nullptr);
    ~TPLUGIN() override;
    TPLUGIN(const TPLUGIN &) = delete;
    TPLUGIN &operator=(const TPLUGIN &) = delete;

    long NUMBEROFPLUGINS() const;
    // name and kind receive at least 128 bytes each when not null.
    TBOOLEAN GETPLUGININFO(long index, char *name, char *kind) const;
    long GETPROCNAMES(long index, TMEMBLOCK &names) const;
    TBOOLEAN PROCEXISTS(long index, const char *procname) const;
    TBOOLEAN CALLPROC(long index, const char *procname, char *a, char *b, char *c) const;

private:
    long EXTRACTNAMES(void *module, TMEMBLOCK &names) const;
    void *module_at(long index) const;

    std::unique_ptr<TDISK> m_disk;
    std::unique_ptr<TPATH> m_path;
    TMEMBLOCK m_list;
};
