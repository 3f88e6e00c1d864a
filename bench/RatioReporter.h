/*
 * Times are gathered by benchmark name as the library hands over batches of runs, and read only in
 * Finalize, so a figure and its baseline may run in either order.
 */
#pragma once
// Prints each figure against its baseline after a run; with repetitions, the median stands for the
// figure. One reporter for every suite that reports ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Ratio {
    std::string what, figure, baseline, note;
  };
  using Seconds = std::map<std::string, double>;

  explicit RatioReporter(std::vector<Ratio> ratios, std::function<void(const Seconds&)> after = {})
      : ratios_(std::move(ratios)), after_(std::move(after)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // The name leaves out arguments, so runs of one benchmark at several sizes share an entry
      // and the latest stays.
      const std::string& name = r.run_name.function_name;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      // Repetitions of 5, 6 and 9 leave 9 here until their median, 6, replaces it; mean and
      // deviation pass neither test. The time is in the benchmark's own unit, so both sides of a
      // ratio must share one.
      if (median || (r.run_type != Run::RT_Aggregate && !medians_.count(name)))
        seconds_[name] = r.GetAdjustedRealTime();
      if (median) medians_.insert(name);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& r : ratios_) {
      auto f = seconds_.find(r.figure), b = seconds_.find(r.baseline);
      // A benchmark that was filtered out or failed has no entry, so its ratio is left out.
      if (f == seconds_.end() || b == seconds_.end() || b->second <= 0) continue;
      std::printf("ratio %-16s %s / %s = %.2f%s\n", r.what.c_str(), r.figure.c_str(), r.baseline.c_str(),
                  f->second / b->second, r.note.c_str());
    }
    if (after_) after_(seconds_);
  }

 private:
  std::vector<Ratio> ratios_;
  std::function<void(const Seconds&)> after_;
  Seconds seconds_;
  std::set<std::string> medians_;
};
