// A ratio of two pieces of work timed in the same moments, so that whatever else the machine does
// weighs on both alike: each repetition runs the work and its baseline alternately, pair after
// pair (which of the two comes first alternates too), and gives the ratio of their median times.
// The figure is the median of the repetitions' ratios; its spread, the lowest and the highest.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct RatioFigure {
  double median = 0, low = 0, high = 0;
  int repetitions = 0;
  double work = 0, baseline = 0;  // seconds a call, each the median over the repetitions
};

// The median and the extremes of a set of per-repetition figures.
inline RatioFigure MedianOf(std::vector<double> values) {
  RatioFigure f;
  if (values.empty()) return f;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  f.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  f.low = values.front();
  f.high = values.back();
  f.repetitions = static_cast<int>(n);
  return f;
}

// work() / baseline(), each repetition lasting about `seconds`. A repetition's ratio is that of
// the medians of its work and baseline times, so that a moment the machine took the processor
// away weighs on neither.
template <class Work, class Baseline>
RatioFigure AlternatedRatio(Work&& work, Baseline&& baseline, int repetitions = 15,
                            double seconds = 0.02) {
  using Clock = std::chrono::steady_clock;
  work();
  baseline();
  std::vector<double> ratios, works, baselines;
  for (int r = 0; r < repetitions; ++r) {
    std::vector<double> w, b;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    bool workFirst = r % 2 == 0;
    do {
      const auto t0 = Clock::now();
      workFirst ? work() : baseline();
      const auto t1 = Clock::now();
      workFirst ? baseline() : work();
      const auto t2 = Clock::now();
      const double first = std::chrono::duration<double>(t1 - t0).count();
      const double second = std::chrono::duration<double>(t2 - t1).count();
      w.push_back(workFirst ? first : second);
      b.push_back(workFirst ? second : first);
      workFirst = !workFirst;
    } while (Clock::now() < end);
    works.push_back(MedianOf(w).median);
    baselines.push_back(MedianOf(b).median);
    ratios.push_back(works.back() / baselines.back());
  }
  RatioFigure f = MedianOf(ratios);
  f.work = MedianOf(works).median;
  f.baseline = MedianOf(baselines).median;
  return f;
}

// "1.32x (15 repetitions: 1.28x to 1.36x)"
inline std::string RatioText(const RatioFigure& f, const char* unit = "x", int decimals = 2) {
  char text[160];
  std::snprintf(text, sizeof text, "%.*f%s (median of %d, spread %.*f%s to %.*f%s)", decimals,
                f.median, unit, f.repetitions, decimals, f.low, unit, decimals, f.high, unit);
  return text;
}

// Appends "<figure>: <value> (goal <goal>)" to the `make bench` summary and prints it.
inline void SummaryLine(const std::string& figure, const std::string& value,
                        const std::string& goal) {
  const std::string line = figure + ": " + value + " (goal " + goal + ")";
  std::printf("%s\n", line.c_str());
  if (const char* path = std::getenv("BENCH_SUMMARY"))
    if (std::FILE* summary = std::fopen(path, "a")) {
      std::fprintf(summary, "%s\n", line.c_str());
      std::fclose(summary);
    }
}
