#include "frame/library.h"

namespace koz {

int LibraryFrame::enter(
    InstanceHandle instance, std::uint16_t local_heap_size, const char *command_line, std::span<const StaticObject> statics)
{
    (void)command_line;
    if (m_entered)
        return 1;
    // The run-time heap serves as the local heap; a size of 0 asks for none.
    (void)local_heap_size;
    m_exit_list.clear();
    m_exit_list.reserve(statics.size());
    for (const StaticObject &object : statics) {
        if (object.construct != nullptr)
            object.construct();
        if (object.destroy != nullptr)
            m_exit_list.push_back(object.destroy);
    }
    m_instance = instance;
    m_entered = true;
    return 1;
}

int LibraryFrame::leave(std::int16_t code)
{
    (void)code;
    if (!m_entered)
        return 1;
    while (!m_exit_list.empty()) {
        auto destroy = m_exit_list.back();
        m_exit_list.pop_back();
        destroy();
    }
    m_entered = false;
    return 1;
}

LibraryFrame &library_frame()
{
    static LibraryFrame frame;
    return frame;
}

InstanceHandle library_instance() { return library_frame().instance(); }

// The linker's symbol for the library's own ELF header, which lies at the
// address the library was loaded at: the handle without asking the loader.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));

namespace {

InstanceHandle own_load_address() { return __ehdr_start; }

// Enters the frame when the library is loaded and leaves it at unload.
struct LoadGuard {
    LoadGuard() { library_frame().enter(own_load_address(), LibraryFrame::heap_size, "", library_static_objects()); }
    ~LoadGuard() { library_frame().leave(0); }
    LoadGuard(const LoadGuard &) = delete;
    LoadGuard &operator=(const LoadGuard &) = delete;
};

const LoadGuard load_guard;

} // namespace

} // namespace koz
