/*
 * Exchanges clipboard data with other programs over an X connection of its own, served by a
 * background thread. The program's calls put a job into a single slot, wake the thread through a
 * pipe and wait on a condition variable for the result. The thread claims or queries the CLIPBOARD
 * selection, answers other programs' requests from the published offers, and moves large blocks in
 * pieces by the INCR protocol. The slot, the offers and the transfer state are shared under one
 * mutex, which is not recursive. Once the connection breaks, the thread ends and later jobs fail
 * at once.
 */
#include "kozsys1/backend/x11/x11_clipboard.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace koz {

namespace {

using Clock = std::chrono::steady_clock;

// xcb allocates replies with malloc and leaves them to the caller, so they must go back through
// free rather than delete.
struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

enum class JobKind { none, publish, targets, fetch };

// One piece-by-piece transfer to a program that asked for a large block.
struct OutgoingTransfer {
    xcb_window_t requestor { 0 };
    xcb_atom_t property { 0 };
    xcb_atom_t type { 0 };
    // A copy of the offer's bytes, so a later publish() cannot change or shorten a transfer under
    // way.
    Bytes data;
    std::size_t sent { 0 };
    bool finished { false };
};

class X11Clipboard final : public SystemClipboard {
public:
    X11Clipboard() = default;
    // The thread must be joined before the connection and the pipe go, since it uses both. The
    // wake-up lets it see m_stop at once instead of after its poll timeout. Members are checked
    // because start() can fail before the thread or pipe exists.
    ~X11Clipboard() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        wake();
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection) {
            xcb_destroy_window(m_connection, m_window);
            xcb_disconnect(m_connection);
        }
        for (int fd : m_wake)
            if (fd >= 0)
                close(fd);
    }
    X11Clipboard(const X11Clipboard &) = delete;
    X11Clipboard &operator=(const X11Clipboard &) = delete;

    // The window, atoms and pipe are set up before the thread starts, so the thread can read these
    // members without the mutex; nothing changes them until the destructor has joined it.
    bool start()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (!m_connection || xcb_connection_has_error(m_connection))
            return false;
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        if (!screen)
            return false;
        m_window = xcb_generate_id(m_connection);
        std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // A window that never shows: it serves as the selection's owner and as the place where
        // other owners put their answers. Property changes are selected because incoming INCR
        // pieces are announced that way.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            screen->root_visual, XCB_CW_EVENT_MASK, &events);
        m_clipboard = atom("CLIPBOARD");
        m_targets = atom("TARGETS");
        m_timestamp = atom("TIMESTAMP");
        m_incr = atom("INCR");
        m_property = atom("KOZSYS_CLIPBOARD");
        // Pieces stay well under the largest request the server takes.
        std::uint32_t longest = xcb_get_maximum_request_length(m_connection) * 4;
        // The server states its limit in four-byte units: 65535 units are 262140 bytes, which
        // leaves 261116 after the margin for the request's own header. Larger limits are capped at
        // 262144, and a small one still gives 1024.
        m_chunk = std::clamp<std::size_t>(longest > 1024 ? longest - 1024 : 1024, 1024, 256 * 1024);
        xcb_flush(m_connection);
        if (pipe(m_wake) != 0)
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    bool publish(std::vector<Offer> offers) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_published = std::move(offers);
        }
        // Success is an engaged but empty result, so only has_value() counts here.
        return run_job(JobKind::publish, {}).has_value();
    }

    bool owned() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_owned;
    }

    std::vector<std::string> targets() override
    {
        // The thread returns the names joined by newlines, as take_property() builds them.
        std::optional<Bytes> list = run_job(JobKind::targets, "TARGETS");
        std::vector<std::string> out;
        if (!list)
            return out;
        std::string all(list->begin(), list->end());
        for (std::size_t at = 0; at < all.size();) {
            std::size_t end = all.find('\n', at);
            if (end == std::string::npos)
                end = all.size();
            // Empty lines are skipped; an atom whose name could not be read leaves one.
            // "TEXT\n\nSTRING\n" gives two targets.
            if (end > at)
                out.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }

    std::optional<Bytes> fetch(const std::string &target) override { return run_job(JobKind::fetch, target); }

private:
    // Waits for the server's reply, so it is called without the mutex held. The 0 asks the server
    // to create the atom if it does not exist yet.
    xcb_atom_t atom(const std::string &name)
    {
        auto cookie = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::string atom_name(xcb_atom_t a)
    {
        Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, a), nullptr));
        if (!reply)
            return {};
        return std::string(xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    }

    void wake() const
    {
        // The byte's value has no meaning; it only makes poll() return, after which the thread
        // looks at m_stop and the job slot itself.
        if (m_wake[1] >= 0) {
            char byte = 1;
            [[maybe_unused]] auto n = write(m_wake[1], &byte, 1);
        }
    }

    // Hands a job to the thread and waits for its answer.
    std::optional<Bytes> run_job(JobKind kind, const std::string &target)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_broken)
            return std::nullopt;
        // The whole slot is reset under one lock, so the thread never sees a new kind with an old
        // target or result.
        std::uint64_t id = ++m_job_id;
        m_job = kind;
        m_job_target = target;
        m_job_started = false;
        m_job_done = false;
        m_job_result.reset();
        lock.unlock();
        wake();
        lock.lock();
        // The predicate is tested before waiting, so a job finished before this line is not
        // missed. Three seconds outlast the thread's own two-second deadline, so an unanswered
        // request is normally ended by the thread first.
        bool done = m_cv.wait_for(lock, std::chrono::seconds(3), [&] { return (m_job_done && m_job_id == id) || m_broken; });
        std::optional<Bytes> result;
        if (done && !m_broken)
            result = std::move(m_job_result);
        // Emptying the slot stops start_job() from picking the job up after the caller has given
        // up.
        m_job = JobKind::none;
        return result;
    }

    // Thread side from here on; the caller holds no lock.
    void finish_job(std::optional<Bytes> result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job_result = std::move(result);
        m_job_done = true;
        m_receiving = false;
        m_incoming.clear();
        m_cv.notify_all();
    }

    void run()
    {
        int fd = xcb_get_file_descriptor(m_connection);
        for (;;) {
            bool waiting_for_answer = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop)
                    return;
                // While an answer is outstanding the loop has to come round often enough for
                // start_job() to check the deadline.
                waiting_for_answer = m_job_started && !m_job_done;
            }
            pollfd fds[2] = { { fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
            // The timeout also covers events that xcb already read from the socket while waiting
            // for some reply: those sit in its queue and do not make the descriptor readable.
            poll(fds, 2, waiting_for_answer ? 100 : 1000);
            if (fds[1].revents & POLLIN) {
                char buffer[64];
                // Takes up to 64 wake-ups at once. None is lost by merging them, since the work is
                // found in the shared state and not in the bytes.
                [[maybe_unused]] auto n = read(m_wake[0], buffer, sizeof buffer);
            }
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                handle(event);
                std::free(event);
            }
            // A connection error in xcb is permanent, so the thread marks the clipboard broken,
            // releases a waiting caller and ends.
            if (xcb_connection_has_error(m_connection)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_broken = true;
                m_owned = false;
                m_cv.notify_all();
                return;
            }
            start_job();
            // Requests made by the handlers and start_job() are only buffered until here; without
            // the flush the thread could sleep on a question that was never sent.
            xcb_flush(m_connection);
        }
    }

    // Called once per round of the loop. It starts a waiting job or, for one already started,
    // checks its deadline. A publish finishes here, while targets and fetch only send the question
    // and are finished by answer_arrived() or property_changed().
    void start_job()
    {
        JobKind kind;
        std::string target;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_job == JobKind::none || m_job_done) {
                return;
            }
            if (m_job_started) {
                // No answer came in time: the empty result tells the caller of the failure, and
                // m_job_done makes a late answer be ignored.
                if (Clock::now() > m_job_deadline) {
                    m_job_result.reset();
                    m_job_done = true;
                    m_receiving = false;
                    m_cv.notify_all();
                }
                return;
            }
            m_job_started = true;
            m_job_deadline = Clock::now() + std::chrono::seconds(2);
            kind = m_job;
            target = m_job_target;
        }
        if (kind == JobKind::publish) {
            std::vector<std::string> names;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const Offer &offer : m_published)
                    names.push_back(offer.target);
            }
            // Atoms are looked up without the mutex because each lookup is a round trip to the
            // server. If a target is offered twice, emplace keeps the first offer.
            std::map<xcb_atom_t, std::size_t> served;
            for (std::size_t i = 0; i < names.size(); ++i)
                served.emplace(atom(names[i]), i);
            {
                // What is served and its index change together.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_offers = std::move(m_published);
                m_published.clear();
                m_served = std::move(served);
            }
            xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
            // Setting the owner returns no result, so the server is asked who owns the selection
            // now. This reply also shows that the request before it has been processed.
            Reply<xcb_get_selection_owner_reply_t> reply(
                xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
            bool ours = reply && reply->owner == m_window;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_owned = ours;
            }
            finish_job(ours ? std::optional<Bytes>(Bytes {}) : std::nullopt);
            return;
        }
        // Targets and fetches ask the owner to convert into our property.
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
        // Without an owner nobody would answer, so the job fails now rather than at its deadline.
        if (!owner || owner->owner == XCB_WINDOW_NONE) {
            finish_job(std::nullopt);
            return;
        }
        // Only the thread uses m_asked, so it needs no lock. answer_arrived() compares it to
        // recognise the answer to this question.
        m_asked = kind == JobKind::targets ? m_targets : atom(target);
        // Clears what an earlier transfer may have left, so that the property holds only the new
        // answer.
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_convert_selection(m_connection, m_window, m_clipboard, m_asked, m_property, XCB_CURRENT_TIME);
    }

    void handle(xcb_generic_event_t *event)
    {
        // The top bit marks events sent by another client, as selection answers are; it has to be
        // masked off for them to match.
        switch (event->response_type & 0x7F) {
        case XCB_SELECTION_REQUEST: serve(*reinterpret_cast<xcb_selection_request_event_t *>(event)); break;
        case XCB_SELECTION_CLEAR: {
            auto *clear = reinterpret_cast<xcb_selection_clear_event_t *>(event);
            if (clear->selection == m_clipboard) {
                // Another program has taken the clipboard. The offers stay in memory, but serve()
                // refuses requests while m_owned is false.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_owned = false;
            }
            break;
        }
        case XCB_SELECTION_NOTIFY: answer_arrived(*reinterpret_cast<xcb_selection_notify_event_t *>(event)); break;
        case XCB_PROPERTY_NOTIFY: property_changed(*reinterpret_cast<xcb_property_notify_event_t *>(event)); break;
        default: break;
        }
    }

    // Another program asks for one of our targets.
    void serve(const xcb_selection_request_event_t &request)
    {
        // Older clients may name no property; by convention the target's atom then serves as the
        // property.
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        bool ok = true;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (request.selection != m_clipboard || !m_owned) {
            ok = false;
        } else if (request.target == m_targets) {
            std::vector<xcb_atom_t> list { m_targets, m_timestamp };
            // The targets come from the keys of m_served, so the list names exactly what the
            // lookup below can find.
            for (const auto &entry : m_served)
                list.push_back(entry.first);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                static_cast<std::uint32_t>(list.size()), list.data());
        } else if (request.target == m_timestamp) {
            std::uint32_t time = XCB_CURRENT_TIME;
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32, 1, &time);
        } else if (auto it = m_served.find(request.target); it != m_served.end()) {
            const Bytes &data = m_offers[it->second].data;
            if (data.size() <= m_chunk) {
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                    static_cast<std::uint32_t>(data.size()), data.data());
            } else {
                // Too large for one request: announce the size and send it
                // piece by piece as the requestor deletes each piece.
                std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                // The pieces are driven by the requestor deleting the property, and those events
                // arrive only if this connection has selected them on its window. It must be done
                // before the announcement, or the first deletion could be missed.
                xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &events);
                auto size = static_cast<std::uint32_t>(data.size());
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr, 32, 1, &size);
                m_outgoing.push_back({ request.requestor, property, request.target, data, 0, false });
            }
        } else {
            ok = false;
        }
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        // A property of none tells the requestor that the request was refused. The notification
        // goes out in either case, since the requestor waits for it.
        notify.property = ok ? property : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    }

    // Reads our property (deleting it, which asks for the next INCR piece).
    std::optional<Bytes> take_property(xcb_atom_t &type)
    {
        // The length counts four-byte units, so this asks for just under 2 GiB and reads the
        // property in one go. The server deletes a property only when nothing of it remains
        // unread.
        auto cookie = xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1FFFFFFF);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
        if (!reply)
            return std::nullopt;
        type = reply->type;
        const auto *bytes = static_cast<const std::uint8_t *>(xcb_get_property_value(reply.get()));
        int length = xcb_get_property_value_length(reply.get());
        if (reply->type == XCB_ATOM_ATOM) {
            // A list of atoms (the targets) comes back as their names, one a line.
            Bytes names;
            const auto *atoms = reinterpret_cast<const xcb_atom_t *>(bytes);
            // Each atom takes four bytes, so a 12-byte value gives three names. Each name costs a
            // round trip, which is why callers hold no lock here.
            for (int i = 0; i < length / 4; ++i) {
                std::string name = atom_name(atoms[i]);
                names.insert(names.end(), name.begin(), name.end());
                names.push_back('\n');
            }
            return names;
        }
        return Bytes(bytes, bytes + std::max(length, 0));
    }

    void answer_arrived(const xcb_selection_notify_event_t &notify)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Drops answers that come after the deadline or belong to another target.
            if (!m_job_started || m_job_done || notify.requestor != m_window || notify.target != m_asked)
                return;
        }
        // The owner refused the conversion or cannot supply this target.
        if (notify.property == XCB_ATOM_NONE) {
            finish_job(std::nullopt);
            return;
        }
        xcb_atom_t type = XCB_ATOM_NONE;
        std::optional<Bytes> data = take_property(type);
        // The INCR type means the property held only an announcement. Reading it has already
        // deleted it, which asks the owner for the first piece, so the job stays open with a fresh
        // deadline.
        if (data && type == m_incr) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_receiving = true;
            m_incoming.clear();
            m_job_deadline = Clock::now() + std::chrono::seconds(2);
            return;
        }
        finish_job(std::move(data));
    }

    // Serves both directions: a new value in our own property is an incoming piece, a deletion in
    // a requestor's window asks for the next outgoing one.
    void property_changed(const xcb_property_notify_event_t &event)
    {
        if (event.window == m_window && event.atom == m_property && event.state == XCB_PROPERTY_NEW_VALUE) {
            bool receiving = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                receiving = m_receiving && !m_job_done;
            }
            // An ordinary answer also raises this event, before its selection notification. It
            // must be left in place for answer_arrived() to read.
            if (!receiving)
                return;
            xcb_atom_t type = XCB_ATOM_NONE;
            std::optional<Bytes> piece = take_property(type);
            if (!piece) {
                finish_job(std::nullopt);
                return;
            }
            // A piece of length 0 ends an INCR transfer; what was gathered so far is the result,
            // which may itself be empty.
            if (piece->empty()) {
                Bytes all;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    all = std::move(m_incoming);
                }
                finish_job(std::move(all));
                return;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_incoming.insert(m_incoming.end(), piece->begin(), piece->end());
            // Each piece renews the deadline, so it limits the pause between pieces and not the
            // whole transfer.
            m_job_deadline = Clock::now() + std::chrono::seconds(2);
            return;
        }
        if (event.state != XCB_PROPERTY_DELETE)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (OutgoingTransfer &t : m_outgoing) {
            if (t.finished || t.requestor != event.window || t.property != event.atom)
                continue;
            // With a chunk of 262144, a block of 600000 bytes goes out as 262144, 262144 and
            // 75712, then a piece of 0. The first deletion is that of the announcement, so it
            // brings the first piece.
            std::size_t n = std::min(m_chunk, t.data.size() - t.sent);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8, static_cast<std::uint32_t>(n),
                t.data.data() + t.sent);
            t.sent += n;
            // The piece of length 0 after the last one ends the transfer.
            t.finished = n == 0;
        }
        // Finished transfers are removed after the loop, because erasing inside it would
        // invalidate the iteration.
        m_outgoing.erase(
            std::remove_if(m_outgoing.begin(), m_outgoing.end(), [](const OutgoingTransfer &t) { return t.finished; }), m_outgoing.end());
    }

    xcb_connection_t *m_connection { nullptr };
    xcb_window_t m_window { 0 };
    xcb_atom_t m_clipboard { 0 };
    xcb_atom_t m_targets { 0 };
    xcb_atom_t m_timestamp { 0 };
    xcb_atom_t m_incr { 0 };
    xcb_atom_t m_property { 0 };
    xcb_atom_t m_asked { 0 };
    std::size_t m_chunk { 65536 };
    int m_wake[2] { -1, -1 };
    std::thread m_thread;

    // Shared between the thread and the program, under the mutex.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Offer> m_published; // handed over, not yet served
    std::vector<Offer> m_offers;
    // Maps a target's atom to its index in m_offers; the two are valid only together and are
    // replaced under the same lock.
    std::map<xcb_atom_t, std::size_t> m_served;
    std::vector<OutgoingTransfer> m_outgoing;
    bool m_owned { false };
    bool m_stop { false };
    // Set when the connection fails and never cleared, so run_job() returns without waiting from
    // then on.
    bool m_broken { false };
    JobKind m_job { JobKind::none };
    std::string m_job_target;
    std::uint64_t m_job_id { 0 };
    bool m_job_started { false };
    bool m_job_done { false };
    Clock::time_point m_job_deadline;
    std::optional<Bytes> m_job_result;
    bool m_receiving { false };
    // Pieces gathered so far; emptied when a new INCR transfer begins and whenever finish_job()
    // runs.
    Bytes m_incoming;
};

} // namespace

std::unique_ptr<SystemClipboard> make_x11_clipboard()
{
    // Without a display name there is no server to reach, so null is returned without trying to
    // connect. A failed start() also gives null, after the destructor has cleaned up.
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return nullptr;
    auto clipboard = std::make_unique<X11Clipboard>();
    if (!clipboard->start())
        return nullptr;
    return clipboard;
}

} // namespace koz
