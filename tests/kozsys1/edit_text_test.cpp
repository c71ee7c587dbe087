/*
 * Exercises the text model behind an edit box and the conversion between numbers and their
 * displayed text, without opening a window. The longer EditText tests drive one object through a
 * chain of calls, so a step starts from the caret, selection and undo state the last one left.
 * Offsets count bytes of single-byte text, where CR LF takes two places but acts as one break.
 * Values shown with a unit are held in points.
 */
#include "kozsys1/controls/edit_text.h"
#include "kozsys1/controls/edit_value.h"

#include <gtest/gtest.h>

namespace koz {
namespace {

// The text with the caret shown as | and a selection as [ ] (anchor first
// when it comes first).
std::string shown(const EditText &e)
{
    std::string t = e.text();
    if (!e.has_selection())
        return t.insert(e.caret(), "|");
    // The end mark goes in first because both offsets count in the unmarked text; a start mark put
    // in before it would shift the end. A selection from 4 to 8 with the caret at 8 reads
    // "[two.|]".
    t.insert(e.selection_end(), e.caret() == e.selection_end() ? "|]" : "]");
    t.insert(e.selection_start(), e.caret() == e.selection_start() ? "[|" : "[");
    return t;
}

TEST(EditText, MovesByCharacterWordAndLine)
{
    EditText e(true);
    // set_text leaves the caret at the end, offset 21. CR is at 13, LF at 14, and the second line
    // starts at 15.
    e.set_text("one two.three\r\n  four");
    EXPECT_EQ(shown(e), "one two.three\r\n  four|");
    e.move_home(false, false);
    EXPECT_EQ(shown(e), "one two.three\r\n|  four");
    e.move_left(false, false);
    EXPECT_EQ(shown(e), "one two.three|\r\n  four") << "a line break is one step";
    e.move_left(false, true);
    EXPECT_EQ(shown(e), "one two.|three\r\n  four");
    e.move_left(false, true);
    EXPECT_EQ(shown(e), "one two|.three\r\n  four") << "marks are a word of their own";
    e.move_left(false, true);
    EXPECT_EQ(shown(e), "one |two.three\r\n  four");
    // The first argument keeps the anchor and the second moves by word: the caret goes from 4 to 7
    // to 8 and the anchor stays at 4.
    e.move_right(true, true);
    e.move_right(true, true);
    EXPECT_EQ(shown(e), "one [two.|]three\r\n  four");
    e.move_right(false, false);
    EXPECT_EQ(shown(e), "one two.|three\r\n  four") << "an arrow without Shift ends the selection at its side";
    e.move_right(false, true);
    EXPECT_EQ(shown(e), "one two.three\r\n  |four") << "Ctrl+Right passes the line break";
    e.move_up(false);
    EXPECT_EQ(shown(e), "on|e two.three\r\n  four") << "the column is kept";
    e.move_end(true, false);
    EXPECT_EQ(shown(e), "on[e two.three|]\r\n  four");
    e.move_end(false, true);
    e.move_down(false);
    EXPECT_EQ(shown(e), "one two.three\r\n  four|");
    e.set_caret(14, false);
    EXPECT_EQ(e.caret(), 13U) << "never between CR and LF";
}

TEST(EditText, UpAndDownKeepTheColumnOverShortLines)
{
    EditText e(true);
    e.set_text("long line\r\nab\r\nlong line");
    e.set_caret(7, false);
    // The lines start at 0, 11 and 15. "ab" has no column 7, so the caret stops at its end, 13,
    // but column 7 is remembered and used again on the third line, giving 22.
    e.move_down(false);
    EXPECT_EQ(e.caret(), 11U + 2U);
    e.move_down(false);
    EXPECT_EQ(e.caret(), 15U + 7U);
    e.move_up(false, 5);
    EXPECT_EQ(e.caret(), 7U);
}

TEST(EditText, DoubleClickSelectsTheWordOrTheSpaces)
{
    struct Case {
        std::size_t at;
        const char *selected;
    };
    // Offset 17 is past the end of the 16 characters and still selects the last word.
    const Case cases[] = { { 0, "Hello" }, { 3, "Hello" }, { 5, "," }, { 7, "  " }, { 9, "w\xF6rld" }, { 15, "42" }, { 17, "42" } };
    EditText e;
    e.set_text("Hello,  w\xF6rld 42");
    for (const Case &c : cases) {
        e.select_word_at(c.at);
        EXPECT_EQ(e.selected_text(), c.selected) << c.at;
    }
}

TEST(EditText, TypingConvertsUtf8AndRefusesWhatTheCodePageLacks)
{
    EditText e;
    EXPECT_TRUE(e.type_utf8("a"));
    EXPECT_TRUE(e.type_utf8("\xC3\xA9")); // é, as a dead key composes it
    EXPECT_TRUE(e.type_utf8("\xE2\x82\xAC")); // the euro sign is 0x80 here
    EXPECT_FALSE(e.type_utf8("\xE2\x98\x83")) << "a snowman is refused, not garbled";
    EXPECT_FALSE(e.type_utf8("x\xE2\x98\x83")) << "refused whole";
    EXPECT_FALSE(e.type_utf8("\xC3")) << "malformed";
    EXPECT_FALSE(e.type_utf8("\x07")) << "a control character";
    EXPECT_FALSE(e.type_utf8("\n")) << "one line holds no break";
    EXPECT_EQ(e.text(), "a\xE9\x80");

    EditText lines(true);
    EXPECT_TRUE(lines.type_utf8("a\nb"));
    EXPECT_EQ(lines.text(), "a\r\nb");
}

TEST(EditText, InsertingReplacesTheSelectionAndRespectsTheLimit)
{
    EditText e;
    e.set_limit(8);
    e.set_text("abcdef");
    // Replacing "bc" with three characters makes 7 of the allowed 8, so the next insert keeps only
    // the 1 of "1234".
    e.select(1, 3);
    EXPECT_TRUE(e.insert("XYZ"));
    EXPECT_EQ(shown(e), "aXYZ|def");
    EXPECT_TRUE(e.insert("1234")) << "pasting cuts to fit";
    EXPECT_EQ(shown(e), "aXYZ1|def");
    EXPECT_FALSE(e.type_utf8("q")) << "typing past the limit is refused";
    EXPECT_FALSE(e.insert("more")) << "no room left";
    EXPECT_EQ(e.text(), "aXYZ1def");

    EditText one;
    one.set_text("line one\r\nline two");
    EXPECT_EQ(one.text(), "line one") << "a one-line box keeps the first line";
    one.set_text(std::string(40000, 'x'));
    EXPECT_EQ(one.text().size(), 32767U);

    EditText many(true);
    many.set_text("a\rb\nc\r\nd");
    EXPECT_EQ(many.text(), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(many.line_count(), 4U);
    EXPECT_EQ(many.line_length(3), 1U);
    EXPECT_EQ(many.line_of(4), 1U);
}

TEST(EditText, BackspaceDeleteAndOneLevelOfUndo)
{
    EditText e(true);
    e.set_text("one two\r\nthree");
    e.set_caret(9, false);
    EXPECT_TRUE(e.backspace(false));
    EXPECT_EQ(shown(e), "one two|three") << "CR LF goes at once";
    EXPECT_TRUE(e.backspace(true));
    EXPECT_EQ(shown(e), "one |three");
    EXPECT_TRUE(e.delete_forward(true));
    EXPECT_EQ(shown(e), "one |");
    EXPECT_FALSE(e.delete_forward(false));
    // The refused delete just before did not touch the undo state, so this brings back "three".
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(shown(e), "one |three");
    EXPECT_TRUE(e.undo()) << "undoing again redoes";
    EXPECT_EQ(shown(e), "one |");

    // A run of typed characters is one change.
    e.type_utf8("a");
    e.type_utf8("b");
    e.type_utf8("c");
    EXPECT_EQ(e.text(), "one abc");
    e.undo();
    EXPECT_EQ(shown(e), "one |");
    // So is a run of Backspace presses.
    e.set_text("abcdef");
    e.backspace(false);
    e.backspace(false);
    e.backspace(false);
    e.undo();
    EXPECT_EQ(shown(e), "abcdef|");
    EXPECT_FALSE(EditText().undo());
}

TEST(EditText, PasswordsAreMaskedOneForOne)
{
    EditText e;
    // \xE9 is a single byte here, so it gets one star; in UTF-8 it would be two bytes.
    e.set_text("s3cr\xE9t");
    EXPECT_EQ(e.masked('*'), "******");
}

TEST(EditValue, FormatsAndParsesInOnePlace)
{
    struct Case {
        double value;
        TEDITBOXMEASUREMENT unit;
        const char *text;
    };
    // 36 points are half an inch and 18 are one and a half picas of 12. A tiny negative value
    // rounds to "0" and must not keep its minus sign.
    const Case cases[] = {
        { 12, MEASUREMENTNONE, "12" },
        { 12.5, MEASUREMENTNONE, "12.5" },
        { -0.25, MEASUREMENTNONE, "-0.25" },
        { 1.0 / 3, MEASUREMENTNONE, "0.3333" },
        { -0.00001, MEASUREMENTNONE, "0" },
        { 12, MEASUREMENTPOINTS, "12 pt" },
        { 36, MEASUREMENTINCHES, "0.5 in" },
        { 72, MEASUREMENTCENTIMETERS, "2.54 cm" },
        { 72, MEASUREMENTMILLIMETERS, "25.4 mm" },
        { 18, MEASUREMENTPICAS, "1.5 pi" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(format_value(c.value, c.unit), c.text);
        std::optional<double> back = parse_value(c.text, c.unit);
        ASSERT_TRUE(back) << c.text;
        // 1/3 comes back as 0.3333, so the values agree only within rounding; the tolerance grows
        // with the size of the unit.
        EXPECT_NEAR(*back, c.value, 0.001 * points_per_unit(c.unit)) << c.text;
    }
    struct Parse {
        const char *text;
        TEDITBOXMEASUREMENT unit;
        std::optional<double> value;
    };
    // A unit in the text wins over the box's: "2.54cm" in an inch box is 72, while a bare "4"
    // there means inches and gives 288. A box without a unit refuses even a known one.
    const Parse parses[] = {
        { " 3,5 ", MEASUREMENTNONE, 3.5 },
        { "1 IN", MEASUREMENTPOINTS, 72 },
        { "2.54cm", MEASUREMENTINCHES, 72 },
        { "4", MEASUREMENTINCHES, 288 },
        { "5 pt", MEASUREMENTNONE, std::nullopt },
        { "abc", MEASUREMENTNONE, std::nullopt },
        { "", MEASUREMENTNONE, std::nullopt },
        { "-", MEASUREMENTNONE, std::nullopt },
        { "1 furlong", MEASUREMENTPOINTS, std::nullopt },
        { "1.2.3", MEASUREMENTNONE, std::nullopt },
    };
    for (const Parse &p : parses) {
        std::optional<double> got = parse_value(p.text, p.unit);
        ASSERT_EQ(got.has_value(), p.value.has_value()) << p.text;
        if (got) {
            EXPECT_NEAR(*got, *p.value, 1e-9) << p.text;
        }
    }
}

TEST(EditValue, SpinRangesAreTakenTheRightWayRound)
{
    // The bounds may come in either order and the step with either sign: -2 becomes 2, and 10 and
    // 0 are sorted so that clamp() has a proper range.
    SpinRange r = SpinRange::of(-2, 10, 0, MEASUREMENTNONE);
    EXPECT_EQ(r.step, 2);
    EXPECT_EQ(r.minimum, 0);
    EXPECT_EQ(r.maximum, 10);
    EXPECT_EQ(r.clamp(11), 10);
    EXPECT_EQ(r.clamp(-1), 0);
    EXPECT_EQ(SpinRange::of(0, 0, 1, MEASUREMENTINCHES).step, 72) << "a step of 0 is one of the box's unit";
}

} // namespace
} // namespace koz
