#!/usr/bin/env python3
"""Lines per second of tallyvox-cli, beside the engine alone and beside bc.

    bench/cli_throughput.py BUILD_DIR [--repetitions N] [--short-lines N]
                                      [--long-lines N] [--baseline CLI]
                                      [--strace] [--keep DIR]

Writes two sets of lines and times, in one run, with the repetitions
interleaved:
  - `tallyvox-cli < FILE > /dev/null`, plain and with --json;
  - the engine alone on the same lines (BUILD_DIR/bench/line_throughput:
    the lines read into memory first, then Solve and the five texts of each);
  - `bc -q < FILE > /dev/null` on the lines that bc can read, written the
    way bc reads them (shifts as powers of two, hexadecimal and binary
    literals in decimal); bc has no bitwise operators, so lines with them are
    left out of its set. tallyvox-cli --json is timed on that set too, so that
the two are compared on the same lines.
Short lines: a million lines of three shapes in turn, `(((N<<2)*0x3F+0b101)%5)<2`
(the worked example's shape), `(N<<3)^0xHHHH` and `N*7-(N>>1)+0xFF`.
Long lines: ten thousand lines of 490 to 500 characters, sums of products,
remainders, quotients, shifts and hexadecimal literals, nested up to three
levels of parentheses.

Each figure is the median of the repetitions (the fastest run's CPU time
beside it). Per line: CPU time (user plus
system time of the process, or of the timed loop for the engine), which
leaves out the time a busy machine gives to other programs, and lines per
second of real time. Budget, on the short lines: the JSON output costs at most
1.5 times the engine's own CPU time per line, and less than bc's on the lines
bc reads. Prints a
table and PASS or FAIL per budget; exits with 1 when a budget fails.

--baseline CLI also times another tallyvox-cli binary (for example one built
from an earlier commit) on the same lines, plain and with --json.

--strace also runs `strace -c` on `tallyvox-cli --json` over the first
100,000 short lines and prints its count of read, write and poll calls.

Needs python3 and bc (apt-get install python3 bc), strace for --strace;
BUILD_DIR is a build with the benchmarks (cmake -S . -B BUILD_DIR -G Ninja).
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

JSON_PER_ENGINE_BUDGET = 1.5


def short_lines(count, rng):
    """(tallyvox line, bc line or None) pairs of the three short shapes."""
    for i in range(count):
        n = i % 100000
        shape = i % 3
        if shape == 0:
            yield f"((({n}<<2)*0x3F+0b101)%5)<2", f"((({n}*2^2)*63+5)%5)<2"
        elif shape == 1:
            yield f"({n}<<3)^0x{rng.randrange(1 << 16):04X}", None
        else:
            # n is not negative, so n>>1 is bc's integer quotient n/2.
            yield f"{n}*7-({n}>>1)+0xFF", f"{n}*7-({n}/2^1)+255"


def long_term(rng, depth):
    """One term of a long line as (tallyvox text, bc text), values kept small."""
    a, b, m = rng.randrange(1, 1000), rng.randrange(1, 1000), rng.randrange(2, 1000)
    k = rng.randrange(1, 9)
    choice = rng.randrange(6 if depth < 3 else 5)
    if choice == 0:
        return f"({a}*{b}%{m})", f"({a}*{b}%{m})"
    if choice == 1:
        return f"(({a}<<{k})%{m})", f"(({a}*2^{k})%{m})"
    if choice == 2:
        h = rng.randrange(1 << 12)
        return f"0x{h:X}", str(h)
    if choice == 3:
        return f"({a}+{b})/{m}", f"({a}+{b})/{m}"
    if choice == 4:
        return f"({a}-{b})", f"({a}-{b})"
    inner = [long_term(rng, depth + 1) for _ in range(rng.randrange(2, 4))]
    return "(" + "+".join(t for t, _ in inner) + ")", "(" + "+".join(b for _, b in inner) + ")"


def long_lines(count, rng, length=500):
    for _ in range(count):
        while True:
            text, bc = long_term(rng, 0)
            while True:
                op = rng.choice("+-")
                term, bc_term = long_term(rng, 0)
                if len(text) + 1 + len(term) > length:
                    break
                text += op + term
                bc += op + bc_term
            if len(text) >= length - 10:
                break
        yield text, bc


def write_lines(path, lines):
    with open(path, "w") as file:
        file.writelines(line + "\n" for line in lines)


def run_timed(command, stdin_path, env=None):
    """(CPU seconds of the process, real seconds)."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=stdin, stdout=devnull, stderr=devnull, env=env)
        _, status, usage = os.wait4(process.pid, 0)
        real = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(f"{' '.join(command)} ended with status {code}")
    return usage.ru_utime + usage.ru_stime, real


def run_engine(program, path):
    output = subprocess.run([program, path], check=True, capture_output=True, text=True).stdout
    values = dict(item.split("=") for item in output.split())
    return float(values["cpu_s"]), float(values["wall_s"])


def strace_counts(cli, path, lines):
    if not shutil.which("strace"):
        print("strace is not installed (apt-get install strace); no system call counts", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as scratch:
        head = os.path.join(scratch, "lines")
        with open(path) as source, open(head, "w") as target:
            for _, line in zip(range(lines), source):
                target.write(line)
        summary = os.path.join(scratch, "summary")
        with open(head, "rb") as stdin, open(os.devnull, "wb") as devnull:
            subprocess.run(["strace", "-c", "-o", summary, cli, "--json"], stdin=stdin, stdout=devnull)
        print(f"\nstrace -c of `tallyvox-cli --json < FILE > /dev/null`, {lines:,} lines:")
        with open(summary) as text:
            for row in text:
                fields = row.split()
                if fields and fields[-1] in ("syscall", "read", "write", "poll", "total"):
                    print("   ", row.rstrip())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--short-lines", type=int, default=1_000_000)
    parser.add_argument("--long-lines", type=int, default=10_000)
    parser.add_argument("--baseline", help="another tallyvox-cli to time beside this one")
    parser.add_argument("--strace", action="store_true")
    parser.add_argument("--keep", help="write the line files into this directory and keep them")
    args = parser.parse_args()

    cli = os.path.join(args.build_dir, "cli", "tallyvox-cli")
    engine = os.path.join(args.build_dir, "bench", "line_throughput")
    for program in (cli, engine):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build {args.build_dir} first")
    if not shutil.which("bc"):
        sys.exit("bc is not installed (apt-get install bc)")

    scratch = args.keep or tempfile.mkdtemp(prefix="tallyvox-throughput-")
    os.makedirs(scratch, exist_ok=True)
    rng = random.Random(13)
    sets = {}
    for name, lines in (("short", list(short_lines(args.short_lines, rng))),
                        ("long", list(long_lines(args.long_lines, rng)))):
        path = os.path.join(scratch, f"{name}.txt")
        bc_path = os.path.join(scratch, f"{name}.bc")
        write_lines(path, (text for text, _ in lines))
        bc_lines = [bc for _, bc in lines if bc is not None]
        write_lines(bc_path, bc_lines)
        # The same lines as tallyvox-cli reads them, for the comparison with bc.
        write_lines(os.path.join(scratch, f"{name}-bc.txt"), (text for text, bc in lines if bc is not None))
        chars = sum(len(text) for text, _ in lines) / len(lines)
        sets[name] = (path, len(lines), bc_path, len(bc_lines), chars)

    bc_env = dict(os.environ, BC_LINE_LENGTH="0")
    runs = []
    for name, (path, count, bc_path, bc_count, _) in sets.items():
        runs += [
            (name, "engine alone", count, lambda p=path: run_engine(engine, p)),
            (name, "tallyvox-cli", count, lambda p=path: run_timed([cli], p)),
            (name, "tallyvox-cli --json", count, lambda p=path: run_timed([cli, "--json"], p)),
            (name, "bc", bc_count, lambda p=bc_path: run_timed(["bc", "-q"], p, bc_env)),
            (name, "tallyvox-cli --json, bc's lines", bc_count,
             lambda p=os.path.join(scratch, f"{name}-bc.txt"): run_timed([cli, "--json"], p)),
        ]
        if args.baseline:
            runs += [
                (name, "baseline", count, lambda p=path: run_timed([args.baseline], p)),
                (name, "baseline --json", count, lambda p=path: run_timed([args.baseline, "--json"], p)),
            ]
    print(f"load average before: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}",
          file=sys.stderr)
    times = {(name, program): [] for name, program, _, _ in runs}
    for repetition in range(args.repetitions):
        order = runs[:]
        random.Random(repetition).shuffle(order)
        for name, program, _, run in order:
            times[(name, program)].append(run())
        print(f"repetition {repetition + 1} of {args.repetitions} done", file=sys.stderr, flush=True)
    load = os.getloadavg()

    medians = {}
    for name, program, count, _ in runs:
        cpu = statistics.median(t[0] for t in times[(name, program)]) / count
        fastest = min(t[0] for t in times[(name, program)]) / count
        real = statistics.median(t[1] for t in times[(name, program)]) / count
        medians[(name, program)] = (cpu, real, count, fastest)

    print(f"load average after: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}; "
          f"median of {args.repetitions} repetitions\n")
    print("| lines | program | lines run | CPU µs per line | fastest run | lines per CPU second "
          "| lines per second (real) | CPU time / engine |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    for name, (path, count, bc_path, bc_count, chars) in sets.items():
        label = f"{name} ({chars:.0f} chars)"
        engine_cpu = medians[(name, "engine alone")][0]
        for program in ("engine alone", "tallyvox-cli", "tallyvox-cli --json", "tallyvox-cli --json, bc's lines",
                        "bc", "baseline", "baseline --json"):
            if (name, program) not in medians:
                continue
            cpu, real, lines, fastest = medians[(name, program)]
            print(f"| {label} | {program} | {lines:,} | {cpu * 1e6:.2f} | {fastest * 1e6:.2f} | {1 / cpu:,.0f} "
                  f"| {1 / real:,.0f} | {cpu / engine_cpu:.2f} |")

    json_cpu = medians[("short", "tallyvox-cli --json")][0]
    engine_cpu = medians[("short", "engine alone")][0]
    bc_cpu = medians[("short", "bc")][0]
    json_bc_lines_cpu = medians[("short", "tallyvox-cli --json, bc's lines")][0]
    checks = [
        (f"short lines: JSON at most {JSON_PER_ENGINE_BUDGET}x the engine's time per line",
         json_cpu / engine_cpu, json_cpu <= JSON_PER_ENGINE_BUDGET * engine_cpu),
        ("short lines: JSON less than bc's time per line, both on the lines bc reads",
         json_bc_lines_cpu / bc_cpu, json_bc_lines_cpu < bc_cpu),
    ]
    print()
    for text, ratio, good in checks:
        print(f"{'PASS' if good else 'FAIL'}  {text}: {ratio:.2f}x")

    if args.strace:
        strace_counts(cli, sets["short"][0], min(100_000, sets["short"][1]))
    if not args.keep:
        shutil.rmtree(scratch)
    return 0 if all(good for _, _, good in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
