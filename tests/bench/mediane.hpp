#pragma once

// The median time of a piece of work over a number of runs, for the benchmarks' figures.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace vestrio::test {

inline double mediane_ms(int tours, const std::function<void()>& travail) {
  std::vector<double> durees;
  for (int i = 0; i < tours; ++i) {
    auto debut = std::chrono::steady_clock::now();
    travail();
    durees.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
  }
  std::sort(durees.begin(), durees.end());
  return durees[durees.size() / 2];
}

}  // namespace vestrio::test
