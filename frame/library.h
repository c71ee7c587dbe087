// Loading and unloading of the library.
//
// On Linux the shared library's own start-up and shut-down serve as the
// entry and exit of the library: a static object in library.cpp enters the
// frame when the library is loaded and leaves it when it is unloaded. The
// frame constructs the library-wide static objects in the order of their
// table and destroys them in reverse order at exit; an exit that follows an
// incomplete entry destroys nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace koz {

using InstanceHandle = const void *;

// One library-wide static object: how to build it and how to tear it down.
struct StaticObject {
    const char *name;
    void (*construct)();
    void (*destroy)();
};

class LibraryFrame {
public:
    // The library's own local heap, in bytes, as the loader asks for it.
    static constexpr std::uint16_t heap_size = 10000;

    // Returns 1 when the library is ready, 0 when it could not be set up.
    int enter(InstanceHandle instance, std::uint16_t local_heap_size, const char *command_line, std::span<const StaticObject> statics);
    // The exit procedure: runs the exit list if the entry completed. Always 1.
    int leave(std::int16_t code);

    bool entered() const { return m_entered; }
    InstanceHandle instance() const { return m_instance; }

private:
    std::vector<void (*)()> m_exit_list;
    InstanceHandle m_instance { nullptr };
    bool m_entered { false };
};

// The frame of the loaded library, entered at load.
LibraryFrame &library_frame();

// The library's module instance handle (its load address).
InstanceHandle library_instance();

// The library-wide static objects, in construction order.
std::span<const StaticObject> library_static_objects();

} // namespace koz
