#pragma once

// SIGINT and SIGTERM for a whole program (`sicapto`, `kumba`): made first thing in main(), so
// neither signal interrupts the process anywhere (not the database engine's own threads, which
// would otherwise take them for themselves and end the connection under a run). A thread
// of its own waits for them. Until a command takes them over, a signal ends the program
// at once with status 130 (nothing was touched yet); once taken over, it is noted and
// cancels the run the command watches, and the command ends as cancelled.

#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kumba {

class GenerationRun;

class SignalWatcher {
  public:
    // Make it before anything starts a thread: threads inherit the blocked signals.
    SignalWatcher();
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // The watcher of the program (null before main made it).
    static SignalWatcher* current();

    // From now on a signal no longer ends the program: the command looks at received()
    // and ends itself.
    void takeOver() { takenOver_ = true; }
    // True once SIGINT or SIGTERM came.
    bool received() const { return received_; }
    // The run a signal cancels (null: none); a signal that came before is applied at once.
    void watch(GenerationRun* run);
    // Several runs at once (a command that runs entities in parallel): each is added when
    // it starts and removed when it ends; a signal cancels every one of them.
    void add(GenerationRun* run);
    void remove(GenerationRun* run);
    // Also called, on the watcher's thread, for every signal once taken over (a window
    // program asks its event loop to close).
    void setHandler(std::function<void()> handler);

  private:
    void wait();

    sigset_t signals_{};
    sigset_t previous_{};
    std::atomic_bool received_{false};
    std::atomic_bool takenOver_{false};
    std::atomic_bool stop_{false};
    std::mutex mutex_;
    std::vector<GenerationRun*> runs_;
    std::function<void()> handler_;
    std::thread thread_;
};

}  // namespace kumba
