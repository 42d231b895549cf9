#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// Keeps the real and CPU time per iteration of every run for the summary. On a
// shared, busy machine the CPU time is the better measure of the work done.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Time {
        double real = 0, cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
            const double n = static_cast<double>(r.iterations);
            times[r.benchmark_name()] = {r.real_accumulated_time * 1e6 / n, r.cpu_accumulated_time * 1e6 / n};
        }
    }
    std::map<std::string, Time> times;
};
