#include "platform/system/BackgroundJob.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace plat {

struct BackgroundJob::State {
    std::function<void()> work;
    bool done = false;
};

namespace {

// The worker and its queue, behind one lock. Never destroyed: a job still
// waited for while the process ends has its thread to run on.
class Worker {
public:
    static Worker& Get() {
        static Worker* worker = new Worker();
        return *worker;
    }

    // False when no thread can be had.
    bool Post(std::shared_ptr<BackgroundJob::State> job) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!started_) {
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return false;
            }
            started_ = true;
        }
        queue_.push_back(std::move(job));
        wake_.notify_all();
        return true;
    }

    void RunHere(BackgroundJob::State& job) {
        job.work();
        std::lock_guard<std::mutex> hold(mutex_);
        job.done = true;
    }

    bool Done(const BackgroundJob::State& job) {
        std::lock_guard<std::mutex> hold(mutex_);
        return job.done;
    }

    void Wait(const BackgroundJob::State& job) {
        std::unique_lock<std::mutex> hold(mutex_);
        done_.wait(hold, [&] { return job.done; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            wake_.wait(hold, [this] { return !queue_.empty(); });
            std::shared_ptr<BackgroundJob::State> job = std::move(queue_.front());
            queue_.pop_front();
            hold.unlock();
            job->work();
            hold.lock();
            job->done = true;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<BackgroundJob::State>> queue_;
    std::thread thread_;
    bool started_ = false;
};

}  // namespace

BackgroundJob::BackgroundJob(std::function<void()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    // Without a thread to be had the work is done here and now.
    if (!Worker::Get().Post(state_)) Worker::Get().RunHere(*state_);
}

BackgroundJob::~BackgroundJob() { Wait(); }

void BackgroundJob::Wait() { Worker::Get().Wait(*state_); }

bool BackgroundJob::Done() const { return Worker::Get().Done(*state_); }

}  // namespace plat
