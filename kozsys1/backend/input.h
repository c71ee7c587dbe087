// The input that a display backend delivers and the pointer shapes it shows:
// the part of the backend seam that windows and controls see.
#pragma once

namespace koz {

enum class EventType {
    none, // nothing arrived within the timeout
    mouse_move,
    button_down,
    button_up,
    double_click,
    wheel, // the mouse wheel turned by Event::wheel notches
    key_down,
    key_up,
    text, // one typed character, Windows-1252
    close, // the user asked to close the screen's window
    expose, // the backend lost its picture of the screen: present it all
};

enum class MouseButton { left, right, middle };

struct Event {
    EventType type { EventType::none };
    int x { 0 }; // screen coordinates of the pointer
    int y { 0 };
    MouseButton button { MouseButton::left };
    int key { 0 }; // virtual key code (the platform's numbering: 16 Shift, 13 Return, ...)
    unsigned char character { 0 };
    int wheel { 0 }; // notches, positive away from the user
};

enum class CursorShape { arrow, ibeam, wait, cross, up_arrow, size_all, size_nwse, size_nesw, size_we, size_ns, no, hand, drag };

} // namespace koz
