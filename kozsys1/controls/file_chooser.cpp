/*
 * Shows a modal dialog for opening or saving a file and gives back the chosen path, or nothing.
 * The drive, the folder and the file patterns are the state the lists are filled from; open_place
 * sets the first two and refresh does the filling. What the controls report goes through
 * FileChooserEvents to event, which changes the place or the patterns or calls accept. When the
 * name in the box is a usable file, accept stores the result and ends the modal loop. Paths are
 * kept in drive notation and turned into host paths to ask the file system.
 */
#include "kozsys1/controls/file_chooser.h"

#include "kozsys1/controls/button.h"
#include "kozsys1/controls/combo_box.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/message_box.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace koz {

namespace {

using namespace file_chooser;
namespace fs = std::filesystem;

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A plain list of one-line entries, for the chooser's files and folders:
// a click selects (the owner hears 24), a double click or Return opens
// (22), the arrows, Home, End and the pages move, a letter finds.
class ChooserList final : public TCONTROL {
public:
    ChooserList(TWINDOW *owner, long x, long y, long w, long h, unsigned short id)
        : TCONTROL(owner, x, y, w, h, id)
    {
    }

    void set_items(std::vector<std::string> items)
    {
        m_items = std::move(items);
        // The first entry is marked without a notification, so filling the list does not touch the
        // name box.
        m_selected = m_items.empty() ? -1 : 0;
        m_top = 0;
        INVALIDATE();
    }
    const std::vector<std::string> &items() const { return m_items; }
    int selected() const { return m_selected; }
    std::string selected_text() const { return m_selected >= 0 ? m_items[static_cast<std::size_t>(m_selected)] : std::string(); }
    void clear_selection()
    {
        m_selected = -1;
        INVALIDATE();
    }

    void paint(const TRECTANGLE &) override
    {
        WindowCanvas canvas(window());
        if (!canvas.ok())
            return;
        Painter &p = canvas.painter();
        int w = width();
        int h = height();
        look::sunken_bevel(p, { 0, 0, w, h }, 1);
        p.rect_outline({ 1, 1, w - 2, h - 2 }, black);
        // The frame takes two pixels on each side; mouse and rows count with the same 2 and 4.
        Rect field { 2, 2, w - 4, h - 4 };
        p.fill_rect(field, look::colour(COLOR_WINDOW));
        const Font &f = font().font();
        int lh = line();
        for (int row = 0; row <= rows(); ++row) {
            int i = m_top + row;
            if (i >= static_cast<int>(m_items.size()))
                break;
            Rect r { field.x, field.y + row * lh, field.w, lh };
            if (r.bottom() > field.bottom())
                break;
            bool lit = i == m_selected;
            if (lit)
                p.fill_rect(r, look::colour(COLOR_HIGHLIGHT));
            const std::string &t = m_items[static_cast<std::size_t>(i)];
            f.draw(p, t.c_str(), static_cast<long>(t.size()), r.x + 2, r.y, look::colour(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            if (lit && focused())
                look::focus_rect(p, r);
        }
    }

    bool mouse(const ControlMouse &event) override
    {
        if (event.button != MouseButton::left)
            return false;
        if (event.type != EventType::button_down && event.type != EventType::double_click)
            return false;
        int row = (event.y - 2) / line();
        int i = m_top + row;
        // The check for y below 2 is needed because the division rounds towards zero, so a click
        // on the frame at 1 can give row 0. A click below the last entry is taken without effect.
        if (event.y < 2 || i >= static_cast<int>(m_items.size()))
            return true;
        // The selection changes first, so that the owner reads the right entry when it hears of
        // the double click.
        select(i);
        if (event.type == EventType::double_click)
            notify(NOTIFY_LISTDOUBLECLICK);
        return true;
    }

    bool key(const Event &event) override
    {
        if (event.type == EventType::text) {
            char c = fold(static_cast<char>(event.character));
            int n = static_cast<int>(m_items.size());
            // The search begins behind the selected entry, goes round, and tries that entry last,
            // so pressing a letter again steps through its matches: with 5 entries and 3 selected
            // it tries 4, 0, 1, 2, 3.
            for (int k = 1; k <= n; ++k) {
                int i = (m_selected + k + n) % n;
                const std::string &t = m_items[static_cast<std::size_t>(i)];
                // Bracketed folder names are found by their first letter.
                char first = t.size() > 1 && t[0] == '[' ? t[1] : t.empty() ? 0 : t[0];
                if (fold(first) == c) {
                    select(i);
                    break;
                }
            }
            return true;
        }
        if (event.type != EventType::key_down)
            return false;
        int n = static_cast<int>(m_items.size());
        // With nothing selected (-1), Up and Down both go to entry 0. In an empty list the indices
        // asked for do not exist, and select ignores them.
        switch (event.key) {
        case key_up: select(std::max(0, m_selected - 1)); return true;
        case key_down: select(std::min(n - 1, m_selected + 1)); return true;
        case key_page_up: select(std::max(0, m_selected - rows())); return true;
        case key_page_down: select(std::min(n - 1, m_selected + rows())); return true;
        case key_home: select(0); return true;
        case key_end: select(n - 1); return true;
        case key_return:
            if (m_selected < 0)
                return false;
            notify(NOTIFY_LISTDOUBLECLICK);
            return true;
        default: return false;
        }
    }

private:
    // At least 1, as mouse and rows divide by it.
    int line() const { return std::max(1, font().font().line_height()); }
    int rows() const { return std::max(1, (height() - 4) / line()); }
    void select(int i)
    {
        if (i < 0 || i >= static_cast<int>(m_items.size()))
            return;
        // The list scrolls just far enough: with 5 rows and the top at 0, entry 7 brings the top
        // to 3.
        if (i < m_top)
            m_top = i;
        else if (i >= m_top + rows())
            m_top = i - rows() + 1;
        bool changed = i != m_selected;
        m_selected = i;
        INVALIDATE();
        // This comes last, so the owner finds the new selection in place. Selecting the same entry
        // again is not reported.
        if (changed)
            notify(NOTIFY_LISTSELECTIONCHANGED);
    }

    std::vector<std::string> m_items;
    int m_selected { -1 };
    int m_top { 0 };
};

class FileChooserWindow;

// Passes what the controls report on to the window. chooser has to be set before the handler is
// installed, since EXECUTE calls through it.
struct FileChooserEvents : TCONTROLEVENTHANDLER {
    FileChooserWindow *chooser { nullptr };
    TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override;
};

std::vector<std::string> split_patterns(const std::string &patterns)
{
    // "*.txt; *.doc" gives "*.txt" and "*.doc"; empty parts are dropped, and when none is left
    // "*.*" stands in, so callers get at least one pattern.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= patterns.size()) {
        std::size_t end = patterns.find(';', at);
        if (end == std::string::npos)
            end = patterns.size();
        std::string one = patterns.substr(at, end - at);
        one.erase(0, one.find_first_not_of(' '));
        while (!one.empty() && one.back() == ' ')
            one.pop_back();
        if (!one.empty())
            out.push_back(one);
        at = end + 1;
    }
    if (out.empty())
        out.emplace_back("*.*");
    return out;
}

class FileChooserWindow final : public TDIALOG {
public:
    FileChooserWindow(const FileChooserRequest &request, TRECTANGLE &client)
        : TDIALOG(request.owner, client, 1,
            request.title      ? request.title
                : request.save ? "Save As"
                               : "Open",
            request.positioned ? 0 : 1, 1)
        , m_request(request)
    {
        if (request.positioned)
            SETPOSITION(request.x, request.y, GETWIDTH(), GETHEIGHT(), 0);
        m_events.chooser = this;
        SETCONTROLEVENTHANDLER(&m_events);
        label("File name:", 10, 8);
        label("Folders:", 196, 8);
        m_folder_label = label("", 196, 26);
        label("List files of type:", 10, 186);
        label("Drives:", 196, 186);
        m_name = std::make_unique<TEDITBOX>(this, 10, 24, 170, 20, request.name.c_str(), name_id);
        m_name->ENABLEBORDER();
        m_name->ENABLEHORIZONTALSCROLL();
        m_files = std::make_unique<ChooserList>(this, 10, 50, 170, 128, files_id);
        m_folders = std::make_unique<ChooserList>(this, 196, 50, 130, 128, folders_id);
        m_filters = std::make_unique<TCOMBOBOX>(this, 10, 202, 170, 100, filters_id);
        m_drives = std::make_unique<TCOMBOBOX>(this, 196, 202, 130, 100, drives_id);
        for (TCOMBOBOX *c : { m_filters.get(), m_drives.get() }) {
            c->DROPDOWNLIST();
            c->ENABLEBORDER();
            c->ENABLEVERTICALSCROLLING();
        }
        for (const auto &f : request.filters)
            m_filters->ADDITEM(f.first.c_str());
        // show_drive and event read the drive from the first character of these entries.
        for (char d = 'A'; d <= 'Z'; ++d)
            if (drive_exists(d))
                m_drives->ADDITEM((std::string(1, d) + ":").c_str());
        m_ok = std::make_unique<TBUTTON>(this, 338, 24, 60, 24, "OK", ok_id);
        m_ok->SETDEFAULTPUSHBUTTON();
        m_cancel = std::make_unique<TBUTTON>(this, 338, 56, 60, 24, "Cancel", cancel_id);
        m_cancel->SETPUSHBUTTON();
        for (TCONTROL *c : std::initializer_list<TCONTROL *> {
                 m_name.get(), m_files.get(), m_folders.get(), m_filters.get(), m_drives.get(), m_ok.get(), m_cancel.get() }) {
            c->CREATE();
            c->SHOW();
        }
        int count = static_cast<int>(request.filters.size());
        // m_filter counts from 1, with 0 for no filters, while the combo box counts from 0. An
        // index of 9 among 3 filters becomes 3 and selects entry 2.
        m_filter = count == 0 ? 0 : std::clamp(request.filter_index, 1, count);
        if (m_filter > 0)
            m_filters->SETSELECTION(static_cast<short>(m_filter - 1));
        m_patterns = m_filter > 0 ? request.filters[static_cast<std::size_t>(m_filter - 1)].second : "*.*";
        // The folder to start in: the one asked for when it exists.
        std::string start
            = request.folder.empty() ? std::string(1, current_drive()) + ":" + current_directory(current_drive()) : request.folder;
        // Opening a place comes after the controls, the folder label and the patterns are ready,
        // because refresh uses them all. A folder that cannot be opened gives way to the current
        // one.
        if (!open_place(start))
            open_place(std::string(1, current_drive()) + ":" + current_directory(current_drive()));
        m_name->SETFOCUS();
    }
    // m_events is destroyed before the base class, so the base must let go of it here.
    ~FileChooserWindow() override { SETCONTROLEVENTHANDLER(nullptr); }
    FileChooserWindow(const FileChooserWindow &) = delete;
    FileChooserWindow &operator=(const FileChooserWindow &) = delete;

    const FileChooserResult &result() const { return m_result; }

    TBOOLEAN event(unsigned short id, NOTIFICATIONCODES code)
    {
        switch (id) {
        case files_id:
            // A double click on the entry already selected sends no selection change, so both
            // codes copy the name before accept reads it.
            if (code == NOTIFY_LISTSELECTIONCHANGED || code == NOTIFY_LISTDOUBLECLICK)
                m_name->set_text(m_files->selected_text().c_str());
            if (code == NOTIFY_LISTDOUBLECLICK)
                accept();
            return 1;
        case folders_id:
            if (code == NOTIFY_LISTDOUBLECLICK)
                open_folder_item(m_folders->selected_text());
            return 1;
        case filters_id:
            if (code == NOTIFY_LISTSELECTIONCHANGED && m_filters->GETSELECTION() >= 0) {
                m_filter = m_filters->GETSELECTION() + 1;
                m_patterns = m_request.filters[static_cast<std::size_t>(m_filter - 1)].second;
                refresh();
            }
            return 1;
        case drives_id:
            if (code == NOTIFY_LISTSELECTIONCHANGED && m_drives->GETSELECTION() >= 0) {
                char d = m_drives->field_text()[0];
                // When the drive cannot be opened, the box goes back to the drive still shown.
                if (!open_place(std::string(1, d) + ":" + current_directory(d)))
                    show_drive();
            }
            return 1;
        case ok_id:
            if (code == NOTIFY_CLICKED)
                accept();
            return 1;
        default: return 0;
        }
    }

private:
    TELEMENTTEXT *label(const char *text, int x, int y)
    {
        auto *element = new TELEMENTTEXT(text, TPOINT(x, y), nullptr, TEXTLEFT, TEXTTOP);
        ADDELEMENT(element);
        return element;
    }

    // m_folder ends with a backslash, so a name can be put right behind this.
    std::string place() const { return std::string(1, m_drive) + ":" + m_folder; }

    // Opens a folder given in drive notation; false when it is none.
    bool open_place(const std::string &where)
    {
        std::string host = host_path(where);
        std::error_code ec;
        // Nothing has been changed yet at this point or the next return, so a failed call leaves
        // the place as it was.
        if (host.empty() || !fs::is_directory(host, ec))
            return false;
        std::string notation = drive_notation(host);
        if (notation.size() < 2 || notation[1] != ':')
            return false;
        m_drive = fold(notation[0]);
        // "C:\DOCS" gives "\DOCS", and the backslash added makes "\DOCS\".
        m_folder = notation.substr(2);
        if (m_folder.empty() || m_folder.back() != '\\')
            m_folder += '\\';
        refresh();
        return true;
    }

    void show_drive()
    {
        const auto &items = m_drives->items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i][0] == m_drive)
                m_drives->SETSELECTION(static_cast<short>(i));
    }

    void refresh()
    {
        std::string host = host_path(place());
        std::vector<std::string> folders;
        if (m_folder != "\\")
            folders.emplace_back("[..]");
        // Folders are listed whatever the patterns, or a filter would hide the way down.
        for (const FoundEntry &e : list_directory(host, "*.*"))
            if (e.is_directory && e.name != "." && e.name != "..")
                folders.push_back("[" + e.name + "]");
        std::vector<std::string> files;
        for (const std::string &pattern : split_patterns(m_patterns))
            for (const FoundEntry &e : list_directory(host, pattern))
                if (!e.is_directory)
                    files.push_back(e.name);
        std::sort(files.begin(), files.end());
        // unique drops only neighbours, so the sort has to come first. Doubles arise when a file
        // fits two patterns, such as "*.txt" and "a*.*".
        files.erase(std::unique(files.begin(), files.end()), files.end());
        m_folders->set_items(std::move(folders));
        m_files->set_items(std::move(files));
        // set_items marks the first file; without this a file would look chosen that the name box
        // does not hold.
        m_files->clear_selection();
        std::string shown = place();
        // "C:\DOCS\" is shown as "C:\DOCS", but "C:\" has 3 characters and keeps its backslash.
        if (shown.size() > 3 && shown.back() == '\\')
            shown.pop_back();
        m_folder_label->SETTEXT(shown.c_str());
        show_drive();
        TRECTANGLE all(0, 0, client_width(), client_height());
        INVALIDATE(all, 1);
    }

    void open_folder_item(const std::string &item)
    {
        if (item.size() < 2)
            return;
        // The brackets go: "[DOCS]" gives "DOCS" and "[..]" gives "..". With nothing selected the
        // text is empty and the check above returns.
        std::string name = item.substr(1, item.size() - 2);
        open_place(place() + name);
    }

    void accept()
    {
        std::string typed = m_name->text();
        typed.erase(0, typed.find_first_not_of(' '));
        while (!typed.empty() && typed.back() == ' ')
            typed.pop_back();
        if (typed.empty())
            return;
        // A name with wildcards is a new pattern for the file list, and the dialog stays open.
        if (typed.find_first_of("*?") != std::string::npos) {
            m_patterns = typed;
            refresh();
            return;
        }
        // The name in drive notation, from the folder shown.
        std::string full = typed;
        if (!(full.size() >= 2 && full[1] == ':'))
            full = full[0] == '\\' ? std::string(1, m_drive) + ":" + full : place() + full;
        std::string host = host_path(full);
        std::error_code ec;
        if (host.empty()) {
            show_message_box((typed + "\nThere is no such drive.").c_str(), title().c_str(), MessageButtons::ok, MessageIcon::warning);
            return;
        }
        // This comes before the extension is added, or the folder "DOCS" would be looked for as
        // "DOCS.TXT".
        if (fs::is_directory(host, ec)) {
            open_place(full);
            m_name->set_text("");
            return;
        }
        // Only the last part is searched for a dot, so "C:\MY.DIR\FILE" still gets the extension.
        std::string last = full.substr(full.find_last_of("\\:") + 1);
        if (last.find('.') == std::string::npos && !m_request.default_extension.empty()) {
            full += "." + m_request.default_extension;
            host = host_path(full);
        }
        fs::path as_path(host);
        std::string name = as_path.filename().string();
        fs::path folder = as_path.parent_path();
        // The folder must exist in both modes; the file only when opening.
        if (!fs::is_directory(folder, ec)) {
            show_message_box((typed + "\nPath not found.").c_str(), title().c_str(), MessageButtons::ok, MessageIcon::warning);
            return;
        }
        bool exists = fs::is_regular_file(as_path, ec);
        if (!m_request.save && !exists) {
            show_message_box((typed + "\nFile not found.").c_str(), title().c_str(), MessageButtons::ok, MessageIcon::warning);
            return;
        }
        std::string notation = drive_notation(folder.string());
        if (notation.empty())
            return;
        if (notation.back() != '\\')
            notation += '\\';
        if (m_request.save && exists) {
            std::string question = notation + name + " already exists.\nDo you want to replace it?";
            // Any answer but yes leaves the dialog open with the name still in the box.
            if (show_message_box(question.c_str(), title().c_str(), MessageButtons::yes_no, MessageIcon::warning) != MessageAnswer::yes)
                return;
        }
        m_result.path = notation + name;
        // The offset is where the name begins in the path: 8 in "C:\DOCS\A.TXT".
        m_result.name_offset = notation.size();
        // Without filters m_filter is 0, and the caller still gets 1.
        m_result.filter_index = std::max(1, m_filter);
        // The result has to be complete here, as choose_file fetches it when the loop gives back
        // ok_id.
        end_modal_loop(ok_id);
    }

    FileChooserRequest m_request;
    FileChooserEvents m_events;
    FileChooserResult m_result;
    char m_drive { 'C' };
    std::string m_folder { "\\" };
    std::string m_patterns;
    int m_filter { 0 };
    TELEMENTTEXT *m_folder_label { nullptr };
    std::unique_ptr<TEDITBOX> m_name;
    std::unique_ptr<ChooserList> m_files;
    std::unique_ptr<ChooserList> m_folders;
    std::unique_ptr<TCOMBOBOX> m_filters;
    std::unique_ptr<TCOMBOBOX> m_drives;
    std::unique_ptr<TBUTTON> m_ok;
    std::unique_ptr<TBUTTON> m_cancel;
};

// Defined here because event can be called only once FileChooserWindow is complete.
TBOOLEAN FileChooserEvents::EXECUTE(unsigned short id, NOTIFICATIONCODES code) { return chooser->event(id, code); }

} // namespace

std::optional<FileChooserResult> choose_file(const FileChooserRequest &request)
{
    TRECTANGLE client(0, 0, 408, 232);
    FileChooserWindow window(request, client);
    long answer = window.MODALLOOP();
    window.HIDE();
    if (answer != ok_id)
        return std::nullopt;
    // The result is copied out, as the window ends with this function.
    return window.result();
}

} // namespace koz
