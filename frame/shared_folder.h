// The library-wide drive and folder that the file dialogs share: the place
// chosen last. Both are built when the library is loaded (the current drive
// and that drive's current directory at that moment) and destroyed when it
// is unloaded; use them only while the library is loaded.
#pragma once

class TDISK;
class TPATH;

namespace koz {

TDISK &shared_disk();
TPATH &shared_path();

} // namespace koz
