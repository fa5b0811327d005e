// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tivak::bench {

// The figures a benchmark holds against the book's goals: one row a measure, with the book's
// figure, the yardstick's where there is one, their ratio, the goal and whether it was met. The
// rows are printed as a table at the end, and also appended to the file named by
// TIVAK_BENCH_TABLE, from which run-benchmarks.sh prints one table for all the benchmarks.
class Scorecard
{
public:
    explicit Scorecard(std::string benchmark);

    // A figure that must not exceed the limit (below: must stay under it); the yardstick's figure
    // may be shown beside it.
    void atMost(const std::string &measure, double value, double limit, const char *unit,
                std::optional<double> baseline = std::nullopt);
    void below(const std::string &measure, double value, double limit, const char *unit);
    // A figure against the yardstick's, whose ratio must not exceed the limit.
    void ratioAtMost(const std::string &measure, double value, double baseline, double limit,
                     const char *unit);
    // A figure shown for what it tells, with no goal of its own (the yardstick's may be given).
    void note(const std::string &measure, double value, const char *unit,
              std::optional<double> baseline = std::nullopt);
    // A measure that could not be taken: it counts as a missed goal.
    void notMeasured(const std::string &measure, const std::string &why);

    // Prints the table and the goals missed; the exit code for the benchmark (1 if one was).
    int finish() const;

private:
    struct Row
    {
        std::string measure, value, baseline, ratio, goal;
        std::optional<bool> met; // none when the row has no goal
    };

    void add(Row row);
    void appendToSharedTable() const;

    std::string benchmark_;
    std::vector<Row> rows_;
};

// A figure with its unit, as the tables print it ("12.3 ms").
std::string withUnit(double value, const char *unit);

} // namespace tivak::bench
