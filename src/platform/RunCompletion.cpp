#include "platform/RunCompletion.h"

#include <QThread>

RunCompletion::Scope::Scope(RunCompletion& completion) : m_completion(completion) {}

RunCompletion::Scope::~Scope()
{
    // Releasing the lock after run()'s last write publishes all of them ...
    std::lock_guard<std::mutex> lock(m_completion.m_mutex);
}

void RunCompletion::waitFor(QThread& thread)
{
    thread.wait();
    // ... and taking it once the thread has ended receives them.
    std::lock_guard<std::mutex> lock(m_mutex);
}
