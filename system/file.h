// TFILE: a binary file named by a plain file name, a TPATH and a TDISK,
// with its own read and write position. The file is opened and closed
// around each operation unless it is secured.
//
// Choices made here:
// * Opening for reading and writing falls back to reading only when the
//   host refuses write access; the access then becomes FILEREADONLY.
// * File time stamps are the host's modification times in whole seconds;
//   SETFILEDATE keeps the seconds it is given (host file systems are finer
//   than two seconds), so a copy carries exactly the source's stamp.
// * READ checks the position against the length found when it opens the
//   file, so that a file grown by someone else since the last opening can
//   be read on.
// * COPY gives 0 when the target is the file itself, which creating the
//   target anew would destroy.
// * Executable binding: GETPOSINTOEXECUTABLE accepts files with the
//   extension .exe and, since programs on this platform carry none, files
//   that begin with the ELF magic. A trailer whose offset lies beyond the
//   bytes in front of it is no trailer. The icon replacement applies only to
//   the segmented program layout ("MZ" with an "NE" header) and writes the
//   icon only where it lies wholly inside the program's bytes; any other
//   program, an ELF one in particular, keeps its bytes. The bound output
//   takes the permission bits of the program, so a bound program still
//   runs. The trailer is described in docs/formats/executable-trailer.md.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/platform/file_io.h"

#include <cstdint>
#include <memory>
#include <string>

class TPATH;
class TDISK;

// How the constructor opens the file.
enum TFILEOPEN : std::uint16_t {
    OPENEXISTING = 0, // open an existing file
    OPENORCREATE = 1, // open an existing file, or create it
    CREATEREPLACE = 2, // create, replacing any file of the name
    CREATENEW = 3, // create only if no such file exists
};

// What the object may do with the file.
enum TFILEACCESS : std::uint16_t {
    FILEREADWRITE = 0,
    FILEREADONLY = 1,
    FILENOREAD = 2,
};

// Where SETFILEPOS counts from.
enum TFROMWHERE : std::uint16_t {
    FROMSTART = 0,
    FROMCURRENT = 1,
    FROMEND = 2,
};

class TFILE : public TKOZLIBCLASS {
public:
    TFILE(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode);
    // Our own form: with kept_open the file, once opened (or created), stays
    // open as after SECURE (UNSECURE closes it), rather than being closed
    // and found and opened again by a SECURE right after; access is set
    // before the file is first opened (FILEREADONLY opens it for reading
    // only from the start).
    enum class Keep : std::uint8_t { closed, kept_open };
    TFILE(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, Keep keep, TFILEACCESS access = FILEREADWRITE);
    ~TFILE() override;
    TFILE(const TFILE &) = delete;
    TFILE &operator=(const TFILE &) = delete;

    TBOOLEAN OPENED() const { return m_opened; }
    TBOOLEAN CREATED() const { return m_created; }
    TFILEACCESS SETACCESS(TFILEACCESS access);
    TFILEACCESS GETACCESS() const { return m_access; }
    TBOOLEAN SECURE();
    TBOOLEAN UNSECURE();
    // name receives at least 32 bytes.
    TBOOLEAN GETFILEIDENTIFIERS(char *name, TPATH *path, TDISK *disk) const;
    static TBOOLEAN FILEEXISTS(const char *name, TPATH *path, TDISK *disk);

    TBOOLEAN READ(char *buffer, long count);
    TBOOLEAN WRITE(const char *buffer, long count);
    TBOOLEAN READ(TMEMBLOCK &block);
    TBOOLEAN READSHORT(short *value);
    TBOOLEAN READLONG(long *value);
    TBOOLEAN WRITESHORT(short value);
    TBOOLEAN WRITELONG(long value);
    TBOOLEAN SETFILEPOS(long offset, TFROMWHERE from);
    long GETFILEPOS() const { return m_position; }

    long GETFILELENGTH();
    long GETFILEDATE();
    TBOOLEAN SETFILEDATE(long seconds);
    TBOOLEAN SETFILELENGTH(long length);
    TBOOLEAN CLEAR() { return SETFILELENGTH(0); }
    TBOOLEAN RENAME(const char *name);
    TBOOLEAN DELETE();
    TBOOLEAN COPY(const char *name, TPATH &path, TDISK &disk);

    long GETPOSINTOEXECUTABLE();
    TBOOLEAN BINDWITHEXECUTABLE(const char *exe, TPATH *exepath, TDISK *exedisk, const char *output, TPATH *outputpath, TDISK *outputdisk,
        const char *icon, TPATH *iconpath, TDISK *icondisk);

    // The longest file name kept, terminator excluded.
    static constexpr int max_name = 31;

    // Our own: the open handle while the file is secured (no_file
    // otherwise), for callers that do their own positioned reads and writes
    // on a file they hold; the length and time this object knows are then
    // brought up to date by its next call.
    koz::FileHandle secured_handle() const { return m_secured ? m_handle : koz::no_file; }
    // Our own: the host path by which the file was last opened ("" before).
    const std::string &opened_host_path() const { return m_host; }

private:
    TBOOLEAN OPEN();
    TBOOLEAN CLOSE();
    TBOOLEAN CREATE(TBOOLEAN replace);
    TBOOLEAN READBYTES(char *buffer, long count);
    TBOOLEAN WRITEBYTES(const char *buffer, long count);
    TBOOLEAN mount() const;
    void refresh();
    void replace_icon(TFILE &output, std::int32_t exe_length, const char *icon, TPATH *iconpath, TDISK *icondisk);

    char m_name[max_name + 1] {};
    std::string m_host;
    std::unique_ptr<TPATH> m_path;
    std::unique_ptr<TDISK> m_disk;
    TBOOLEAN m_opened { 0 };
    TBOOLEAN m_created { 0 };
    std::int32_t m_position { 0 };
    std::int32_t m_length { 0 };
    std::int32_t m_time { 0 };
    koz::FileHandle m_handle { koz::no_file };
    TFILEACCESS m_access { FILEREADWRITE };
    TBOOLEAN m_secured { 0 };
};
