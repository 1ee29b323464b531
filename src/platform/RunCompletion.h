#pragma once
#include <mutex>

class QThread;

// The end of a QThread's run(), made visible to the thread that waits for it.
//
// QThread::wait() and finished() hand over through Qt's own futex-based locks, which a race
// detector cannot see: what run() wrote and the owner then reads (members in its destructor,
// results) shows as a race although it is none. run() holds a Scope for its whole body, and the
// owner calls waitFor(): it waits for the thread, then takes the mutex that the Scope released
// last, so the hand-over goes through a lock that every tool sees.
class RunCompletion
{
public:
    class Scope
    {
    public:
        explicit Scope(RunCompletion& completion);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RunCompletion& m_completion;
    };

    // The owner's side: waits until `thread` has ended (at once when it has, or never ran).
    void waitFor(QThread& thread);

private:
    std::mutex m_mutex;
};
