// TRESOURCEFILE: the lock file that serialises writers on network drives,
// the updating switch, passwords, binding onto an executable.
#include "resource/resource_file.h"

#include "kozsys1/platform/clock.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/file_state.h"
#include "kozsys1/platform/message_box.h"

#include <cstring>

namespace {

// One token for every container of the process, taken at the first lock.
// A process made by fork takes its own.
std::uint32_t lock_token()
{
    static std::uint32_t token = 0;
    static long owner = 0;
    if (token == 0 || owner != koz::process_id()) {
        token = koz::random_nonzero_u32();
        owner = koz::process_id();
    }
    return token;
}

constexpr unsigned wait_step_ms = 5;
std::uint32_t give_up_after_ms = 10000;

} // namespace

std::uint32_t koz::set_lock_give_up_milliseconds(std::uint32_t milliseconds)
{
    const std::uint32_t previous = give_up_after_ms;
    give_up_after_ms = milliseconds;
    return previous;
}

void TRESOURCEFILE::SECURE()
{
    if (m_file == nullptr)
        return;
    char name[TFILE::max_name + 1] {};
    TPATH path;
    TDISK disk;
    if (!m_file->GETFILEIDENTIFIERS(name, &path, &disk))
        return;
    SECURE(name, &path, &disk);
    if (m_lock_failed)
        close_container();
}

void TRESOURCEFILE::SECURE(const char *name, TPATH *path, TDISK *disk)
{
    m_lock_failed = false;
    const TDISK current;
    const TDISK &drive = disk != nullptr ? *disk : current;
    if (drive.TYPE() != DISKNETWORK)
        return;
    ++m_lock_count;
    if (m_lock_file != nullptr)
        return;
    const std::string lock_name = koz::lock_file_name(name);
    if (!lock_wait(lock_name.c_str(), path, disk)) {
        --m_lock_count;
        m_lock_failed = true;
        return;
    }
    m_lock_file = std::make_unique<TFILE>(lock_name.c_str(), path, disk, OPENEXISTING);
    if (!m_lock_file->OPENED())
        m_lock_file.reset();
}

// Waits until the lock file holds this program's token. The file is created
// with the token already in it, so there is no moment at which another
// program could find it empty and write its own.
bool TRESOURCEFILE::lock_wait(const char *lock_name, TPATH *path, TDISK *disk)
{
    const std::uint32_t token = lock_token();
    const std::uint8_t bytes[4] = { static_cast<std::uint8_t>(token), static_cast<std::uint8_t>(token >> 8),
        static_cast<std::uint8_t>(token >> 16), static_cast<std::uint8_t>(token >> 24) };
    int tries = 0;
    bool failing = false;
    std::uint32_t failing_since = 0;
    for (;;) {
        std::string host;
        if ((disk == nullptr || disk->MOUNT()) && (path == nullptr || path->MOUNT()))
            host = koz::host_path(lock_name);
        koz::CreateResult result = host.empty() ? koz::CreateResult::failed : koz::create_file_with_content(host.c_str(), bytes, 4);
        if (result == koz::CreateResult::created)
            return true;
        std::uint8_t held[4] {};
        const long n = host.empty() ? -1 : koz::read_file_start(host.c_str(), held, 4);
        if (n == 4 && std::memcmp(held, bytes, 4) == 0)
            return true;
        if (result == koz::CreateResult::failed && n < 0) {
            const std::uint32_t now_ms = koz::milliseconds_since_start();
            if (!failing) {
                failing = true;
                failing_since = now_ms;
            } else if (now_ms - failing_since >= give_up_after_ms) {
                return false;
            }
        } else {
            failing = false;
        }
        koz::sleep_milliseconds(wait_step_ms);
        if (++tries == 100) {
            koz::show_message_box("Still Trying", "Securing", koz::MessageButtons::ok);
            tries = 0;
        }
    }
}

void TRESOURCEFILE::UNSECURE()
{
    if (m_lock_count == 0)
        return;
    --m_lock_count;
    if (m_lock_count == 0 && m_lock_file != nullptr) {
        m_lock_file->DELETE();
        m_lock_file.reset();
    }
}

void TRESOURCEFILE::DISABLEUPDATINGRESOURCEMAP()
{
    if (!m_updating || m_file == nullptr)
        return;
    {
        Operation operation(*this);
        UNMARKPREBUILTRESOURCEMAP();
    }
    m_file->SECURE();
    m_updating = 0;
}

void TRESOURCEFILE::ENABLEUPDATINGRESOURCEMAP()
{
    if (m_updating || m_file == nullptr)
        return;
    m_updating = 1;
    if (!m_held_open)
        m_file->UNSECURE();
    Operation operation(*this);
    UPDATEHEADERANDRESOURCEMAP(0);
}

void TRESOURCEFILE::REBUILDRESOURCEMAP()
{
    if (m_file == nullptr)
        return;
    if (!m_updating) {
        m_updating = 1;
        if (!m_held_open)
            m_file->UNSECURE();
    }
    Operation operation(*this);
    UNMARKPREBUILTRESOURCEMAP();
    // A container that may not be written is scanned all the same.
    read_map(true);
    BUILDQUICKRESOURCEMAP();
}

TBOOLEAN TRESOURCEFILE::RESOURCEFILENEEDSPASSWORD() { return m_needs_password; }

TBOOLEAN TRESOURCEFILE::SETPASSWORD(const char *password)
{
    Access access(*this, Need::writable);
    if (!access.ready())
        return 0;
    std::memset(m_header.password, 0, sizeof m_header.password);
    if (password != nullptr)
        std::strncpy(m_header.password, password, sizeof m_header.password - 1);
    write_header();
    begin_io();
    m_file->SETFILEDATE(now());
    remember_signature();
    return 1;
}

TBOOLEAN TRESOURCEFILE::BINDWITHEXECUTABLE(const char *exe, TPATH *exe_path, TDISK *exe_disk, const char *output, TPATH *output_path,
    TDISK *output_disk, const char *icon, TPATH *icon_path, TDISK *icon_disk)
{
    if (m_file == nullptr)
        return 0;
    return m_file->BINDWITHEXECUTABLE(exe, exe_path, exe_disk, output, output_path, output_disk, icon, icon_path, icon_disk);
}

long TRESOURCEFILE::GETRESOURCEOFFSETINTOFILE(const char *type, long id)
{
    Access access(*this, Need::open);
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    return m_base + static_cast<long>(m_map[static_cast<std::size_t>(e)].offset) + static_cast<long>(koz::resource_record_size);
}
