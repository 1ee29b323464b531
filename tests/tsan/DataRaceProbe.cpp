// A program with one deliberate data race, run only in the ThreadSanitizer tree: the run
// passes only when the race is reported, so a green ThreadSanitizer run is known to be
// watching (with the project's suppressions in force) rather than blind.
//
//   tsan_data_race_probe std-thread   two std::threads write one counter unguarded
//   tsan_data_race_probe qthread      a QThread's run() and the thread that started it do,
//                                     the way the project's worker threads are made
#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Written from two threads with no lock and no atomic: the race.
long g_unguardedCounter = 0;

void bumpUnguarded()
{
    for (int i = 0; i < 1000; ++i)
        ++g_unguardedCounter;
}

class RacingThread : public QThread
{
protected:
    void run() override { bumpUnguarded(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s std-thread|qthread\n", argv[0]);
        return 2;
    }
    if (!std::strcmp(argv[1], "std-thread")) {
        std::thread a(bumpUnguarded), b(bumpUnguarded);
        a.join();
        b.join();
    } else if (!std::strcmp(argv[1], "qthread")) {
        QCoreApplication app(argc, argv);
        RacingThread thread;
        thread.start();
        bumpUnguarded();
        thread.wait();
    } else {
        return 2;
    }
    std::printf("counter: %ld\n", g_unguardedCounter);
    return 0;
}
