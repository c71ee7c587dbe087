// The palette editor of TCOLORDIALOG: a palette box in an auto-layout
// dialog with import, export, gradient, copy and apply. It works on a copy;
// only OK changes the caller's palette.
#include "dialogs/auto_dialog.h"
#include "dialogs/color_dialog.h"
#include "dialogs/file_dialog.h"
#include "dialogs/message_dialog.h"
#include "dialogs/palette_file.h"
#include "kozsys1/picture/palette.h"
#include "system/disk.h"
#include "system/path.h"
#include "windows/palette_box.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The values run() switches on when MODALLOOP returns. Those from import to apply are also the ids
// given to the push buttons in the constructor, so a new button needs an entry here and a case in
// run().
enum PaletteCommand : long {
    command_cancel = 0,
    command_ok = 1,
    command_import = 5,
    command_export = 6,
    command_gradient = 10,
    command_copy = 11,
    command_apply = 12,
};

constexpr long box_side = 259;
// The highest index apply() may write; a longer paste is cut off here.
constexpr long last_entry = 255;

char *text(const char *s) { return const_cast<char *>(s); }

// One run of the editor: its dialog, box and copy buffer.
class PaletteEditor {
public:
    // Copies the caller's entries into a work block for the box, which is why cancelling needs no
    // undo. The dialog is made first, since it is the parent of the box and tells where the box
    // goes.
    PaletteEditor(TWINDOW *owner, TPALETTE *palette, char *title)
        : m_font("MS Sans Serif", 8, 1)
    {
        m_dialog = std::make_unique<TAUTODIALOG>(owner, 300, title ? title : text("Palette"), m_font, 1);
        TMEMBLOCK work;
        palette->GETPALETTE(work);
        TPOINT at;
        long width = 0;
        m_dialog->CURRENTPOSITION(&at, &width);
        // The position is read before this space is added, so the box fills the space and the
        // buttons follow below it.
        m_dialog->ADDSPACE(box_side);
        // Centres the box in the usable width: for a width of 289 the left margin is (289 - 259) /
        // 2 = 15.
        TRECTANGLE area((width - box_side) / 2 + at.x, at.y, box_side, box_side);
        m_box = std::make_unique<TPALETTEBOX>(m_dialog.get(), area, work, 1);
        m_box->SHOW();
        // Must be read before the box's palette is activated, or the destructor would have the
        // wrong palette to go back to.
        m_previous_active = _GETACTIVEPALETTE();
        m_box->PALETTE()->ACTIVATE();

        m_dialog->ADDOKCANCEL(1, 0, text("OK"));
        m_dialog->ADDSPACE(15);
        m_dialog->ADDPUSHBUTTON(text("Import..."), command_import);
        m_dialog->ADDPUSHBUTTON(text("Export..."), command_export);
        m_dialog->ADDSPACE(15);
        m_dialog->ADDPUSHBUTTON(text("Gradient"), command_gradient);
        m_dialog->ADDSPACE(15);
        m_dialog->ADDPUSHBUTTON(text("Copy"), command_copy);
        m_apply = m_dialog->ADDPUSHBUTTON(text("Apply"), command_apply);
        // There is nothing to paste until copy() has run, which enables the button.
        m_apply->DISABLECONTROL();
    }

    // The earlier palette is made active again while the box and its palette still exist, and the
    // box goes before the dialog that is its parent.
    ~PaletteEditor()
    {
        if (m_previous_active)
            m_previous_active->ACTIVATE();
        m_box.reset();
        m_dialog.reset();
    }
    PaletteEditor(const PaletteEditor &) = delete;
    PaletteEditor &operator=(const PaletteEditor &) = delete;

    // Runs the dialog until OK or Cancel. The other commands change or save the box's entries and
    // go round again; an unknown command is ignored.
    TBOOLEAN run(TPALETTE *palette)
    {
        for (;;) {
            switch (m_dialog->MODALLOOP()) {
            case command_cancel: return 0;
            case command_ok: return accept(palette);
            case command_import: import(); break;
            case command_export: export_palette(); break;
            case command_gradient: gradient(); break;
            case command_copy: copy(); break;
            case command_apply: apply(); break;
            default: break;
            }
        }
    }

private:
    // The one place where the caller's palette is written.
    TBOOLEAN accept(TPALETTE *palette)
    {
        TMEMBLOCK work;
        m_box->GETPALETTE(work);
        palette->SETPALETTE(work);
        return 1;
    }

    // A scratch palette holding the box's entries.
    TPALETTE scratch()
    {
        TPALETTE palette;
        TMEMBLOCK block;
        m_box->GETPALETTE(block);
        palette.SETPALETTE(block);
        return palette;
    }

    // Hands a changed scratch palette back to the box. The scratch palette is a copy, so
    // gradient() and apply() would have no effect without this last step.
    void show(TPALETTE &palette)
    {
        TMEMBLOCK block;
        palette.GETPALETTE(block);
        m_box->SETPALETTE(block);
    }

    void import()
    {
        TFILEDIALOG files(m_dialog.get(), 1);
        TDISK disk;
        TPATH path;
        // Holds the file pattern at first, and is used as the file's name once OPENFILE has
        // succeeded.
        char name[128] = "*.pal";
        auto filters = std::make_unique<TFILEFILTER>(text("Palette Files (*.pal)"), text("*.pal"));
        // Bitmaps are offered too because the import can take the palette out of one.
        filters->APPEND(new TFILEFILTER(text("Bitmap Files (*.bmp)"), text("*.bmp")));
        short index = 1;
        if (!files.OPENFILE(name, &path, &disk, text("Import Palette"), filters.get(), &index))
            return;
        TMEMBLOCK palette;
        koz::PaletteImport result = koz::import_palette_file(name, &path, &disk, palette);
        // A failed import returns before the box is touched, so the entries being edited stay as
        // they are.
        if (result != koz::PaletteImport::ok) {
            TMESSAGEDIALOG message(m_dialog.get());
            message.ERROR(text(koz::palette_import_message(result)), text("Import Palette"), MESSAGEOK);
            return;
        }
        m_box->SETPALETTE(palette);
    }

    void export_palette()
    {
        TFILEDIALOG files(m_dialog.get(), 1);
        TDISK disk;
        TPATH path;
        char name[128] = "*.pal";
        auto filter = std::make_unique<TFILEFILTER>(text("Palette File (*.pal)"), text("*.pal"));
        short index = 1;
        if (!files.SAVEFILE(name, &path, &disk, text("Export Palette"), filter.get(), &index))
            return;
        TMEMBLOCK block;
        m_box->GETPALETTE(block);
        if (!koz::export_palette_file(name, &path, &disk, block)) {
            TMESSAGEDIALOG message(m_dialog.get());
            message.ERROR(text("The palette could not be written; the file was not changed."), text("Export Palette"), MESSAGEOK);
        }
    }

    // Blends the entries between the two ends of the selection, each colour part on its own; the
    // ends keep their colours, so a selection of one or two entries changes nothing.
    void gradient()
    {
        TPALETTE palette = scratch();
        long s = m_box->SELECTSTART();
        long e = m_box->SELECTEND();
        TRGB c1 = palette.GETCOLOR(s);
        TRGB c2 = palette.GETCOLOR(e);
        long n = e - s + 1;
        // A selection that ends before it starts has no entries between its
        // ends, and would divide by zero or less.
        if (n <= 0)
            return;
        // Multiplies before dividing, as whole-number division first would lose the fraction. With
        // s = 10, e = 14 and red going from 0 to 100, n is 5 and entry 12 gets 0 + (100 * 2) / 5 =
        // 40.
        auto mix = [&](long a, long b, long i) { return a + ((b - a) * (i - s)) / n; };
        for (long i = s + 1; i < e; ++i)
            palette.CHANGECOLOR(i, TRGB(mix(c1.red, c2.red, i), mix(c1.green, c2.green, i), mix(c1.blue, c2.blue, i)));
        show(palette);
    }

    // Empties the buffer first, so a new copy replaces the last one instead of adding to it. The
    // colours are stored packed, four bytes each, the layout apply() relies on.
    void copy()
    {
        m_copied.SETMEMLENGTH(0);
        TPALETTE palette = scratch();
        for (long i = m_box->SELECTSTART(); i <= m_box->SELECTEND(); ++i)
            m_copied.APPENDNUMBER(static_cast<long>(palette.GETCOLOR(i).packed()), MEMLONG);
        m_apply->ENABLECONTROL();
    }

    // Pastes the copied colours from the start of the selection onwards; the length comes from the
    // buffer and not from the selection.
    void apply()
    {
        TPALETTE palette = scratch();
        long s = m_box->SELECTSTART();
        // Ten copied colours are 40 bytes; pasted at 250 they would end at 250 + 40 / 4 - 1 = 259,
        // so the end is cut to 255 and six entries are written.
        long e = std::min(s + m_copied.GETMEMLENGTH() / 4 - 1, last_entry);
        // The selection is moved to cover the entries that are about to be written.
        m_box->SELECT(s, e);
        for (long i = s; i <= e; ++i) {
            // Entry i comes from byte 4 * (i - s): with s = 250, entry 252 is read at byte 8.
            palette.CHANGECOLOR(i, TRGB(m_copied.COPYNUMBERFROM(4 * (i - s), MEMLONG)));
        }
        show(palette);
    }

    TFONT m_font;
    std::unique_ptr<TAUTODIALOG> m_dialog;
    std::unique_ptr<TPALETTEBOX> m_box;
    // Kept only to enable and disable the button; this class does not free it.
    TBUTTON *m_apply { nullptr };
    TPALETTE *m_previous_active { nullptr };
    TMEMBLOCK m_copied;
};

} // namespace

// A null palette gives 0, the same result as Cancel. The editor lives for this one call, so its
// destructor puts the earlier active palette back on the way out, and copied colours do not last
// until the next call.
TBOOLEAN TCOLORDIALOG::GETPALETTE(TPALETTE *palette, char *title)
{
    if (!palette)
        return 0;
    PaletteEditor editor(m_owner, palette, title);
    return editor.run(palette);
}
