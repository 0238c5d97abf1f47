#pragma once
#include <functional>
#include <memory>

namespace plat {

// One piece of work for the layer's one worker thread, for work that would
// stall a tick; jobs run one after another in the order they were made. The
// work must touch nothing the game thread uses until Wait has returned,
// which hands its results over.
class BackgroundJob {
public:
    explicit BackgroundJob(std::function<void()> work);
    // Waits for the work.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Blocks until the work is done; at once when it already is. Harmless twice.
    void Wait();
    // Whether the work is done, without waiting; Wait then returns at once.
    bool Done() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace plat
