// TRESOURCEFILE: a container of typed, numbered resources in one file (or at
// the end of an executable), with a stored map that readers can always
// rebuild by scanning the slots. The bytes are in resource/resource_format.h
// and docs/formats/resource-container.md.
//
// Decisions recorded here:
//
// * Order of writes. Every change first writes the header with map offset 0,
//   so that a reader meeting a half-finished change scans the slots. The
//   slots are then changed in an order that keeps the scan chain from offset
//   256 intact and keeps the old content of the resource being changed
//   until the new content is complete: new data and text areas are written
//   before the record that makes them visible; a replacement or a move
//   writes its new slot before it frees the old one; a replacement in place
//   first writes a complete copy behind the end of data (and takes it away
//   again afterwards); compaction copies the slots it moves behind the end
//   of data, covers the area it rewrites with one free slot, and writes the
//   new records back to front. A completed operation leaves the file byte
//   for byte as the plain order would. Where a crash leaves two records for
//   one resource, the later one in the file is the one found. A scan reads
//   as many records as the header counts, and a change that may put a slot
//   in front of the last ones, or give the one copy of a resource a slot
//   behind them, first writes a header that counts every slot of the chain;
//   with map updating off, a new slot appended behind the ones the header
//   counts is read by no one until the header that counts it is written,
//   so its record and data go in one write.
// * The file's time stamp. A change that touches the modification time
//   leaves the file's time stamp at that second. On a local drive the look
//   at the held file that ends the operation tells whether the writes have
//   left it there already, and it is set only when they have not.
// * Seeing other programs' changes. The map check compares a change
//   signature of the container file (the inode change time at full
//   precision, the modification time and the size), which every write
//   changes, rather than the time stamp in whole seconds, which two changes
//   within one second leave equal. Time stamps in the interface and on disk
//   stay in seconds. The signature is checked once at the start of each
//   operation (nested ones trust it) and taken once at its end; in between
//   the operation holds the lock and reads and writes the file it holds
//   open with positioned calls, knowing its length, so that a read is one
//   read call and a change one write call per step.
// * Lookups. The lookup list keeps its behaviour (an entry used while not
//   among the last 20 moves to the end, so that recently used resources are
//   found first), and an index from (type, id) to the entry's latest place
//   in the list makes each lookup cost the same whatever the container's
//   size. The lookup list holds each resource's slot offset (found in the
//   map, which is in file order, by a binary search), so that it stays in
//   step when a change adds or removes a resource or merges or splits free
//   slots; it is rebuilt when a resource moves to another slot or is
//   renamed.
// * Updating the stored map. The map stays where it is unless the end of
//   data moves (a slot appended or cut off, compaction): then it is written
//   whole behind the new end, as the format places it there. Otherwise an
//   update writes only the records that changed and, from the first entry
//   inserted or removed on, the rest of the map. The bytes of the file are
//   the same either way.
// * SETRESOURCEINFO refuses a new id that another resource of the type
//   holds, since two resources of one type and id could not be told apart
//   and a removal of one would bring the other back.
// * A change cut short can leave two used slots for one resource. The map
//   rebuilt by a scan keeps the newer whole copy (by time stamp, and of
//   equally new ones the last in the file, which a change writes last) and
//   frees the other.
// * A type name that holds anything but the letters A-Z and a-z is refused
//   by the operations that write one (ADDRESOURCEBLOCK, REIDENTIFYRESOURCE):
//   the scan rules stop at such a record, so it would hide every resource
//   behind it.
// * After a scan the number of types is counted again from the slots found,
//   since a change interrupted after its record was written leaves the
//   header's count behind.
// * A resource moved by SETRESOURCESIZE into a free slot whose text flag
//   differs keeps the slot's true extent: the capacity becomes the free
//   slot's capacity + 64 x its text flag - 64 x the resource's text flag.
// * Sharing. The lock file is created with its token already in it (written
//   to a uniquely named file that is then linked to the lock name, which is
//   atomic on local and network file systems alike), so two programs can
//   never both find it empty and both take it. The token is one 32-bit value
//   per process from the system's random source. Between tries the waiting
//   loop sleeps 5 ms; "Still Trying" still comes every 100 tries. When the
//   lock file can neither be created nor read for 10 seconds (a folder
//   without write permission, a drive that has gone), the wait ends without
//   the lock and the container is closed. The lock file is taken on a
//   network drive and wherever the container's file lies on a network file
//   system (by its type number, or the mount table), whatever its drive's
//   kind: with C: at "/" every network mount is a folder of a fixed drive.
// * The password stays in the header's field as the format has it (other
//   programs read it there); the copy the object keeps is wiped when the
//   object goes.
#pragma once

#include "kozsys1/memory/memblock.h"
#include "kozsys1/platform/file_io.h"
#include "kozsys1/platform/file_state.h"
#include "resource/compression.h"
#include "resource/resource_format.h"
#include "system/disk.h"
#include "system/file.h"
#include "system/path.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace koz {
// How long the lock wait goes on while the lock file can neither be created
// nor read (10 seconds unless set); returns the previous value.
std::uint32_t set_lock_give_up_milliseconds(std::uint32_t milliseconds);
// For crash tests: the process kills itself with SIGKILL in the middle of
// the n-th write to a container from now on (after writing the first half
// of its bytes); 0 turns it off.
void kill_at_container_write(long n);

// How long a taker waits for a lock held by a live program before it gives
// up and the container is closed (its state lock_failed): 30 seconds unless
// set; 0 waits without end. Returns the previous value.
std::uint32_t set_lock_wait_limit_milliseconds(std::uint32_t milliseconds);
std::uint32_t lock_wait_limit_milliseconds();

// The owner that a lock file names. The file holds the 4-byte token, which
// is all that other programs read, and behind it the owner's process id and
// machine as text, so that a lock left by a program that died can be told
// from a live one and broken by the next taker on that machine.
struct LockOwner {
    bool present { false }; // the lock file exists
    bool complete { false }; // it holds a whole token
    std::uint32_t token { 0 };
    long pid { 0 }; // 0: the file names no process
    std::string host;
    bool on_this_host { false };
    bool running { true }; // false only for a process of this machine that has ended
};
LockOwner read_lock_owner(const char *native_path);
std::string describe(const LockOwner &owner);

// How a container is opened: to read and change it, or to read it only
// (then nothing is ever written to the file, not even the map that a scan
// of its slots rebuilds).
enum class ContainerAccess { read_write, read_only };

// What became of the opening, and whether the container may be changed.
enum class ContainerState {
    open, // whole and valid
    damaged, // open for reading what is left, but never written: cut short
    no_file, // no such file, or it could not be opened or created
    not_a_container, // the file does not begin with a container header
    newer_version, // a container of a later version
    needs_password, // the password given does not match
    lock_failed, // the lock could not be taken in the time allowed
};
const char *describe(ContainerState state);
} // namespace koz

class TRESOURCEFILE : public TKOZLIBCLASS {
public:
    TRESOURCEFILE(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, long position, const char *password);
    // Our own form, with the access asked for.
    TRESOURCEFILE(
        const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, long position, const char *password, koz::ContainerAccess access);
    ~TRESOURCEFILE() override;
    TRESOURCEFILE(const TRESOURCEFILE &) = delete;
    TRESOURCEFILE &operator=(const TRESOURCEFILE &) = delete;

    // Opening and state.
    TBOOLEAN RESOURCEFILEISOPEN();
    TFILE *FILE();
    TBOOLEAN GETRESOURCEFILEHEADER(TRESOURCEFILEHEADER *header);
    TBOOLEAN SETRESOURCEFILEHEADER(TRESOURCEFILEHEADER *header);
    void ROOMTOGROW(long room);

    // Queries.
    long NUMBEROFTYPES();
    TBOOLEAN GETTYPE(long index, char *out);
    long NUMBEROFRESOURCES(const char *type);
    long UNIQUEID(const char *type);
    TBOOLEAN GETRESOURCEINFO(const char *type, long index, long *id, long *size);
    TBOOLEAN RESOURCEEXISTS(const char *type, long id);
    long GETRESOURCESIZE(const char *type, long id);
    long GETRESOURCEDECOMPRESSEDSIZE(const char *type, long id);
    long GETRESOURCETIME(const char *type, long id);
    TCOMPRESSIONTYPE GETRESOURCECOMPRESSION(const char *type, long id);
    long UNCOMPACTEDSPACE();

    // Reading.
    TBOOLEAN GETRESOURCEBLOCK(TMEMBLOCK &out, const char *type, long id);
    TBOOLEAN PRELOADRESOURCEBLOCK(const char *type, long id);
    void UNLOADPRELOADS();
    long READFROMRESOURCE(TMEMBLOCK &out, const char *type, long id, long offset, long count);
    long WRITETORESOURCE(TMEMBLOCK &in, const char *type, long id, long offset);

    // Changing.
    TBOOLEAN ADDRESOURCEBLOCK(TMEMBLOCK &data, const char *type, long id, TCOMPRESSIONTYPE method);
    TBOOLEAN SETRESOURCEBLOCK(TMEMBLOCK &data, const char *type, long id);
    TBOOLEAN REMOVERESOURCEBLOCK(const char *type, long id);
    TBOOLEAN REIDENTIFYRESOURCE(const char *type, long id, const char *new_type, long new_id);
    TBOOLEAN SETRESOURCEINFO(const char *type, long index, long new_id);
    TBOOLEAN SETRESOURCESIZE(long size, const char *type, long id);
    TBOOLEAN RESOURCECOMPRESSION(const char *type, long id, TCOMPRESSIONTYPE method);
    TBOOLEAN COMPACTRESOURCEFILE(long threshold);

    // Sharing, the updating switch, passwords and binding.
    void SECURE();
    void UNSECURE();
    void DISABLEUPDATINGRESOURCEMAP();
    void ENABLEUPDATINGRESOURCEMAP();
    void REBUILDRESOURCEMAP();
    TBOOLEAN RESOURCEFILENEEDSPASSWORD();
    TBOOLEAN SETPASSWORD(const char *password);
    TBOOLEAN BINDWITHEXECUTABLE(const char *exe, TPATH *exe_path, TDISK *exe_disk, const char *output, TPATH *output_path,
        TDISK *output_disk, const char *icon, TPATH *icon_path, TDISK *icon_disk);
    long GETRESOURCEOFFSETINTOFILE(const char *type, long id);

    // Our own view of the lookup list, for tests and tools: the place of
    // (type, id) in it counted from its end (0 = the last entry), or -1.
    long lookup_list_distance(const char *type, long id);
    // The map as last read or written, and the map that a scan of the slots
    // gives now (the file is not changed), for consistency checks.
    koz::ContainerState state() const { return m_state; }
    // For a damaged container, what is wrong with it ("" otherwise).
    const std::string &damage() const { return m_damage; }
    // Rebuilds a damaged container from what a scan of its slots finds and
    // writes it whole again (the explicit repair); false if it cannot be
    // written.
    bool repair();
    // Called during compaction with the bytes moved so far and in all.
    void set_progress(std::function<void(std::uint64_t done, std::uint64_t total)> progress) { m_progress = std::move(progress); }
    // Why the last change that failed failed, in words for a message.
    std::string last_failure() const;
    std::vector<koz::MapEntry> map_entries();
    std::vector<koz::MapEntry> scanned_entries();
    // The map, the header's number of types and the room compaction would
    // recover, from one look at the file: figures that agree with each
    // other even while another program changes the container.
    struct Listing {
        std::vector<koz::MapEntry> entries;
        long types { 0 };
        long uncompacted { 0 };
    };
    Listing listing();

private:
    struct Key {
        std::uint64_t type;
        std::int32_t id;
        bool operator==(const Key &other) const { return type == other.type && id == other.id; }
    };
    struct KeyHash {
        std::size_t operator()(const Key &k) const
        {
            return std::hash<std::uint64_t>()(k.type * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint32_t>(k.id));
        }
    };
    // In the lookup list, entry is the slot's offset (which stays when free
    // slots around it are merged or split), -1 once the entry has moved to
    // the end of the list or the resource has gone; in the list of the map's
    // order it is the index into the map. In the lookup list, hint is where
    // in the map the slot was last seen: the index is taken from there when
    // the map still has the slot there (changes move entries), rather than
    // searched for.
    struct QuickEntry {
        Key key;
        std::int64_t entry;
        std::uint32_t hint { UINT32_MAX };
    };

    void open_container(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, long position, const char *password);
    void SECURE(const char *name, TPATH *path, TDISK *disk);
    void CHECKRESOURCEMAP(bool keep_deferred = false);
    void BUILDRESOURCEMAP();
    void BUILDQUICKRESOURCEMAP();
    long OFFSETINTOMAP(long id, const char *type);
    void UNMARKPREBUILTRESOURCEMAP();
    void UPDATEHEADERANDRESOURCEMAP(TBOOLEAN touch);

    // Our own steps. Operations open the container file once for all their
    // reads and writes (the file object would otherwise open and close it
    // around each one) and close it again at the end, unless it was already
    // held open; they nest.
    // The outermost operation also holds the operating-system lock on the
    // container file (exclusive, or shared for a container opened to read
    // only), so that programs on this machine see each other's changes
    // whole.
    class Operation {
    public:
        explicit Operation(TRESOURCEFILE &file)
            : m_file(file)
        {
            if (m_file.m_operation_depth++ == 0)
                m_file.take_os_lock();
        }
        ~Operation()
        {
            if (--m_file.m_operation_depth == 0)
                m_file.end_operation();
        }
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        TRESOURCEFILE &m_file;
    };
    // The steps every public operation begins with: the container open (and
    // writable where the operation changes it), its file held for the whole
    // operation, the map checked against the file and, for a change, the
    // preloads dropped. find() then gives the resource's map entry.
    // lookup: open, and a map still on disk (see m_map_deferred) may stay
    // there.
    enum class Need { open, lookup, writable };
    class Access {
    public:
        Access(TRESOURCEFILE &file, Need need);
        bool ready() const { return m_operation.has_value(); }
        // The index of (type, id) in the map, or -1 (also when not ready).
        long find(const char *type, long id);

    private:
        TRESOURCEFILE &m_file;
        std::optional<Operation> m_operation;
    };
    bool writable() const;
    void take_os_lock();
    bool lock_named_file(koz::FileLock::Mode mode);
    void release_os_lock();
    void end_operation();
    koz::FileHandle held_handle();
    void begin_io();
    void end_io();
    bool seek(std::uint64_t offset);
    bool write_record_at(std::uint64_t offset, const koz::ResourceRecord &record);
    bool commit_record_at(std::uint64_t offset, const koz::ResourceRecord &record);
    // header: the header's bytes when just read (else read here).
    void read_map(bool force_scan, const std::uint8_t *header = nullptr);
    // The steps of read_map: the old map forgotten, the header read and
    // checked against the file's length (whether it names a stored map),
    // the stored map mapped for later or read now, or the slots scanned.
    void forget_map();
    bool read_header_and_check(std::uint64_t length, const std::uint8_t *header);
    bool defer_stored_map(std::uint32_t map_offset, std::uint64_t length);
    void read_stored_map(std::uint32_t map_offset, std::uint64_t length);
    void rebuild_map_by_scan();
    void mark_changing();
    bool read_at(std::uint64_t offset, void *buffer, std::uint64_t count);
    bool write_at(std::uint64_t offset, const void *buffer, std::uint64_t count);
    bool write_zeros(std::uint64_t offset, std::uint64_t count);
    bool copy_within(std::uint64_t from, std::uint64_t to, std::uint64_t count);
    bool write_record(std::size_t entry);
    bool write_header();
    std::uint64_t file_length();
    bool set_file_length(std::uint64_t length);
    void set_file_time(std::int32_t time);
    void touch_file_time(std::int32_t time);
    void remember_signature();
    void close_container();
    std::uint64_t end_of_data() const;
    long uncompacted_space() const;
    std::vector<koz::MapEntry> scan_slots(std::uint32_t max_slots);
    void drop_quick_map();
    void append_to_quick_map(std::size_t entry);
    void forget_in_quick_map(std::size_t entry);
    void close_up_lookup_list();
    const std::vector<QuickEntry> &map_order();
    long index_of(std::uint32_t offset) const;
    void note_reshaped(std::size_t from);
    long lookup(const Key &key);
    void ensure_map();
    int deferred_read(TMEMBLOCK &out, const char *type, long id);
    void merge_free_slots();
    void store_map();
    // The steps of store_map: the kept image of the stored map encoded
    // whole, or brought up to date (the places of its entries found, the
    // records written since, the entries from the first one inserted or
    // removed on), with the ranges that changed; in a debug build checked
    // against the map.
    using StoredRanges = std::vector<std::pair<std::size_t, std::size_t>>;
    void encode_stored_map();
    void find_stored_places(std::uint32_t stored_count);
    void update_touched_records(std::size_t keep, StoredRanges &changed);
    void rewrite_stored_entries(std::size_t keep, std::uint32_t stored_count, StoredRanges &changed);
    void check_stored_map() const;
    long find(const char *type, long id); // index into the map, or -1
    bool type_in_use(std::uint64_t folded_type, std::int64_t except_entry) const;
    std::int64_t best_free_slot(std::uint64_t need, bool count_text_area) const;
    bool store_into_new_slot(const std::uint8_t *bytes, std::uint32_t size, const koz::TypeName &type, std::int32_t id,
        std::uint16_t method, std::int64_t free_entry, std::size_t &entry);
    bool replace_in_place(std::size_t entry, const std::uint8_t *bytes, std::uint32_t size, std::uint16_t method);
    bool write_into_slot(std::uint32_t offset, koz::ResourceRecord &record, const std::uint8_t *bytes, std::uint32_t size,
        std::optional<koz::MapEntry> &remainder);
    bool preload_find(const koz::TypeName &type, std::int32_t id, long &at, long &length) const;
    bool lock_wait(const char *lock_name, TPATH *path, TDISK *disk);
    bool break_stale_lock(const std::string &native_path);
    void give_back_space(std::uint64_t length_before);
    // Compaction: where each slot goes (the new end of data), then the
    // copies that put it there.
    struct SlotMove;
    std::uint64_t plan_compaction(long threshold, std::vector<koz::MapEntry> &result, std::vector<SlotMove> &moves, bool &changed) const;
    bool move_slots(std::vector<SlotMove> &moves, std::uint64_t final_end);
    bool copy_behind_end(std::vector<SlotMove> &moves, std::uint64_t at, const std::function<void(const SlotMove &)> &report);
    bool copy_into_place(const std::vector<SlotMove> &moves, const std::function<void(const SlotMove &)> &report);
    static std::int32_t now();

    std::unique_ptr<TFILE> m_file;
    std::int32_t m_base { 0 };
    TRESOURCEFILEHEADER m_header;
    std::uint16_t m_needs_password { 0 };
    char m_password[32] {};
    TMEMBLOCK m_preloads;
    std::vector<koz::MapEntry> m_map;
    std::vector<QuickEntry> m_quick_map;
    std::vector<QuickEntry> m_lookup_list;
    std::int32_t m_map_time { 0 };
    std::uint16_t m_updating { 1 };
    std::unique_ptr<TFILE> m_lock_file;
    std::int32_t m_lock_count { 0 };
    std::int32_t m_room_to_grow { 0 };
    std::uint16_t m_pending_compression { 0 };

    // Our own state.
    koz::ContainerAccess m_access { koz::ContainerAccess::read_write };
    koz::ContainerState m_state { koz::ContainerState::no_file };
    std::string m_damage; // why a damaged container may not be changed
    std::function<void(std::uint64_t, std::uint64_t)> m_progress;
    int m_write_error { 0 }; // errno of the first failed write of the change under way
    std::uint64_t m_map_end { 0 }; // where the stored map last written ends
    std::vector<std::uint32_t> m_unwritten_frees; // duplicate slots freed in the map only
    std::shared_ptr<koz::FileLock> m_os_lock; // shared with the process's other objects on the file
    bool m_os_locked { false }; // held for the operation under way
    bool m_os_lock_failed { false }; // the operation under way could not have it
    int m_secure_depth { 0 }; // SECURE calls holding it
    std::unordered_map<Key, std::size_t, KeyHash> m_lookup_index; // key -> place in the lookup list
    bool m_quick_map_built { false };
    bool m_order_built { false }; // m_quick_map lists the used entries in map order
    // The stored map as it is in the file at m_stored_at (its length field,
    // then the image), kept so that an update writes only the bytes that
    // change: the records of the slots written since (m_touched, by offset)
    // and the entries from the first inserted or removed one on
    // (m_stored_from); the whole map only where it moves. The place of each
    // entry in it is worked out when first needed.
    std::vector<std::uint8_t> m_stored;
    std::uint64_t m_stored_at { 0 };
    bool m_stored_valid { false }; // m_stored is the map as last stored, with the changes noted since
    bool m_stored_on_disk { false }; // and the file holds it at m_stored_at
    bool m_writing_map { false };
    std::size_t m_stored_from { SIZE_MAX };
    std::vector<std::uint32_t> m_stored_places;
    std::vector<std::uint32_t> m_touched;
    // Free slots next to each other or at the end are merged by the next
    // update; only around the slots written since the last one, unless the
    // whole map is to be looked at (after a read, compaction or a run with
    // updating off).
    bool m_merge_all { true };
    // Opening on a local drive maps the stored map into memory, but reads
    // and takes it apart only when an operation needs more than a single
    // resource's entry: until then m_map is empty, a read finds its entry by
    // walking the mapped map (checking it as a full read would), and the
    // look-ups are kept to be replayed into the lookup list when the map is
    // built (after a few of them, or at the first other operation). The
    // mapping is used only within operations, under the lock and after the
    // check that the file has not changed.
    bool m_defer_map { false };
    bool m_map_deferred { false };
    koz::MappedRange m_deferred_map;
    std::vector<Key> m_deferred_lookups;
    koz::FileSignature m_signature;
    // The signature is taken once at the end of the operation under way,
    // after its last write, rather than after every step.
    bool m_signature_due { false };
    // The time stamp the file is to show at the end of the operation under
    // way (see touch_file_time).
    std::optional<std::int32_t> m_time_due;
    // How many slots the header in the file counts, as this object last
    // read or wrote it (0x7FFFFFFF: as many as the chain holds, while a
    // change is under way or when not known). Readers look at no slot
    // beyond it.
    std::int64_t m_slots_on_disk { 0x7FFFFFFF };
    std::vector<std::uint8_t> m_slot_buffer; // a new slot's bytes, kept for the next
    // The signature taken when the lock was had, before anything was
    // written: the map check of the operation uses it rather than asking
    // again.
    koz::FileSignature m_seen_at_lock;
    bool m_seen_valid { false };
    // The file's length during the operation under way (which holds the
    // lock, so that no other program on this machine changes it): taken
    // from the signature check and kept up to date by our own writes; -1
    // when not known.
    std::int64_t m_known_length { -1 };
    TCOMPRESSION m_compression;
    std::string m_host_path; // of the container file, for its change signature
    int m_operation_depth { 0 }; // public operations under way (they nest)
    bool m_io_mine { false }; // the file is held open for the operation under way
    bool m_lock_failed { false };
    bool m_held_open { false }; // secured for the object's life (local drives)
    bool m_on_network { false }; // shared with other machines: writes only under the lock
    std::optional<bool> m_network_file_system; // the file lies on a network mount, whatever its drive's kind
    bool m_network_drive { false }; // its drive is a network drive, as last asked
    // Kept with the quick map: uses of each type, free slots, end of data.
    std::unordered_map<std::uint64_t, long> m_type_use;
    long m_free_slots { 0 };
    std::uint64_t m_end_of_data { 0 };
};
