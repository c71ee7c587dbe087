// TRESOURCEFILE: the lock file that serialises writers on network drives,
// the updating switch, passwords, binding onto an executable.
#include "resource/resource_file.h"

#include "kozsys1/core/byte_order.h"
#include "kozsys1/platform/clock.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/file_state.h"
#include "kozsys1/platform/message_box.h"

#include <cstdio>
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
std::uint32_t wait_limit_ms = 30000;

// The lock file's content: the token, then "<pid> <host>\n".
std::string lock_content(std::uint32_t token)
{
    std::string content(4, '\0');
    koz::store_le32(reinterpret_cast<std::uint8_t *>(content.data()), token);
    content += std::to_string(koz::process_id()) + " " + koz::host_name() + "\n";
    return content;
}

} // namespace

std::uint32_t koz::set_lock_wait_limit_milliseconds(std::uint32_t milliseconds)
{
    const std::uint32_t previous = wait_limit_ms;
    wait_limit_ms = milliseconds;
    return previous;
}

std::uint32_t koz::lock_wait_limit_milliseconds() { return wait_limit_ms; }

koz::LockOwner koz::read_lock_owner(const char *native_path)
{
    LockOwner owner;
    char bytes[300] {};
    const long n = read_file_start(native_path, bytes, sizeof bytes - 1);
    if (n < 0)
        return owner;
    owner.present = true;
    if (n < 4)
        return owner;
    owner.complete = true;
    owner.token = le32(reinterpret_cast<const std::uint8_t *>(bytes));
    const std::string text(bytes + 4, static_cast<std::size_t>(n - 4));
    const std::size_t space = text.find(' ');
    const std::size_t end = text.find('\n');
    if (space == std::string::npos || end == std::string::npos || space == 0 || end < space
        || text.find_first_not_of("0123456789") != space)
        return owner;
    owner.pid = std::strtol(text.substr(0, space).c_str(), nullptr, 10);
    owner.host = text.substr(space + 1, end - space - 1);
    owner.on_this_host = owner.host == host_name();
    owner.running = !owner.on_this_host || process_running(owner.pid);
    return owner;
}

std::string koz::describe(const LockOwner &owner)
{
    if (!owner.present)
        return "no lock";
    if (!owner.complete)
        return "a lock file without a complete token";
    char token[16];
    std::snprintf(token, sizeof token, "0x%08X", owner.token);
    if (owner.pid == 0)
        return std::string("locked with the token ") + token + " by a program that does not say who it is";
    std::string text = std::string("locked with the token ") + token + " by process " + std::to_string(owner.pid) + " on " + owner.host;
    if (!owner.on_this_host)
        return text + " (another machine: whether it runs cannot be told)";
    return text + (owner.running ? " (running)" : " (no longer running)");
}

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
    // Beside the lock file of shared drives, on every drive: the operating
    // system's lock, held until the matching UNSECURE.
    if (!m_lock_failed && m_os_lock) {
        if (lock_named_file(koz::FileLock::Mode::exclusive))
            ++m_secure_depth;
        else
            m_lock_failed = true;
    }
    if (m_lock_failed) {
        close_container();
        m_state = koz::ContainerState::lock_failed;
    }
}

void TRESOURCEFILE::SECURE(const char *name, TPATH *path, TDISK *disk)
{
    m_lock_failed = false;
    const TDISK current;
    const TDISK &drive = disk != nullptr ? *disk : current;
    // A drive of another kind may still hold a network mount (a drive whose
    // root is "/" holds them all): the lock file is taken where the
    // container itself lies on a network file system.
    if (!m_network_file_system.has_value()) {
        std::string host;
        if ((disk == nullptr || disk->MOUNT()) && (path == nullptr || path->MOUNT()))
            host = koz::host_path(name);
        m_network_file_system = !host.empty() && koz::on_network_file_system(host);
    }
    m_network_drive = drive.is_network();
    if (!m_network_drive && !*m_network_file_system)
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
    // The map this object holds was read without the lock: a program on
    // another machine may have changed the container since, within the same
    // second and at the same length, which the file's times and length
    // cannot tell (network file systems keep times to the second, and some
    // cache them). The next operation reads the map again.
    m_signature = koz::FileSignature {};
}

// Waits until the lock file holds this program's token. The file is created
// with the token already in it, so there is no moment at which another
// program could find it empty and write its own.
bool TRESOURCEFILE::lock_wait(const char *lock_name, TPATH *path, TDISK *disk)
{
    const std::uint32_t token = lock_token();
    const std::string content = lock_content(token);
    int tries = 0;
    bool failing = false;
    std::uint32_t failing_since = 0;
    const std::uint32_t started = koz::milliseconds_since_start();
    bool leftovers_removed = false;
    for (;;) {
        std::string host;
        if ((disk == nullptr || disk->MOUNT()) && (path == nullptr || path->MOUNT()))
            host = koz::host_path(lock_name);
        if (!host.empty() && !leftovers_removed) {
            koz::remove_dead_leftovers(host.c_str());
            leftovers_removed = true;
        }
        koz::CreateResult result
            = host.empty() ? koz::CreateResult::failed : koz::create_file_with_content(host.c_str(), content.data(), content.size());
        if (result == koz::CreateResult::created)
            return true;
        std::uint8_t held[4] {};
        const long n = host.empty() ? -1 : koz::read_file_start(host.c_str(), held, 4);
        if (n == 4 && koz::le32(held) == token)
            return true;
        // A lock left by a program of this machine that has ended is broken.
        if (n == 4 && break_stale_lock(host))
            continue;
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
        if (wait_limit_ms != 0 && koz::milliseconds_since_start() - started >= wait_limit_ms)
            return false;
        koz::sleep_milliseconds(wait_step_ms);
        if (++tries == 100) {
            koz::show_message_box("Still Trying", "Securing", koz::MessageButtons::ok);
            tries = 0;
        }
    }
}

// Removes the lock file when it names a process of this machine that has
// ended. Only takers on the owner's machine can tell, and they break it one
// at a time under a lock on the folder, reading it again under that lock:
// so the file they remove is the dead owner's, never a new owner's.
bool TRESOURCEFILE::break_stale_lock(const std::string &native_path)
{
    const koz::LockOwner seen = koz::read_lock_owner(native_path.c_str());
    if (!seen.complete || seen.pid == 0 || seen.running)
        return false;
    const koz::FolderLock folder(native_path);
    const koz::LockOwner now = koz::read_lock_owner(native_path.c_str());
    if (!now.present)
        return true;
    if (now.running || now.token != seen.token || now.pid != seen.pid || now.host != seen.host)
        return false;
    return std::remove(native_path.c_str()) == 0;
}

void TRESOURCEFILE::UNSECURE()
{
    if (m_secure_depth > 0) {
        --m_secure_depth;
        m_os_lock->unlock();
    }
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
