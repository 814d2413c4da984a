// The full text-to-double path of the engine (InfixToPostFix, then eval_postfix) against a floor
// that only splits the same text at spaces and runs std::from_chars over every token.
// BM_Floor_* and BM_Engine_* report "per_token", the time per token of the input text;
// BM_Ratio_* time both alternately on the same text and report floor_ns, engine_ns and their ratio.
// After the runs, a table puts the BM_Ratio_* results side by side: the ratio of every text and size
// against its target (3 for the flat texts, 4 for the nested ones; none below 1,000 tokens), and for
// the nested texts how the time per token at each depth compares with that at 1,000 levels (flat in
// depth: within 1.25).
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVESKARO_BENCH=ON
//   cmake --build build-bench --target engine_bench && build-bench/bench/engine_bench
// Only the side-by-side runs and their table, each the median of three:
//   build-bench/bench/engine_bench --benchmark_filter=Ratio --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "infixtopost.h"

namespace {

// A flat expression of about `tokens` tokens: operands of mixed shapes joined by the binary
// operators, with a parenthesised pair every fourth step. Its value stays finite.
std::string flat_expression(std::size_t tokens) {
    static constexpr std::string_view kOperands[] = {"12.5", "3", "0.25", "1_000", "7", "42.125", "8", "6"};
    static constexpr std::string_view kOperators[] = {"+", "*", "-", "/", "+", "%", "-", "^"};
    std::string text(kOperands[0]);
    std::size_t count = 1;
    for (std::size_t i = 1; count + 2 <= tokens; ++i) {
        const std::string_view op = kOperators[i % std::size(kOperators)];
        const std::string_view a = op == "^" ? "2" : kOperands[i % std::size(kOperands)];
        text.append(" ").append(op);
        if (i % 4 == 0 && count + 6 <= tokens && op != "^") {
            text.append(" ( ")
                .append(a)
                .append(" + ")
                .append(kOperands[(i + 3) % std::size(kOperands)])
                .append(" )");
            count += 6;
        } else {
            text.append(" ").append(a);
            count += 2;
        }
    }
    return text;
}

// Numbers as people type them: integers of one to four digits, decimals with two or three places,
// and now and then a leading zero or an exponent ("12.75", "0.125", "3.5e-4"). A fixed
// linear congruential sequence picks them, so every run measures the same text.
class TypedNumbers {
  public:
    std::string next() {
        const unsigned shape = draw(10);
        if (shape < 4) return digits(1 + draw(4));  // "7", "42", "815", "2024"
        if (shape < 8) return digits(1 + draw(3)) + "." + digits(2 + draw(2), true);  // "12.75"
        if (shape < 9) return "0." + digits(3, true);                                 // "0.125"
        return digits(1) + "." + digits(1, true) + "e-" + digits(1);                  // "3.5e-4"
    }

  private:
    unsigned draw(unsigned n) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<unsigned>(state_ >> 33) % n;
    }
    // `count` digits; the first is not zero unless `any_first`, so no number is zero.
    std::string digits(unsigned count, bool any_first = false) {
        std::string text;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned d = (i == 0 && !any_first) ? 1 + draw(9) : draw(10);
            text.push_back(static_cast<char>('0' + d));
        }
        if (any_first && text.find_first_not_of('0') == std::string::npos) text.back() = '5';
        return text;
    }
    unsigned long long state_ = 20240501;
};

// A flat expression of about `tokens` tokens over typed numbers, with the four arithmetic operators
// and the remainder, and a parenthesised pair every fifth step. No step can fail.
std::string typed_expression(std::size_t tokens) {
    static constexpr std::string_view kOperators[] = {"+", "*", "-", "/", "+", "%", "-", "*"};
    TypedNumbers numbers;
    std::string text = numbers.next();
    std::size_t count = 1;
    for (std::size_t i = 1; count + 2 <= tokens; ++i) {
        text.append(" ").append(kOperators[i % std::size(kOperators)]);
        if (i % 5 == 0 && count + 6 <= tokens) {
            text.append(" ( ").append(numbers.next()).append(" + ").append(numbers.next()).append(" )");
            count += 6;
        } else {
            text.append(" ").append(numbers.next());
            count += 2;
        }
    }
    return text;
}

// "1.5 + ( 1.5 + ( ... ( 1.5 ) ... ) )": `depth` parentheses open at once.
std::string nested_expression(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text.append("1.5 + ( ");
    text.append("1.5");
    for (std::size_t i = 0; i < depth; ++i) text.append(" )");
    return text;
}

std::size_t count_tokens(std::string_view text) {
    std::size_t count = 0;
    bool in_token = false;
    for (const char c : text) {
        const bool space = c == ' ';
        if (!space && !in_token) ++count;
        in_token = !space;
    }
    return count;
}

void report(benchmark::State& state, std::size_t tokens) {
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["per_token"] =
        benchmark::Counter(static_cast<double>(tokens),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double engine_pass(const std::string& text) {
    return infixtopost::eval_postfix(infixtopost::InfixToPostFix(text));
}

// The floor: split at spaces and convert every token with from_chars (non-numbers fail fast).
double floor_pass(const std::string& text) {
    double sum = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        while (p != end && *p == ' ') ++p;
        const char* start = p;
        while (p != end && *p != ' ') ++p;
        if (start == p) break;
        double value = 0;
        std::from_chars(start, p, value);
        sum += value;
    }
    return sum;
}

void run_engine(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(engine_pass(text));
    report(state, count_tokens(text));
}

void run_floor(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(floor_pass(text));
    report(state, count_tokens(text));
}

// One timed run of floor and engine on a text: the times per token.
struct RatioRun {
    std::int64_t iterations;
    double floor_ns;
    double engine_ns;
};

// Every BM_Ratio_* run, by text name and size. The library also calls a benchmark to find how many
// iterations to time; only the runs with the most iterations are the measured ones.
std::map<std::pair<std::string, std::size_t>, std::vector<RatioRun>> ratio_runs;

// Floor and engine timed alternately on the same text, so that a busy machine slows both alike;
// reports both per-token times and their ratio.
RatioRun run_ratio(benchmark::State& state, const std::string& text) {
    using Clock = std::chrono::steady_clock;
    const std::size_t tokens = count_tokens(text);
    const std::size_t repeats =
        std::max<std::size_t>(1, 20000 / tokens);  // timed blocks of some microseconds
    Clock::duration floor_time{};
    Clock::duration engine_time{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (std::size_t i = 0; i < repeats; ++i) benchmark::DoNotOptimize(floor_pass(text));
        const auto t1 = Clock::now();
        for (std::size_t i = 0; i < repeats; ++i) benchmark::DoNotOptimize(engine_pass(text));
        const auto t2 = Clock::now();
        floor_time += t1 - t0;
        engine_time += t2 - t1;
    }
    const double per =
        1.0 / (static_cast<double>(state.iterations()) * static_cast<double>(repeats * tokens));
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["floor_ns"] = std::chrono::duration<double, std::nano>(floor_time).count() * per;
    state.counters["engine_ns"] = std::chrono::duration<double, std::nano>(engine_time).count() * per;
    state.counters["ratio"] = std::chrono::duration<double>(engine_time).count() /
                              std::chrono::duration<double>(floor_time).count();
    return {static_cast<std::int64_t>(state.iterations()), state.counters["floor_ns"].value,
            state.counters["engine_ns"].value};
}

// The median of the measured runs of one text and size (the lower middle one of an even count).
RatioRun median_run(std::vector<RatioRun> runs) {
    std::int64_t most = 0;
    for (const RatioRun& run : runs) most = std::max(most, run.iterations);
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [most](const RatioRun& run) { return run.iterations != most; }),
               runs.end());
    std::sort(runs.begin(), runs.end(), [](const RatioRun& a, const RatioRun& b) {
        return a.engine_ns / a.floor_ns < b.engine_ns / b.floor_ns;
    });
    return runs[(runs.size() - 1) / 2];
}

// The table of the BM_Ratio_* runs: each text and size with floor and engine per token, their ratio
// and its target; for the nested texts, time per token against that at the smallest depth run.
void print_ratio_table() {
    if (ratio_runs.empty()) return;
    constexpr double kFlatTarget = 3;
    constexpr double kNestedTarget = 4;
    constexpr double kFlatInDepth = 1.25;  // per-token time at any depth over that at the smallest
    // Below this many tokens the fixed cost of a call outweighs the reading: shown, not judged.
    constexpr std::size_t kSmallestJudged = 1000;
    std::printf("\nEngine against the floor, time per token (BM_Ratio_*, median run)\n");
    std::printf("%-8s %9s %10s %10s %7s  %-12s %s\n", "text", "size", "floor ns", "engine ns", "ratio",
                "target", "per token over the smallest depth: engine, floor, ratio");
    std::map<std::string, RatioRun> shallowest;  // the nested text's smallest depth, met first
    for (const auto& [key, runs] : ratio_runs) {
        const auto& [name, size] = key;
        const RatioRun run = median_run(runs);
        const double ratio = run.engine_ns / run.floor_ns;
        const bool nested = name == "Nested";
        const double target = nested ? kNestedTarget : kFlatTarget;
        if (size < kSmallestJudged) {
            std::printf("%-8s %9zu %10.2f %10.2f %7.2f  %-12s", name.c_str(), size, run.floor_ns,
                        run.engine_ns, ratio, "none");
        } else {
            std::printf("%-8s %9zu %10.2f %10.2f %7.2f  <= %.0f %-7s", name.c_str(), size, run.floor_ns,
                        run.engine_ns, ratio, target, ratio <= target ? "met" : "MISSED");
        }
        if (nested) {
            const RatioRun& first = shallowest.emplace(name, run).first->second;
            const double engine_growth = run.engine_ns / first.engine_ns;
            const double ratio_growth = ratio / (first.engine_ns / first.floor_ns);
            std::printf(" x%.2f  x%.2f  x%.2f  %s", engine_growth, run.floor_ns / first.floor_ns,
                        ratio_growth, engine_growth <= kFlatInDepth ? "flat" : "GROWS");
        }
        std::printf("\n");
    }
}

}  // namespace

// Every text at its sizes, three ways: BM_Floor_*, BM_Engine_* and BM_Ratio_* ("BM_Ratio_Typed/1000").
int main(int argc, char** argv) {
    struct Text {
        const char* name;
        std::string (*build)(std::size_t tokens);  // nested_expression takes a depth instead
        std::vector<std::size_t> sizes;
    };
    const Text texts[] = {
        {"Flat", flat_expression, {10, 1000, 10000, 100000, 1000000}},
        {"Typed", typed_expression, {10, 1000, 10000, 100000, 1000000}},
        // Depth in parentheses, 1,000 to 1,000,000 open at once (four tokens per level): a ratio
        // that stays level along the series means time linear in depth.
        {"Nested", nested_expression, {1000, 10000, 100000, 1000000}},
    };
    using Run = void (*)(benchmark::State&, const std::string&);
    const std::pair<const char*, Run> ways[] = {{"Floor", run_floor}, {"Engine", run_engine}};
    for (const Text& text : texts) {
        for (const auto& [way, run] : ways) {
            for (const std::size_t size : text.sizes) {
                const std::string name =
                    std::string("BM_") + way + "_" + text.name + "/" + std::to_string(size);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [build = text.build, run = run, size](benchmark::State& state) {
                                                 run(state, build(size));
                                             });
            }
        }
        for (const std::size_t size : text.sizes) {
            const std::string name = std::string("BM_Ratio_") + text.name + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(name.c_str(), [text_name = std::string(text.name),
                                                        build = text.build, size](benchmark::State& state) {
                ratio_runs[{text_name, size}].push_back(run_ratio(state, build(size)));
            });
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    print_ratio_table();
    benchmark::Shutdown();
    return 0;
}
