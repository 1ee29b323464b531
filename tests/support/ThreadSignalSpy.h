#pragma once
// Records a signal that another thread emits, for the test thread to read.
//
// QSignalSpy (Qt 6.4) appends each call to its list on the emitting thread, unguarded, while
// the test thread reads the list: a data race (and ThreadSanitizer reports it). This spy keeps
// the calls under its own mutex, so the worker's arguments reach the test through a lock that
// both the test and a race detector see. Its reading side follows QSignalSpy's.
#include <QList>
#include <QObject>
#include <QTest>
#include <QVariant>

#include <mutex>
#include <type_traits>

class ThreadSignalSpy
{
public:
    template <typename Sender, typename Owner, typename... Args>
    ThreadSignalSpy(const Sender* sender, void (Owner::*signal)(Args...))
    {
        QObject::connect(
            sender, signal, &m_receiver,
            [this](Args... args) { record(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...}); },
            Qt::DirectConnection);
    }
    ThreadSignalSpy(const ThreadSignalSpy&) = delete;
    ThreadSignalSpy& operator=(const ThreadSignalSpy&) = delete;

    int size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_calls.size());
    }
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // A copy of one call's arguments; the list may grow meanwhile.
    QVariantList at(int i) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.at(i);
    }
    QVariantList first() const { return at(0); }
    QVariantList last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.last();
    }
    QList<QVariantList> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    // Runs the test thread's events until one more call has arrived or the time is up.
    bool wait(int timeoutMs = 5000)
    {
        const int before = size();
        return QTest::qWaitFor([&] { return size() > before; }, timeoutMs);
    }

private:
    void record(QVariantList arguments)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.append(std::move(arguments));
    }

    mutable std::mutex m_mutex;
    QList<QVariantList> m_calls;
    // Last, so that it goes first: no call is recorded into a list being destroyed.
    QObject m_receiver;
};
