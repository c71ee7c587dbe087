// PNG files go through the drawing module, opened at the first call.
#include "kozsys1/draw/png_io.h"

#include "kozsys1/draw/draw_module.h"
#include "kozsys1/platform/companion_module.h"

namespace koz {

const DrawModule *draw_module()
{
    // The lambda runs once, at the first call, and its result is kept until the process ends, null
    // included: a failed load is not tried again. The language lets one thread run it while others
    // wait.
    static const DrawModule *module = [] {
        auto entry = reinterpret_cast<const DrawModule *(*)()>(
            companion_module_entry("libkozsys1-draw.so", "koz_draw_module_v1", ModuleReport::on_failure));
        return entry != nullptr ? entry() : nullptr;
    }();
    return module;
}

bool write_png(const Bitmap &bitmap, const std::string &path)
{
    const DrawModule *module = draw_module();
    // Without the module this is an ordinary false, as for a write that failed.
    return module != nullptr && module->write_png(bitmap, path);
}

bool read_png(const std::string &path, Bitmap &out)
{
    if (const DrawModule *module = draw_module())
        return module->read_png(path, out);
    // Reset here as well, so that a caller finds an empty bitmap and not its old picture.
    out = Bitmap();
    return false;
}

std::vector<std::uint8_t> encode_png(const Bitmap &bitmap)
{
    const DrawModule *module = draw_module();
    return module != nullptr ? module->encode_png(bitmap) : std::vector<std::uint8_t> {};
}

bool decode_png(const std::uint8_t *data, std::size_t size, Bitmap &out)
{
    if (const DrawModule *module = draw_module())
        return module->decode_png(data, size, out);
    out = Bitmap();
    return false;
}

} // namespace koz
