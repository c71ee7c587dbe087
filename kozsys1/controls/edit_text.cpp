/*
 * Keeps an edit box's text as one string, with the caret and the anchor as offsets into it, and
 * carries out moves and edits on it. Typing, pasting and deleting work out a range and hand it to
 * replace, which records the change for undo; set_text and undo write the string themselves.
 * Whatever changes the string must also mark the line table stale, since the line queries rebuild
 * it only then. The caret moves end a run of typing, so the next character begins a new undo
 * change.
 */
#include "kozsys1/controls/edit_text.h"

#include "kozsys1/core/text_codec.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace koz {

namespace {

constexpr std::size_t one_line_limit = 32767;
constexpr std::size_t many_lines_limit = 4194304;

enum class CharClass { space, word, mark };

CharClass class_of(char c)
{
    auto b = static_cast<unsigned char>(c);
    if (b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == 0xA0)
        return CharClass::space;
    bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0xC0 || b == 0x8A
        || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F || b == 0x83;
    return letter ? CharClass::word : CharClass::mark;
}

} // namespace

EditText::EditText(bool multiline)
    : m_multiline(multiline)
    , m_limit(multiline ? many_lines_limit : one_line_limit)
{
}

void EditText::set_limit(std::size_t limit)
{
    // A text that fits keeps its caret and undo; a longer one goes through set_text, which resets
    // both. With "ab", CR, LF and a limit of 3, substr leaves a lone CR, which normalised
    // completes to CR LF and set_text cuts off again, giving "ab".
    m_limit = limit;
    if (m_text.size() > m_limit)
        set_text(m_text.substr(0, m_limit));
}

std::string EditText::normalised(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // CR LF, a lone CR and a lone LF all come out as CR LF, so the result can be longer than
        // what came in: "a", LF, "b" grows from 3 to 4.
        if (c == '\r' || c == '\n') {
            if (!m_multiline)
                break;
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c == '\0')
            break;
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && !(b == '\t' && m_multiline))
            continue;
        out.push_back(c);
    }
    return out;
}

void EditText::set_text(std::string_view text)
{
    m_text = normalised(text);
    // The limit is checked after normalising, which can lengthen the text. A cut between CR and LF
    // leaves a CR at the end, and it goes too, so that no half break stays.
    if (m_text.size() > m_limit) {
        m_text.resize(m_limit);
        if (!m_text.empty() && m_text.back() == '\r')
            m_text.pop_back();
    }
    m_caret = m_anchor = m_text.size();
    m_undo = {};
    m_run = Run::none;
    m_has_goal = false;
    lines_changed();
}

std::string EditText::selected_text() const { return m_text.substr(selection_start(), selection_end() - selection_start()); }

std::size_t EditText::snap(std::size_t position) const
{
    position = std::min(position, m_text.size());
    // Between CR and LF the place moves to before the CR: in "a", CR, LF, "b" position 2 becomes
    // 1.
    if (position > 0 && position < m_text.size() && m_text[position - 1] == '\r' && m_text[position] == '\n')
        --position;
    return position;
}

void EditText::set_caret(std::size_t position, bool extend)
{
    m_caret = snap(position);
    if (!extend)
        m_anchor = m_caret;
    // Moving the caret ends the run, so what is typed next is a change of its own. move_up and
    // move_down set the goal column again after this call.
    m_run = Run::none;
    m_has_goal = false;
}

void EditText::select(std::size_t anchor, std::size_t caret)
{
    m_anchor = snap(anchor);
    m_caret = snap(caret);
    m_run = Run::none;
    m_has_goal = false;
}

std::size_t EditText::previous_word_start(std::size_t position) const
{
    std::size_t p = std::min(position, m_text.size());
    // Spaces just before the position are passed first, then one run of a single class: in "ab,
    // cd" the stops from 6 are 4, 2 and 0.
    while (p > 0 && class_of(m_text[p - 1]) == CharClass::space)
        --p;
    if (p == 0)
        return 0;
    CharClass kind = class_of(m_text[p - 1]);
    while (p > 0 && class_of(m_text[p - 1]) == kind)
        --p;
    return p;
}

std::size_t EditText::next_word_start(std::size_t position) const
{
    std::size_t p = std::min(position, m_text.size());
    if (p < m_text.size() && class_of(m_text[p]) != CharClass::space) {
        CharClass kind = class_of(m_text[p]);
        while (p < m_text.size() && class_of(m_text[p]) == kind)
            ++p;
    }
    while (p < m_text.size() && class_of(m_text[p]) == CharClass::space)
        ++p;
    return p;
}

void EditText::select_word_at(std::size_t position)
{
    std::size_t p = std::min(position, m_text.size());
    if (m_text.empty()) {
        select(0, 0);
        return;
    }
    if (p == m_text.size())
        --p;
    if (m_text[p] == '\n' && p > 0)
        --p;
    CharClass kind = class_of(m_text[p]);
    std::size_t from = p;
    std::size_t to = p;
    // Line breaks belong to the space class, so they are shut out by name, or a double click on
    // spaces at a line's end would run on into the next line.
    auto same = [&](std::size_t i) { return class_of(m_text[i]) == kind && m_text[i] != '\r' && m_text[i] != '\n'; };
    if (m_text[p] == '\r') {
        select(p, p);
        return;
    }
    while (from > 0 && same(from - 1))
        --from;
    while (to < m_text.size() && same(to))
        ++to;
    select(from, to);
}

void EditText::move_left(bool extend, bool by_word)
{
    // Without Shift a plain arrow only drops the selection, leaving the caret at its near end; by
    // word the move starts from the caret.
    std::size_t p = m_caret;
    if (!extend && has_selection() && !by_word)
        p = selection_start();
    else if (by_word)
        p = previous_word_start(p);
    else if (p >= 2 && m_text[p - 1] == '\n' && m_text[p - 2] == '\r')
        p -= 2;
    else if (p > 0)
        --p;
    set_caret(p, extend);
}

void EditText::move_right(bool extend, bool by_word)
{
    // Before CR LF the step must be two: a step of one would land inside the pair, and snap would
    // put the caret back where it was.
    std::size_t p = m_caret;
    if (!extend && has_selection() && !by_word)
        p = selection_end();
    else if (by_word)
        p = next_word_start(p);
    else if (p + 1 < m_text.size() && m_text[p] == '\r' && m_text[p + 1] == '\n')
        p += 2;
    else if (p < m_text.size())
        ++p;
    set_caret(p, extend);
}

void EditText::move_home(bool extend, bool whole_text) { set_caret(whole_text ? 0 : line_start(line_of(m_caret)), extend); }

void EditText::move_end(bool extend, bool whole_text)
{
    std::size_t line = line_of(m_caret);
    set_caret(whole_text ? m_text.size() : line_start(line) + line_length(line), extend);
}

void EditText::move_up(bool extend, std::size_t lines)
{
    std::size_t line = line_of(m_caret);
    // The column aimed for outlives short lines: from column 10 through a line of 3 characters to
    // one of 12, the caret stands at 3 and then at 10 again.
    std::size_t column = m_has_goal ? m_goal_column : m_caret - line_start(line);
    std::size_t target = line >= lines ? line - lines : 0;
    std::size_t p = line_start(target) + std::min(column, line_length(target));
    if (line == 0)
        p = 0;
    set_caret(p, extend);
    // This has to follow set_caret, which clears the goal.
    m_goal_column = column;
    m_has_goal = true;
}

void EditText::move_down(bool extend, std::size_t lines)
{
    std::size_t line = line_of(m_caret);
    std::size_t last = line_count() - 1;
    std::size_t column = m_has_goal ? m_goal_column : m_caret - line_start(line);
    std::size_t target = std::min(last, line + lines);
    std::size_t p = line_start(target) + std::min(column, line_length(target));
    if (line == last)
        p = m_text.size();
    set_caret(p, extend);
    m_goal_column = column;
    m_has_goal = true;
}

void EditText::replace(std::size_t from, std::size_t to, const std::string &text, Run run)
{
    std::string removed = m_text.substr(from, to - from);
    // A run of typing or deleting grows the change before it.
    bool grows = run != Run::none && run == m_run && m_undo.valid;
    // A typed character joins only when it lands right behind the text already recorded.
    if (grows && run == Run::typing && removed.empty() && from == m_undo.position + m_undo.inserted.size()) {
        m_undo.inserted += text;
    } else if (grows && run == Run::backspace && text.empty() && to == m_undo.position && m_undo.inserted.empty()) {
        // Backspace eats towards the start, so each removed piece goes in front: in "abc" from the
        // end, "c" at 2 becomes "bc" at 1.
        m_undo.removed.insert(0, removed);
        m_undo.position = from;
    } else if (grows && run == Run::deleting && text.empty() && from == m_undo.position && m_undo.inserted.empty()) {
        m_undo.removed += removed;
    } else {
        // The caret and anchor are still those from before the change here, and undo puts them
        // back.
        m_undo = { true, from, removed, text, m_caret, m_anchor };
    }
    m_text.replace(from, to - from, text);
    m_caret = m_anchor = from + text.size();
    m_run = run;
    m_has_goal = false;
    lines_changed();
}

bool EditText::insert(std::string_view cp1252)
{
    std::string text = normalised(cp1252);
    std::size_t from = selection_start();
    std::size_t to = selection_end();
    // The selection gives its room back: with a limit of 10, 9 characters and 3 of them selected,
    // 4 can go in.
    std::size_t room = m_limit - std::min(m_limit, m_text.size() - (to - from));
    if (text.size() > room) {
        text.resize(room);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
    }
    if (text.empty() && from == to)
        return false;
    replace(from, to, text, text.size() == 1 && from == to ? Run::typing : Run::none);
    return true;
}

bool EditText::type_utf8(std::string_view utf8)
{
    std::optional<std::string> text = utf8_to_cp1252(utf8);
    if (!text || text->empty())
        return false;
    // A different size tells that normalised dropped something. A line break in a multi-line text
    // may change the size as well, LF becoming CR LF, so that case is let through.
    std::string clean = normalised(*text);
    // Typing refuses, rather than cuts, what does not fit or is not text.
    if (clean.size() != text->size() && !(m_multiline && (text->find('\n') != std::string::npos || text->find('\r') != std::string::npos)))
        return false;
    if (m_text.size() - (selection_end() - selection_start()) + clean.size() > m_limit)
        return false;
    std::size_t from = selection_start();
    std::size_t to = selection_end();
    replace(from, to, clean, from == to && clean.size() == 1 ? Run::typing : Run::none);
    return true;
}

bool EditText::delete_selection()
{
    if (!has_selection())
        return false;
    replace(selection_start(), selection_end(), {}, Run::none);
    return true;
}

bool EditText::backspace(bool by_word)
{
    if (has_selection())
        return delete_selection();
    if (m_caret == 0)
        return false;
    std::size_t from = m_caret - 1;
    if (by_word)
        from = previous_word_start(m_caret);
    else if (m_caret >= 2 && m_text[m_caret - 1] == '\n' && m_text[m_caret - 2] == '\r')
        from = m_caret - 2;
    replace(from, m_caret, {}, Run::backspace);
    return true;
}

bool EditText::delete_forward(bool by_word)
{
    if (has_selection())
        return delete_selection();
    if (m_caret >= m_text.size())
        return false;
    std::size_t to = m_caret + 1;
    if (by_word)
        to = next_word_start(m_caret);
    else if (m_text[m_caret] == '\r' && to < m_text.size() && m_text[to] == '\n')
        ++to;
    replace(m_caret, to, {}, Run::deleting);
    return true;
}

bool EditText::undo()
{
    if (!m_undo.valid)
        return false;
    // A copy is needed, as m_undo is overwritten before its caret is used. After "ab" was typed,
    // undo takes out two characters and records "ab" as removed, so the next undo puts it back.
    Change c = m_undo;
    m_text.replace(c.position, c.inserted.size(), c.removed);
    // The reverse change, so that a second undo redoes.
    m_undo = { true, c.position, c.inserted, c.removed, m_caret, m_anchor };
    m_caret = snap(c.caret_before);
    m_anchor = snap(c.anchor_before);
    if (m_caret > m_text.size() || m_anchor > m_text.size())
        m_caret = m_anchor = c.position + c.removed.size();
    m_run = Run::none;
    m_has_goal = false;
    lines_changed();
    return true;
}

void EditText::build_lines() const
{
    if (m_lines_valid)
        return;
    m_line_starts.clear();
    // The first line starts at 0 and each later one behind an LF, so an empty text has one line
    // and a text ending in a line break has an empty last line.
    m_line_starts.push_back(0);
    const char *base = m_text.data();
    const char *end = base + m_text.size();
    for (const char *p = base; p < end;) {
        const void *hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!hit)
            break;
        p = static_cast<const char *>(hit) + 1;
        m_line_starts.push_back(static_cast<std::size_t>(p - base));
    }
    m_lines_valid = true;
}

std::size_t EditText::line_count() const
{
    build_lines();
    return m_line_starts.size();
}

std::size_t EditText::line_start(std::size_t line) const
{
    build_lines();
    return m_line_starts[std::min(line, m_line_starts.size() - 1)];
}

std::size_t EditText::line_length(std::size_t line) const
{
    build_lines();
    line = std::min(line, m_line_starts.size() - 1);
    std::size_t start = m_line_starts[line];
    if (line + 1 < m_line_starts.size()) {
        std::size_t next = m_line_starts[line + 1];
        std::size_t end = next - 1; // the LF
        if (end > start && m_text[end - 1] == '\r')
            --end;
        return end - start;
    }
    return m_text.size() - start;
}

std::size_t EditText::line_of(std::size_t position) const
{
    build_lines();
    auto it = std::upper_bound(m_line_starts.begin(), m_line_starts.end(), position);
    return static_cast<std::size_t>(it - m_line_starts.begin()) - 1;
}

} // namespace koz
