#pragma once
// A process-wide object made at the first Acquire and deleted at the Release that brings
// the count back to 0; the registries of skins, fonts and layouts are such objects.
#include <mutex>
#include <new>

template <class T>
class UfwSharedInstance {
 public:
  // make: how the object is created (registries keep their constructors private).
  template <class Make>
  bool Acquire(Make make) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_instance) m_instance = make();
    if (!m_instance) return false;
    ++m_count;
    return true;
  }
  template <class Destroy>
  void Release(Destroy destroy) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_count == 0) return;
    if (--m_count == 0) {
      destroy(m_instance);
      m_instance = nullptr;
    }
  }
  T* Get() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_instance;
  }

 private:
  std::mutex m_lock;
  T* m_instance = nullptr;
  int m_count = 0;
};
