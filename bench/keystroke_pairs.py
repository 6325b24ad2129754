#!/usr/bin/env python3
"""Keystroke time of two builds side by side, in interleaved rounds.

    bench/keystroke_pairs.py BEFORE_KEYSTROKE_BENCH AFTER_KEYSTROKE_BENCH [ROUNDS] [-- BENCH OPTIONS]

Each round runs both programs' keystroke_bench once, in an order drawn anew
for each round, on the same private Xvfb display, and takes each line shape's
median. The report gives, per shape, the medians of both builds and the
median of the rounds' paired differences (after minus before) in percent of
before: the figure that a load changing during the run affects least.
"""
import random
import statistics
import subprocess
import sys


def run(bench, display, options):
    out = subprocess.run([bench] + options, env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
                         capture_output=True, text=True, check=True).stdout
    medians = {}
    for row in out.splitlines():
        cells = row.split()
        if len(cells) >= 5 and cells[0] in ("i8", "i16", "i32", "i64", "u8", "u16", "u32", "u64", "f32", "f64") \
                and cells[2].isdigit():
            medians[(cells[0], cells[1])] = float(cells[4])
    if not medians:
        sys.exit("no figures from " + bench + ":\n" + out)
    return medians


def main():
    args = sys.argv[1:]
    options = []
    if "--" in args:
        options = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    before, after = args[0], args[1]
    rounds = int(args[2]) if len(args) > 2 else 11
    options = options or ["--iterations", "300"]
    display = ":%d" % random.randint(120, 180)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        subprocess.run(["sleep", "1"])
        results = {"before": [], "after": []}
        for _ in range(rounds):
            order = [("before", before), ("after", after)]
            random.shuffle(order)
            for name, bench in order:
                results[name].append(run(bench, display, options))
    finally:
        xvfb.terminate()
    load = open("/proc/loadavg").read().split()[:3]
    print("keystroke_bench %s, %d interleaved rounds (load average after: %s)" % (" ".join(options), rounds, " ".join(load)))
    print("%-5s %-10s %12s %12s %22s" % ("type", "line", "before_us", "after_us", "paired difference"))
    worst = None
    for shape in results["before"][0]:
        b = [r[shape] for r in results["before"]]
        a = [r[shape] for r in results["after"]]
        diff = statistics.median((y - x) / x * 100 for x, y in zip(b, a))
        worst = diff if worst is None else max(worst, diff)
        print("%-5s %-10s %12.1f %12.1f %+21.1f%%" % (shape[0], shape[1], statistics.median(b), statistics.median(a), diff))
    print("largest median paired difference: %+.1f%% (within 2%%: %s)" % (worst, "yes" if worst <= 2 else "no"))


if __name__ == "__main__":
    main()
