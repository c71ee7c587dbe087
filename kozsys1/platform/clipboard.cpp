/*
 * Keeps one process-wide list of data blocks by format number and, when a display is attached,
 * exchanges it with other programs. Opening may replace the list with entries that name only a
 * target of another program; the bytes are fetched and converted when such a block is first read.
 * Emptying and putting just change the list and set a flag, and closing publishes the list if that
 * flag is set. Blocks can be read or changed only between an open and a close by the same owner,
 * while format names can be registered at any time.
 */
#include "kozsys1/platform/clipboard.h"

#include "kozsys1/core/text_codec.h"
#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/draw/png_io.h"

#include <algorithm>
#include <utility>

namespace koz {

namespace {

constexpr std::size_t max_format_name = 255;

// While pending_target is set, data is empty; resolve clears the one and fills the other.
struct Entry {
    std::uint16_t format { 0 };
    Bytes data;
    // Offered by another program and not read yet: the target to read.
    std::string pending_target;
};

struct ClipboardState {
    std::vector<std::string> names; // registered, by number - 0xC000
    std::vector<Entry> entries;
    // Only compared as an address, never dereferenced.
    const void *owner { nullptr };
    bool open { false };
    bool changed { false };
    std::function<SystemClipboard *()> source;
    SystemClipboard *system_cache { nullptr };
    // Remembers that the source was asked, so a null answer is kept too and the source runs once
    // per attachment.
    bool system_asked { false };
    SystemClipboard *system()
    {
        if (!system_asked && source) {
            system_asked = true;
            system_cache = source();
        }
        return system_cache;
    }
};

// Made once and never destroyed: the screen, itself a static object,
// detaches its clipboard while the program ends, in any order.
ClipboardState &state()
{
    static auto *s = new ClipboardState;
    return *s;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

Entry *find_entry(std::uint16_t format)
{
    for (Entry &e : state().entries)
        if (e.format == format)
            return &e;
    return nullptr;
}

const std::string registered_prefix = "application/x-kozsys-";

// What we offer other programs for one of our blocks.
void add_offers(std::vector<SystemClipboard::Offer> &offers, const Entry &entry)
{
    if (entry.format == clipboard_text) {
        std::string utf8 = clipboard_text_to_utf8(entry.data);
        Bytes bytes(utf8.begin(), utf8.end());
        offers.push_back({ "UTF8_STRING", bytes });
        offers.push_back({ "text/plain;charset=utf-8", std::move(bytes) });
    } else if (entry.format == clipboard_bitmap) {
        Bitmap picture;
        // A block that does not read as a BMP is not offered at all.
        if (!read_bmp(entry.data.data(), entry.data.size(), picture))
            return;
        Bytes png = encode_png(picture);
        if (!png.empty())
            offers.push_back({ "image/png", std::move(png) });
        offers.push_back({ "image/bmp", write_bmp(picture) });
    } else if (entry.format >= first_registered_format) {
        // A number that was put without being registered has no name, and so no target to offer it
        // under.
        std::string name = clipboard_format_name(entry.format);
        if (!name.empty())
            offers.push_back({ registered_prefix + name, entry.data });
    }
}

void publish_to_system()
{
    ClipboardState &s = state();
    SystemClipboard *system = s.system();
    if (!system)
        return;
    std::vector<SystemClipboard::Offer> offers;
    for (const Entry &e : s.entries)
        if (e.pending_target.empty())
            add_offers(offers, e);
    system->publish(std::move(offers));
}

// Replaces our contents with what another program offers; the blocks are
// read when first asked for.
void import_from_system()
{
    // Needs an attached system clipboard: the pointer is used unchecked, and open_clipboard calls
    // this only after testing it.
    ClipboardState &s = state();
    std::vector<std::string> targets = s.system()->targets();
    s.entries.clear();
    auto offered = [&](const char *t) { return std::find(targets.begin(), targets.end(), t) != targets.end(); };
    // The order is the preference: the first target offered becomes the only text entry, so
    // Latin-1 is used only when neither UTF-8 form is there.
    for (const char *t : { "UTF8_STRING", "text/plain;charset=utf-8", "STRING" })
        if (offered(t)) {
            s.entries.push_back({ clipboard_text, {}, t });
            break;
        }
    for (const char *t : { "image/png", "image/bmp" })
        if (offered(t)) {
            s.entries.push_back({ clipboard_bitmap, {}, t });
            break;
        }
    // Names not seen before get their number here. Two targets whose names differ only in case
    // share a number, and the first one is kept; a name that gets 0 is passed over.
    for (const std::string &t : targets)
        if (t.size() > registered_prefix.size() && t.compare(0, registered_prefix.size(), registered_prefix) == 0)
            if (std::uint16_t f = register_clipboard_format(std::string_view(t).substr(registered_prefix.size())))
                if (!find_entry(f))
                    s.entries.push_back({ f, {}, t });
}

// Reads a block that another program offered; false when it no longer
// can be read or does not convert.
bool resolve(Entry &entry)
{
    if (entry.pending_target.empty())
        return true;
    ClipboardState &s = state();
    // The target is cleared before the fetch, so a block is fetched at most once. After a failure
    // the entry has neither target nor bytes and would pass for a resolved empty block, which is
    // why get_clipboard_data removes it.
    std::string target = std::exchange(entry.pending_target, {});
    SystemClipboard *system = s.system();
    std::optional<Bytes> data = system ? system->fetch(target) : std::nullopt;
    if (!data)
        return false;
    if (entry.format == clipboard_text) {
        std::string text(data->begin(), data->end());
        if (target == "STRING") {
            // Latin-1 shares the code page's code points but for its C1
            // controls, which are left out.
            std::string latin1;
            for (char c : text)
                if (static_cast<unsigned char>(c) < 0x80 || static_cast<unsigned char>(c) >= 0xA0)
                    latin1.push_back(c);
            text = cp1252_to_utf8(latin1);
        }
        entry.data = clipboard_text_from_utf8(text);
        return true;
    }
    if (entry.format == clipboard_bitmap) {
        Bitmap picture;
        bool ok = target == "image/png" ? decode_png(data->data(), data->size(), picture) : read_bmp(data->data(), data->size(), picture);
        if (!ok)
            return false;
        // Stored as a BMP whichever target it came from, as readers of this format expect.
        entry.data = write_bmp(picture);
        return true;
    }
    entry.data = std::move(*data);
    return true;
}

// The open flag is tested as well because a closed clipboard has a null owner, which a caller
// passing null would otherwise match.
bool open_for(const void *owner) { return state().open && state().owner == owner; }

} // namespace

std::uint16_t register_clipboard_format(std::string_view name)
{
    if (name.empty() || name.size() > max_format_name)
        return 0;
    auto &names = state().names;
    // A name's place in the list is its number: the first gets 0xC000, the second 0xC001. Names
    // must therefore never be removed or reordered.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (same_name(names[i], name))
            return static_cast<std::uint16_t>(first_registered_format + i);
    // The numbers from 0xC000 to 0xFFFF are all there are.
    if (names.size() >= 0x10000 - first_registered_format)
        return 0;
    names.emplace_back(name);
    return static_cast<std::uint16_t>(first_registered_format + names.size() - 1);
}

std::string clipboard_format_name(std::uint16_t format)
{
    const auto &names = state().names;
    if (format < first_registered_format || format - first_registered_format >= static_cast<int>(names.size()))
        return {};
    return names[format - first_registered_format];
}

bool open_clipboard(const void *owner)
{
    ClipboardState &s = state();
    // Opens do not nest: opening again for the same owner keeps the changed flag and imports
    // nothing, and a single close ends it.
    if (s.open)
        return s.owner == owner;
    s.open = true;
    s.owner = owner;
    s.changed = false;
    // While the shared contents are still ours, the list here already holds them and is kept with
    // its blocks.
    if (SystemClipboard *system = s.system(); system && !system->owned())
        import_from_system();
    return true;
}

bool close_clipboard(const void *owner)
{
    ClipboardState &s = state();
    if (!open_for(owner))
        return false;
    // Publishing after a mere read would take the shared clipboard away from the program that
    // filled it.
    if (s.changed)
        publish_to_system();
    s.open = false;
    s.owner = nullptr;
    s.changed = false;
    return true;
}

bool empty_clipboard(const void *owner)
{
    if (!open_for(owner))
        return false;
    state().entries.clear();
    // Set even if there was nothing to clear, so that closing publishes the empty list.
    state().changed = true;
    return true;
}

bool put_clipboard_data(const void *owner, std::uint16_t format, Bytes data)
{
    // Format 0 is refused because it is what register_clipboard_format returns on failure.
    if (!open_for(owner) || format == 0)
        return false;
    if (Entry *e = find_entry(format)) {
        e->data = std::move(data);
        // Without this, the next read would fetch the other program's block over the new bytes.
        // The entry keeps its place in the order.
        e->pending_target.clear();
    } else {
        state().entries.push_back({ format, std::move(data), {} });
    }
    state().changed = true;
    return true;
}

std::optional<Bytes> get_clipboard_data(const void *owner, std::uint16_t format)
{
    if (!open_for(owner))
        return std::nullopt;
    Entry *e = find_entry(format);
    if (!e)
        return std::nullopt;
    if (!resolve(*e)) {
        auto &entries = state().entries;
        // The format disappears from clipboard_formats too. The pointer e must not be used after
        // this.
        entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry &x) { return x.format == format; }), entries.end());
        return std::nullopt;
    }
    return e->data;
}

long clipboard_data_length(const void *owner, std::uint16_t format)
{
    // Measures by reading the block, so it can trigger the fetch and, if that fails, the removal
    // of the entry. An empty block also gives 0.
    std::optional<Bytes> data = get_clipboard_data(owner, format);
    return data ? static_cast<long>(data->size()) : 0;
}

std::vector<std::uint16_t> clipboard_formats(const void *owner)
{
    std::vector<std::uint16_t> out;
    if (!open_for(owner))
        return out;
    // Blocks not fetched yet are listed as well, so a format named here can still give nothing
    // when read.
    for (const Entry &e : state().entries)
        out.push_back(e.format);
    return out;
}

bool clipboard_open_for(const void *owner) { return open_for(owner); }

bool set_clipboard_text(const void *owner, std::string_view text)
{
    // If the caller already had the clipboard open, it stays open and the text is published at the
    // caller's own close.
    bool was_open = open_for(owner);
    if (!open_clipboard(owner))
        return false;
    // Text ends at its first zero: "ab", a zero and "cd" are stored as "ab" and one zero, three
    // bytes.
    Bytes data(text.begin(), std::find(text.begin(), text.end(), '\0'));
    data.push_back(0);
    bool ok = empty_clipboard(owner) && put_clipboard_data(owner, clipboard_text, std::move(data));
    if (!was_open)
        close_clipboard(owner);
    return ok;
}

std::optional<std::string> clipboard_text_of(const void *owner)
{
    bool was_open = open_for(owner);
    if (!open_clipboard(owner))
        return std::nullopt;
    std::optional<Bytes> data = get_clipboard_data(owner, clipboard_text);
    if (!was_open)
        close_clipboard(owner);
    if (!data)
        return std::nullopt;
    // A block without a zero is taken whole.
    return std::string(data->begin(), std::find(data->begin(), data->end(), 0));
}

void attach_system_clipboard(std::function<SystemClipboard *()> source)
{
    ClipboardState &s = state();
    // Blocks still waiting to be read from the old one are gone with it.
    auto &entries = s.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry &e) { return !e.pending_target.empty(); }), entries.end());
    s.source = std::move(source);
    // Forgetting the old answer makes the next system() call ask the new source; nothing is asked
    // here.
    s.system_cache = nullptr;
    s.system_asked = false;
}

std::string clipboard_text_to_utf8(const Bytes &text)
{
    std::string out;
    for (std::uint8_t byte : text) {
        if (byte == 0)
            break;
        out.push_back(static_cast<char>(byte));
    }
    // CR LF and lone CR end lines as LF there.
    std::string lf;
    // "a\r\nb\rc" becomes "a\nb\nc": the LF after a CR is skipped, so the pair counts as one line
    // end.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') {
            lf.push_back('\n');
            if (i + 1 < out.size() && out[i + 1] == '\n')
                ++i;
        } else {
            lf.push_back(out[i]);
        }
    }
    return cp1252_to_utf8(lf);
}

Bytes clipboard_text_from_utf8(std::string_view utf8)
{
    std::string text = utf8_to_cp1252_lenient(utf8);
    Bytes out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0')
            break;
        // Only an LF without a CR before it gets one, so "a\nb" and "a\r\nb" both give "a\r\nb"
        // and the final zero.
        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(static_cast<std::uint8_t>(c));
    }
    out.push_back(0);
    return out;
}

} // namespace koz
