#!/usr/bin/env python3
"""The evaluation budgets of two builds side by side, in interleaved rounds.

    bench/budget_pairs.py BEFORE_BUILD_DIR AFTER_BUILD_DIR [ROUNDS] [--min-time SECONDS]

Each round runs both builds' evaluation_bench once (the benchmarks of
bench/check_budgets.py), in an order drawn anew for each round, and takes
each line's CPU time per evaluation. The report gives, per line shape and
type, the medians of both builds, the median of the rounds' paired
differences (after minus before) in percent of before, and whether the
after build keeps the 5 and 50 microsecond budgets.
"""
import argparse
import os
import random
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_budgets  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("rounds", nargs="?", type=int, default=7)
    parser.add_argument("--min-time", type=float, default=0.05)
    args = parser.parse_args()
    results = {"before": [], "after": []}
    for _ in range(args.rounds):
        order = [("before", args.before), ("after", args.after)]
        random.shuffle(order)
        for name, build in order:
            results[name].append(check_budgets.collect(check_budgets.run_benchmarks(build, 1, args.min_time)))
    load = open("/proc/loadavg").read().split()[:3]
    print("evaluation_bench, %d interleaved rounds (load average after: %s)" % (args.rounds, " ".join(load)))
    print("%-10s %-5s %12s %12s %20s  %s" % ("line", "type", "before_ns", "after_ns", "paired difference", "budget"))
    failed = False
    for key in sorted(results["before"][0]):
        before = [r[key][0] for r in results["before"]]
        after = [r[key][0] for r in results["after"]]
        diff = statistics.median((a - b) / b * 100 for b, a in zip(before, after))
        budget = check_budgets.SHORT_BUDGET_NS if key[0].lower().startswith("short") else check_budgets.LONG_BUDGET_NS
        within = statistics.median(after) < budget
        failed = failed or not within
        print("%-10s %-5s %12.0f %12.0f %+19.1f%%  %s" % (key[0], key[1], statistics.median(before),
              statistics.median(after), diff, "PASS" if within else "FAIL"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
