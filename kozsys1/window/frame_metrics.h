// The sizes of a top-level window's frame, in pixels. A captioned window has
// a four-pixel frame (a dark line, two lines of border colour, a dark line)
// and an 18-pixel caption under it, closed by one dark line; its client area
// starts below that line. A window with only a border has a one-pixel line.
// The screen draws the frame and finds the caption and system menu box with
// these, and the window places its client area with them.
#pragma once

namespace koz::frame_metrics {

inline constexpr int frame_width = 4;
inline constexpr int caption_height = 18;
// From the window's top edge to its client area: frame, caption and the line
// under the caption.
inline constexpr int caption_bottom = frame_width + caption_height + 1;
// The system menu box is a square as high as the caption, at its left end.
inline constexpr int menu_box_size = caption_height;
inline constexpr int border_width = 1;

static_assert(caption_bottom == 23);

} // namespace koz::frame_metrics
