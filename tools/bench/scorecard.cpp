// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scorecard.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tivak::bench {

namespace {

std::string formatted(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string ratioText(double value, std::optional<double> baseline)
{
    return baseline && *baseline > 0.0 ? formatted("%.2fx", value / *baseline) : "";
}

std::string metText(const std::optional<bool> &met)
{
    return !met ? "-" : *met ? "met" : "MISSED";
}

} // namespace

std::string withUnit(double value, const char *unit)
{
    const bool whole = value == double(long(value));
    const bool small = value < 10.0 && value > -10.0;
    const std::string number = formatted(whole ? "%.0f" : small ? "%.2f" : "%.1f", value);
    return *unit ? number + " " + unit : number;
}

Scorecard::Scorecard(std::string benchmark) : benchmark_(std::move(benchmark)) {}

void Scorecard::atMost(const std::string &measure, double value, double limit, const char *unit,
                       std::optional<double> baseline)
{
    add({measure, withUnit(value, unit), baseline ? withUnit(*baseline, unit) : "",
         ratioText(value, baseline), "<= " + withUnit(limit, unit), value <= limit});
}

void Scorecard::below(const std::string &measure, double value, double limit, const char *unit)
{
    add({measure, withUnit(value, unit), "", "", "< " + withUnit(limit, unit), value < limit});
}

void Scorecard::ratioAtMost(const std::string &measure, double value, double baseline, double limit,
                            const char *unit)
{
    const double ratio = baseline > 0.0 ? value / baseline : 0.0;
    add({measure, withUnit(value, unit), withUnit(baseline, unit), formatted("%.2fx", ratio),
         formatted("<= %.2gx", limit), baseline > 0.0 && ratio <= limit});
}

void Scorecard::note(const std::string &measure, double value, const char *unit,
                     std::optional<double> baseline)
{
    add({measure,
         withUnit(value, unit),
         baseline ? withUnit(*baseline, unit) : "",
         ratioText(value, baseline),
         "",
         {}});
}

void Scorecard::notMeasured(const std::string &measure, const std::string &why)
{
    add({measure, "not measured (" + why + ")", "", "", "", false});
}

void Scorecard::add(Row row)
{
    rows_.push_back(std::move(row));
}

int Scorecard::finish() const
{
    std::printf("\n%-58s %-12s %-12s %-7s %-12s %s\n", "measure", "tivak", "baseline", "ratio",
                "goal", "met");
    for (const Row &row : rows_) {
        std::printf("%-58s %-12s %-12s %-7s %-12s %s\n", row.measure.c_str(), row.value.c_str(),
                    row.baseline.c_str(), row.ratio.c_str(), row.goal.c_str(),
                    metText(row.met).c_str());
    }
    bool missed = false;
    for (const Row &row : rows_) {
        if (row.met == false) {
            std::fprintf(stderr, "%s: goal missed: %s is %s (goal %s)\n", benchmark_.c_str(),
                         row.measure.c_str(), row.value.c_str(), row.goal.c_str());
            missed = true;
        }
    }
    std::fflush(stdout);
    appendToSharedTable();
    return missed ? 1 : 0;
}

// One line a row, the fields separated by tabs, which no figure or measure contains.
void Scorecard::appendToSharedTable() const
{
    const char *path = std::getenv("TIVAK_BENCH_TABLE");
    if (!path || !*path)
        return;
    std::ofstream table(path, std::ios::app);
    for (const Row &row : rows_) {
        table << row.measure << '\t' << row.value << '\t' << row.baseline << '\t' << row.ratio
              << '\t' << row.goal << '\t' << metText(row.met) << '\n';
    }
}

} // namespace tivak::bench
