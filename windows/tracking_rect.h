// TTRACKINGRECT and TTRACKINGGUIDELINE: rectangles in a window that the
// user selects, moves and resizes, for layout editors.
//
// The rectangles form a chain through their public `next` field; the
// first one (the head) acts for the whole chain. The application forwards
// its window's paint event (PAINT with the area) and its mouse events
// (BUTTONDOWN, MOVETO, BUTTONUP, with its guidelines and grid) to the head.
// Handles and dotted outlines are drawn straight on the window with
// inverting drawing modes, so drawing one twice removes it; the rectangles
// themselves are drawn only when the window paints.
//
// Choices made here:
// * A guideline or an edge is within reach of a line when their distance
//   is at most the reach; a point is on a handle from corner - 2 to
//   corner + 2 inclusive, and in a rectangle from its left and top up to,
//   not including, left + width and top + height.
// * A grid spacing of 0 or below means no grid (a negative spacing would
//   snap to nothing sensible).
// * Chains are destroyed one rectangle after the other rather than by
//   recursion, so that a long chain cannot run out of stack on deletion.
#pragma once

#include <kozsys1.h>

#include <cstdint>
#include <memory>

enum TTRACKINGGUIDELINETYPE : std::uint16_t { GUIDELINEHORIZONTAL = 0, GUIDELINEVERTICAL = 1 };

// A line that edges and points snap to: horizontal at y = position for type
// 0, vertical at x = position for any other type. A guideline owns the rest
// of its chain.
struct TTRACKINGGUIDELINE : TKOZLIBSTRUCT {
    TTRACKINGGUIDELINE(TTRACKINGGUIDELINETYPE type_, long position_, long reach_);
    virtual ~TTRACKINGGUIDELINE();
    TTRACKINGGUIDELINE(const TTRACKINGGUIDELINE &) = delete;
    TTRACKINGGUIDELINE &operator=(const TTRACKINGGUIDELINE &) = delete;

    TTRACKINGGUIDELINE *next { nullptr };
    TTRACKINGGUIDELINETYPE type;
    std::int32_t position;
    std::int32_t reach;
};

class TTRACKINGRECT : public TKOZLIBCLASS {
public:
    TTRACKINGRECT(TWINDOW *window, TRECTANGLE &rectangle);
    ~TTRACKINGRECT() override;
    TTRACKINGRECT(const TTRACKINGRECT &) = delete;
    TTRACKINGRECT &operator=(const TTRACKINGRECT &) = delete;

    virtual TBOOLEAN SELECTED();
    virtual void SELECT(TBOOLEAN selected);
    virtual void SELECTALL(TBOOLEAN selected);
    virtual TBOOLEAN LOCKED();
    virtual void LOCK(TBOOLEAN locked);
    virtual void LOCKSELECTED(TBOOLEAN locked);
    virtual void NUDGESELECTED(long dx, long dy);
    virtual void BRINGSELECTEDTOFRONT();
    virtual void BRINGSELECTEDCLOSER();
    virtual void SENDSELECTEDTOBACK();
    virtual void SENDSELECTEDFARTHER();
    virtual void ALIGNSELECTEDLEFTS();
    virtual void ALIGNSELECTEDHCENTERS();
    virtual void ALIGNSELECTEDRIGHTS();
    virtual void ALIGNSELECTEDTOPS();
    virtual void ALIGNSELECTEDVCENTERS();
    virtual void ALIGNSELECTEDBOTTOMS();
    virtual void DISTRIBUTESELECTEDHORIZONTALLY();
    virtual void DISTRIBUTESELECTEDVERTICALLY();
    virtual void PAINT(TRECTANGLE &area);
    virtual void DRAWRECT();
    virtual void BUTTONDOWN(TPOINT point, TTRACKINGGUIDELINE *guidelines);
    virtual void MOVETO(TPOINT point, TTRACKINGGUIDELINE *guidelines, TPOINT origin, long grid, long reach);
    virtual void BUTTONUP(TPOINT point);
    virtual TBOOLEAN TRACKING();
    virtual void RESIZED(TBOOLEAN resized);
    virtual void ORDER();
    virtual void INVERTHANDLES();

    // Our own: where the rectangle is (the place the application reads
    // after a change) and the window it lives in.
    const TRECTANGLE &rectangle() const { return m_rect; }
    TWINDOW *window() const { return m_window; }

    // The following rectangle of the chain; the application links the
    // chain through it, and each rectangle owns its successor.
    TTRACKINGRECT *next { nullptr };

protected:
    // What a press started: the rubber band (or nothing), a move of the
    // selection, or a resize by one of the four handles.
    enum DragMode : std::int32_t {
        drag_none = 0,
        drag_move = 1,
        drag_bottom_right = 2,
        drag_bottom_left = 3,
        drag_top_right = 4,
        drag_top_left = 5,
    };
    enum class Edge { low, high };
    enum Align { align_lefts, align_hcenters, align_rights, align_tops, align_vcenters, align_bottoms };
    void align_selected(Align how);
    // Draws an outline or the rubber band dotted in the inverting mode 3.
    void draw_dotted(const TRECTANGLE &outline) const;
    void draw_band() const;
    // Invalidates the rectangle grown by the handles' reach, with erasing.
    void invalidate_around(const TRECTANGLE &r) const;
    // Moves the rectangle to a new place or shape and lets it be repainted.
    void place(const TRECTANGLE &r);
    bool active() const { return m_selected && !m_locked; }
    // The handle test of a press: the selected rectangles in chain order;
    // a handle sets the resize mode and the anchor and gives its
    // rectangle; the inside of one, without Shift, starts a move.
    TTRACKINGRECT *press_on_selected(const TPOINT &point, bool shift);
    // A press on no handle: selects or deselects the rectangle hit, or
    // starts the rubber band (not on a guideline); true when it starts a
    // move of the selection.
    bool press_elsewhere(const TPOINT &point, TTRACKINGGUIDELINE *guidelines, bool shift);
    // Moves this rectangle's outline with the pointer, snapped.
    void follow_move(const TPOINT &point, const TTRACKINGGUIDELINE *guidelines, const TPOINT &origin, long grid, long reach);

    std::unique_ptr<TMOUSECONTROLLER> m_controller;
    DragMode m_drag_mode { drag_none };
    TRECTANGLE m_outline;
    TTRACKINGRECT *m_target { nullptr };
    TPOINT m_anchor;
    TPOINT m_last;
    TPOINT m_grab;
    unsigned short m_pattern[8];
    TWINDOW *m_window;
    TBOOLEAN m_locked { 0 };
    TBOOLEAN m_selected { 0 };
    TRECTANGLE m_rect;
    std::uint16_t m_painting { 0 };
};
