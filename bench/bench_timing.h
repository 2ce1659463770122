// What the benchmarks time with: a steady-clock interval in seconds and the
// median of one case's runs, so that every benchmark reports its figures the
// same way.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace warble {

inline double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The middle run of v (the upper one of an even count); 0 for no runs.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace warble
