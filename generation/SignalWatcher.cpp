/*
 * Keeps SIGINT and SIGTERM from interrupting any thread by blocking them, and receives them on a
 * dedicated thread through sigtimedwait. Before takeOver() a signal exits at once with status 130.
 * After it, the signal is recorded, every registered run is asked to shut down, and the handler is
 * called. Runs registered after a signal get the request immediately.
 */
#include "generation/SignalWatcher.h"

#include <unistd.h>

#include <ctime>

#include "generation/GenerationRun.h"

namespace kumba {

namespace {
SignalWatcher* g_current = nullptr;
}  // namespace

SignalWatcher* SignalWatcher::current() { return g_current; }

SignalWatcher::SignalWatcher() {
    g_current = this;
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // Blocked on the constructing thread before the watcher thread starts, so every thread made
    // later inherits the mask.
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    thread_ = std::thread([this] { wait(); });
}

SignalWatcher::~SignalWatcher() {
    stop_ = true;
    thread_.join();
    {
        std::lock_guard lock(mutex_);
        runs_.clear();
    }
    g_current = nullptr;
}

void SignalWatcher::wait() {
    const timespec tick{0, 50'000'000};  // how soon the watcher notices it is no longer needed
    while (!stop_) {
        siginfo_t info;
        // The 50 ms timeout lets the loop see stop_ from the destructor; a timeout returns -1 and
        // loops.
        if (sigtimedwait(&signals_, &info, &tick) <= 0) continue;
        received_ = true;
        if (!takenOver_) _exit(130);  // nothing was touched yet
        std::lock_guard lock(mutex_);
        for (GenerationRun* run : runs_) run->requestShutdown();
        if (handler_) handler_();
    }
}

void SignalWatcher::watch(GenerationRun* run) {
    std::lock_guard lock(mutex_);
    // Replaces the whole list, dropping any runs added through add().
    runs_.clear();
    if (run != nullptr) runs_.push_back(run);
    if (run != nullptr && received_) run->requestShutdown();
}

void SignalWatcher::add(GenerationRun* run) {
    std::lock_guard lock(mutex_);
    runs_.push_back(run);
    if (received_) run->requestShutdown();
}

void SignalWatcher::remove(GenerationRun* run) {
    std::lock_guard lock(mutex_);
    std::erase(runs_, run);
}

void SignalWatcher::setHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

}  // namespace kumba
