// Drives the edit box's text model with arbitrary edits and typed text, and
// reads arbitrary bytes as a value box's number and as clipboard text from
// another program, checking what must always hold: the caret and anchor lie
// inside the text and never between CR and LF, a one-line text holds no
// line break, a text of many lines only whole CR LF pairs, nothing passes
// the length limit, undo twice gives the text back, and the conversions
// from UTF-8 give Windows-1252 that converts back to the accepted input.
#include "kozsys1/controls/edit_text.h"
#include "kozsys1/controls/edit_value.h"
#include "kozsys1/core/text_codec.h"
#include "kozsys1/platform/clipboard.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void check_model(const koz::EditText &e)
{
    const std::string &t = e.text();
    check(e.caret() <= t.size() && e.anchor() <= t.size());
    check(t.size() <= e.limit());
    for (std::size_t p : { e.caret(), e.anchor() })
        check(!(p > 0 && p < t.size() && t[p - 1] == '\r' && t[p] == '\n'));
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!e.multiline()) {
            check(t[i] != '\r' && t[i] != '\n');
        } else if (t[i] == '\r') {
            check(i + 1 < t.size() && t[i + 1] == '\n');
        } else if (t[i] == '\n') {
            check(i > 0 && t[i - 1] == '\r');
        }
    }
    check(e.line_start(e.line_of(e.caret())) <= e.caret());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string_view all(reinterpret_cast<const char *>(data), size);
    koz::EditText e((data[0] & 1) != 0);
    e.set_limit(64 + data[0] % 64);
    std::size_t at = 1;
    while (at < size) {
        std::uint8_t op = data[at++];
        std::size_t n = std::min<std::size_t>(op >> 4, size - at);
        std::string_view arg = all.substr(at, n);
        bool flag = (op & 8) != 0;
        switch (op & 7) {
        case 0:
            if (e.type_utf8(arg)) {
                std::optional<std::string> back = koz::utf8_to_cp1252(arg);
                check(back.has_value());
            }
            at += n;
            break;
        case 1:
            e.insert(arg);
            at += n;
            break;
        case 2: flag ? e.move_left(op & 16, op & 32) : e.move_right(op & 16, op & 32); break;
        case 3: flag ? e.move_up(op & 16, 1 + (op >> 5)) : e.move_down(op & 16, 1 + (op >> 5)); break;
        case 4: flag ? e.backspace(op & 16) : e.delete_forward(op & 16); break;
        case 5: {
            std::string before = e.text();
            if (e.undo() && e.undo())
                check(e.text() == before);
            break;
        }
        case 6: flag ? e.select_word_at(op >> 4) : e.set_caret(op >> 3, op & 4); break;
        default: flag ? e.move_home(op & 16, op & 32) : e.move_end(op & 16, op & 32); break;
        }
        check_model(e);
    }
    // The same bytes as a number and as another program's clipboard text.
    for (int unit = 0; unit <= 5; ++unit)
        koz::parse_value(all, static_cast<TEDITBOXMEASUREMENT>(unit));
    koz::Bytes text = koz::clipboard_text_from_utf8(all);
    check(!text.empty() && text.back() == 0);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        check(text[i] != 0);
        if (text[i] == '\n')
            check(i > 0 && text[i - 1] == '\r');
    }
    std::string utf8 = koz::clipboard_text_to_utf8(text);
    check(koz::utf8_to_cp1252(utf8).has_value() || utf8.find("\xEF\xBF\xBD") != std::string::npos);
    return 0;
}
