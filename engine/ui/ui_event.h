// UiEvent: the listener list of a widget (a button's clicks, a slider's or a dropdown's value
// changes). Listeners run in the order they were added.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace gk {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  // Listeners added at run time are bound to the objects of one scene; a copy of the widget
  // (Instantiate) starts with none, so a copied button never calls into its original's world.
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }

  // Calls every listener once. A listener may add or remove listeners, or destroy the widget:
  // the call works on a copy of the list, so the change applies from the next call.
  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }

 private:
  std::vector<Listener> listeners_;  // in order of addition
};

}  // namespace gk
