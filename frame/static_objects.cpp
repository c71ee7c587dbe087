// The library-wide static objects, constructed at load in this order and
// destroyed in reverse order at unload: the file dialogs' shared drive and
// then their shared folder.
#include "frame/library.h"
#include "frame/shared_folder.h"
#include "system/disk.h"
#include "system/path.h"

#include <new>

namespace koz {

namespace {

// Raw storage, so that the objects live exactly from the frame's entry to
// its exit and the program's own static destruction never touches them.
alignas(TDISK) unsigned char disk_storage[sizeof(TDISK)];
alignas(TPATH) unsigned char path_storage[sizeof(TPATH)];

TDISK *disk_object() { return std::launder(reinterpret_cast<TDISK *>(disk_storage)); }
TPATH *path_object() { return std::launder(reinterpret_cast<TPATH *>(path_storage)); }

const StaticObject statics[] = {
    { "shared disk", [] { new (disk_storage) TDISK(); }, [] { disk_object()->~TDISK(); } },
    { "shared path", [] { new (path_storage) TPATH(); }, [] { path_object()->~TPATH(); } },
};

} // namespace

TDISK &shared_disk() { return *disk_object(); }
TPATH &shared_path() { return *path_object(); }

std::span<const StaticObject> library_static_objects() { return statics; }

} // namespace koz
