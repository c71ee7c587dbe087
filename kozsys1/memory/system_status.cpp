#include "kozsys1/memory/system_status.h"

#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/file_io.h"

#include <string>

TBOOLEAN TSYSTEMSTATUS::GETAPPLICATION(char *buffer, long size) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    std::string path = koz::drive_notation(koz::executable_path());
    koz::copy_bounded(buffer, static_cast<std::size_t>(size), path);
    return !path.empty() && static_cast<long>(path.size()) < size ? 1 : 0;
}

HINSTANCE _GETAPPLICATIONINSTANCE()
{
    // The address of an object of the library that lives as long as the
    // process: unique, stable and never null.
    static const char instance = 0;
    return reinterpret_cast<HINSTANCE>(const_cast<char *>(&instance));
}
