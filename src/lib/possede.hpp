#pragma once

#include <memory>

namespace vestrio {

// Calls `Liberer` on a handle that is not null.
template <auto Liberer>
struct Liberateur {
  template <typename T>
  void operator()(T* poignee) const {
    if (poignee) Liberer(poignee);
  }
};

// A handle of a C library owned once: freed by `Liberer` when its owner goes out of scope.
template <typename T, auto Liberer>
using Possede = std::unique_ptr<T, Liberateur<Liberer>>;

}  // namespace vestrio
