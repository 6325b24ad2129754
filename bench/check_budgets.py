#!/usr/bin/env python3
"""Runs the evaluation benchmarks and checks their budgets.

    bench/check_budgets.py BUILD_DIR [--repetitions N] [--min-time SECONDS]
    bench/check_budgets.py --input RESULTS.json

Every figure is the median, over the repetitions, of the CPU time of one
evaluation (Solve plus the five texts); CPU time leaves out the time a busy
machine gives to other programs. Budgets, in every primitive type:
  - the short line in under 5 microseconds;
  - every 500-character line in under 50 microseconds;
  - the cost per character of each 500-character line at most twice the
    short line's.
Prints a table and PASS or FAIL per budget; exits with 1 when any fails.
"""
import argparse
import json
import statistics
import subprocess
import sys
from collections import defaultdict

SHORT_BUDGET_NS = 5_000
LONG_BUDGET_NS = 50_000
PER_CHAR_FACTOR = 2.0


def run_benchmarks(build_dir, repetitions, min_time):
    command = [
        f"{build_dir}/bench/evaluation_bench",
        "--benchmark_format=json",
        f"--benchmark_repetitions={repetitions}",
        f"--benchmark_min_time={min_time}",
        "--benchmark_enable_random_interleaving=true",
    ]
    print("running:", " ".join(command), file=sys.stderr, flush=True)
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def to_ns(value, unit):
    return value * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]


def collect(results):
    """{(shape, type): (median cpu ns, median real ns, characters)}"""
    cpu, real, chars = defaultdict(list), defaultdict(list), {}
    for run in results["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        shape, type_name = run["run_name"].split("/")
        key = (shape, type_name)
        cpu[key].append(to_ns(run["cpu_time"], run["time_unit"]))
        real[key].append(to_ns(run["real_time"], run["time_unit"]))
        chars[key] = int(run["chars"])
    return {key: (statistics.median(cpu[key]), statistics.median(real[key]), chars[key]) for key in cpu}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir", nargs="?")
    parser.add_argument("--input", help="JSON output of an earlier evaluation_bench run")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.2)
    args = parser.parse_args()
    if args.input:
        with open(args.input) as f:
            results = json.load(f)
    elif args.build_dir:
        results = run_benchmarks(args.build_dir, args.repetitions, args.min_time)
    else:
        parser.error("give BUILD_DIR or --input")

    figures = collect(results)
    context = results.get("context", {})
    print(f"host {context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs, "
          f"load average {context.get('load_avg', '?')}")
    print(f"{'line':<16} {'type':<5} {'chars':>5} {'cpu_ns':>9} {'real_ns':>9} {'ns/char':>8} "
          f"{'x short':>7}  budget")
    failures = 0
    for (shape, type_name), (cpu_ns, real_ns, chars) in sorted(figures.items(), key=lambda item: (item[0][1], item[0][0])):
        short_cpu, _, short_chars = figures[("Short", type_name)]
        per_char = cpu_ns / chars
        factor = per_char / (short_cpu / short_chars)
        if shape == "Short":
            ok = cpu_ns < SHORT_BUDGET_NS
            budget = f"< {SHORT_BUDGET_NS} ns"
        else:
            ok = cpu_ns < LONG_BUDGET_NS and factor <= PER_CHAR_FACTOR
            budget = f"< {LONG_BUDGET_NS} ns, <= {PER_CHAR_FACTOR:g} x short per char"
        failures += not ok
        print(f"{shape:<16} {type_name:<5} {chars:>5} {cpu_ns:>9.0f} {real_ns:>9.0f} {per_char:>8.1f} "
              f"{factor:>7.2f}  {'PASS' if ok else 'FAIL'} ({budget})")
    print(f"evaluation budgets: {'PASS' if failures == 0 else f'FAIL ({failures} lines)'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
