#include "kozsys1/backend/headless/headless_backend.h"
#include "kozsys1/backend/backend.h"

namespace koz {

bool HeadlessBackend::open(int, int) { return true; }

void HeadlessBackend::present(const Bitmap &, const std::vector<Rect> &changed)
{
    for (const Rect &r : changed)
        m_presented_pixels += static_cast<long>(r.w) * r.h;
}

// The queue never waits: a script that has run out answers "nothing".
Event HeadlessBackend::next_event(int)
{
    if (m_read >= m_queue.size()) {
        m_queue.clear();
        m_read = 0;
        return {};
    }
    return m_queue[m_read++];
}

} // namespace koz
