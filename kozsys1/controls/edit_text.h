// The text of an edit box and what editing does to it, apart from any
// window: caret and selection, moves by character, word and line, typing,
// deleting, one level of undo, and the masked form of a password.
//
// Choices made here:
// * The text is Windows-1252. A multi-line text ends its lines with CR LF
//   (a lone CR or LF that is put in becomes CR LF); the caret never stands
//   between the two. A one-line text holds no line break: text put in is
//   cut at its first line break, as the old platform's one-line boxes did.
// * Control characters other than the line break (and tab in a multi-line
//   text) are refused. Typed UTF-8 that holds any character outside
//   Windows-1252, or malformed UTF-8, is refused whole: nothing is put in.
// * The length limit: 32,767 characters for one line, 4,194,304 for many
//   (set_limit changes it). Text that would pass it is refused whole when
//   typed and cut to fit when set or pasted.
// * Words: a word is a run of letters and digits (the code page's letters
//   from 0xC0 up included), or a run of other marks; spaces and line breaks separate them. Ctrl+Right goes to
//   the start of the next word, Ctrl+Left to the start of the word before
//   (both pass line breaks); a double click selects the word (or the run
//   of spaces) under it.
// * Undo keeps one change; undoing again redoes it. Characters typed one
//   after the other, and deletions by repeated Backspace or Delete, make
//   one change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace koz {

class EditText {
public:
    explicit EditText(bool multiline = false);

    const std::string &text() const { return m_text; }
    bool multiline() const { return m_multiline; }
    // Replaces the text (cut to the limit), caret at its end, nothing
    // selected, undo forgotten.
    void set_text(std::string_view text);
    std::size_t limit() const { return m_limit; }
    void set_limit(std::size_t limit);

    std::size_t caret() const { return m_caret; }
    std::size_t anchor() const { return m_anchor; }
    std::size_t selection_start() const { return m_caret < m_anchor ? m_caret : m_anchor; }
    std::size_t selection_end() const { return m_caret < m_anchor ? m_anchor : m_caret; }
    bool has_selection() const { return m_caret != m_anchor; }
    std::string selected_text() const;
    // Puts the caret at a position (snapped into the text and off the
    // middle of a line break); with extend the anchor stays.
    void set_caret(std::size_t position, bool extend);
    void select(std::size_t anchor, std::size_t caret);
    void select_all() { select(0, m_text.size()); }
    void select_word_at(std::size_t position);

    // Moves, as the arrow keys, Home and End do (with Shift: extend; with
    // Ctrl: by word, or Home and End to the ends of the whole text).
    void move_left(bool extend, bool by_word);
    void move_right(bool extend, bool by_word);
    void move_home(bool extend, bool whole_text);
    void move_end(bool extend, bool whole_text);
    // Up and down keep the column in characters where the line allows.
    void move_up(bool extend, std::size_t lines = 1);
    void move_down(bool extend, std::size_t lines = 1);

    // Editing; each gives whether the text changed.
    bool insert(std::string_view cp1252);
    bool type_utf8(std::string_view utf8);
    bool backspace(bool by_word);
    bool delete_forward(bool by_word);
    bool delete_selection();
    bool undo();
    bool can_undo() const { return m_undo.valid; }

    // Lines: numbers from 0, each line's start, and the line of a position.
    std::size_t line_count() const;
    std::size_t line_start(std::size_t line) const;
    // The line's length without its line break.
    std::size_t line_length(std::size_t line) const;
    std::size_t line_of(std::size_t position) const;

    // The text as a password box shows it: one mask character for each.
    std::string masked(char mask) const { return std::string(m_text.size(), mask); }

    // Word bounds, for the moves and the double click.
    std::size_t previous_word_start(std::size_t position) const;
    std::size_t next_word_start(std::size_t position) const;

private:
    enum class Run { none, typing, backspace, deleting };
    struct Change {
        bool valid { false };
        std::size_t position { 0 };
        std::string removed;
        std::string inserted;
        std::size_t caret_before { 0 };
        std::size_t anchor_before { 0 };
    };
    std::string normalised(std::string_view text) const;
    // Replaces [from, to) with text and records the change for undo.
    void replace(std::size_t from, std::size_t to, const std::string &text, Run run);
    std::size_t snap(std::size_t position) const;
    void lines_changed() { m_lines_valid = false; }
    void build_lines() const;

    std::string m_text;
    bool m_multiline;
    std::size_t m_limit;
    std::size_t m_caret { 0 };
    std::size_t m_anchor { 0 };
    Change m_undo;
    Run m_run { Run::none };
    mutable std::vector<std::size_t> m_line_starts;
    mutable bool m_lines_valid { false };
    // The column that up and down keep, while they are pressed in a row.
    std::size_t m_goal_column { 0 };
    bool m_has_goal { false };
};

} // namespace koz
