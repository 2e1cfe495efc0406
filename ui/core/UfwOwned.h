#pragma once
// Owning pointers for framework objects made with Create and taken apart with Destroy
// (layers, controls). A base destructor cannot reach a derived Destroy, so whoever owns
// one destroys what was created before deleting it; the deleter does both, in that order.
#include <memory>

struct UfwDestroyAndDelete {
  template <typename T>
  void operator()(T* object) const {
    if (object->IsCreated()) object->Destroy();
    delete object;
  }
};

template <typename T>
using UfwOwned = std::unique_ptr<T, UfwDestroyAndDelete>;
