// Routines: C++20 coroutines that a component runs over several frames.
//
//   gk::Routine Blink() {
//     while (true) {
//       co_await gk::WaitSeconds(0.5f);   // scaled clock: stands still at time scale 0
//       Toggle();
//       co_await gk::NextFrame();
//     }
//   }
//   ... StartRoutine(Blink());
//
// StartRoutine runs the body at once up to its first wait; the scene resumes it after Update
// once the wait is over. A routine ends with its component.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace gk {

class Routine {
 public:
  enum class Wait { kNone, kSeconds, kNextFrame };

  struct promise_type {
    Wait wait = Wait::kNone;  // what the routine waits for since its last suspension
    float seconds = 0;        // for kSeconds: how long, from the moment it suspended

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
  [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
  [[nodiscard]] promise_type& promise() const { return handle_.promise(); }
  // Runs the body up to its next wait or its end.
  void Resume() {
    if (!done()) handle_.resume();
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;  // owned: destroyed with the Routine
};

// Suspends the routine for `seconds` of scaled time.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::kSeconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Suspends the routine until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::kNextFrame; }
  void await_resume() const noexcept {}
};

}  // namespace gk
