#pragma once
// Medians, least times and ratios of repeated measures. On this kind of host a measure runs now at one speed,
// now at another (another guest's turn, memory the host must back again), for stretches of several seconds.
// The median of each side apart can then land on a fast repetition on one side and a slow one on the other, so
// the ratio of the two medians swings from run to run. Where the two sides are measured back to back in pairs,
// which one goes first in turns, a slow stretch weighs on both sides of the pairs it covers: the median of the
// pairs' ratios is the figure judged. The least time of each side is printed beside it, as the other steady
// figure (the host's hiccups only ever add time).

#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchpg {

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double menor(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// The median of a[i] / b[i], a and b measured as pairs (as many of each).
inline double medianaDasRazoes(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> razoes;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        razoes.push_back(a[i] / b[i]);
    return mediana(std::move(razoes));
}

}  // namespace benchpg
