/*
 * Counts each request, then calls the one process-wide receiver while holding the mutex that Scope
 * takes to swap it.
 */
#include "platform/FrameRequests.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

struct RequestState
{
    std::mutex mutex;
    FrameRequests::Receiver receiver;
    std::atomic<std::uint64_t> count{0};
};

// Never destroyed: loader threads may still ask while static objects go at exit.
RequestState& state()
{
    static RequestState* s = new RequestState;
    return *s;
}

} // namespace

void FrameRequests::request()
{
    RequestState& s = state();
    // Counted before the lock is taken, so the number rises even while another thread is inside
    // the receiver.
    s.count.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.receiver)
        s.receiver();
}

std::uint64_t FrameRequests::count()
{
    return state().count.load(std::memory_order_relaxed);
}

FrameRequests::Scope::Scope(Receiver receiver)
{
    RequestState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The replaced receiver is kept for the destructor to put back, so scopes must end in reverse
    // order.
    m_previous = std::exchange(s.receiver, std::move(receiver));
}

FrameRequests::Scope::~Scope()
{
    RequestState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.receiver = std::move(m_previous);
}
