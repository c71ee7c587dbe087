// The library-wide static objects, constructed at load in this order and
// destroyed in reverse order at unload. The file dialogs' shared drive and
// folder join this table with the file-system services.
#include "frame/entry/library.h"

namespace koz {

std::span<const StaticObject> library_static_objects() { return {}; }

} // namespace koz
