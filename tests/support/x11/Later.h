#pragma once
// Runs a function on the test's thread after a delay, from inside whatever loop pumps it
// then (a modal loop of the code under test, typically), to play the user meanwhile.
#include <cstdint>
#include <functional>
#include <utility>

#include "base/MessageLoop.h"

namespace UfwX11Test {

class Later final : public Ufw::MessageTarget {
 public:
  ~Later() override { DetachFromLoop(); }
  void Run(uint32_t ms, std::function<void()> f) {
    f_ = std::move(f);
    SetTimer(1, ms);
  }

 private:
  void OnMessage(uint32_t, uintptr_t, intptr_t) override {}
  void OnTimer(uint32_t id) override {
    KillTimer(id);
    if (f_) f_();
  }
  std::function<void()> f_;
};

}  // namespace UfwX11Test
