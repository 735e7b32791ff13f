#pragma once
// Helpers shared by the benchmark programs.
#include <algorithm>
#include <vector>

namespace bench {

// The median of the samples (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = v.size() / 2;
    return v.size() % 2 ? v[k] : (v[k - 1] + v[k]) / 2;
}

}  // namespace bench
