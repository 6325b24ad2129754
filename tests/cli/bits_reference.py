#!/usr/bin/env python3
"""tallyvox-cli --bits against independent references.

For f32 and f64, random bit patterns (all of them, subnormals, the largest
exponents) and the edge values are written as decimal literals, evaluated by
`tallyvox-cli --bits --json`, and every anatomy member is checked:

- exact value and significand against Python's exact rationals (fractions),
  computed from the pattern with integer arithmetic and struct;
- sign, exponent, stored exponent, class and NaN payload against the fields
  taken from the pattern with Python's integer operations, and the class
  against C's fpclassify;
- the hex float against C's printf("%a"), and the ulp (exact and "%a")
  against C's nextafter/nextafterf, from a helper compiled with gcc.

For the integer types, the set-bit count and the highest and lowest set bit
are checked against Python's own bit counting.

The pattern each line gave is read from the answer's Binary text and must be
the pattern the line was written from.
"""

import argparse
import json
import os
import random
import re
import struct
import subprocess
import sys
from fractions import Fraction

FLOATS = {  # name: (width, mantissa bits, exponent bits, struct format)
    "f32": (32, 23, 8, "<f", "<I"),
    "f64": (64, 52, 11, "<d", "<Q"),
}
INTEGERS = {"i8": 8, "u8": 8, "i16": 16, "u16": 16, "i32": 32, "u32": 32, "i64": 64, "u64": 64}

EXACT_FORM = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?")


def run_cli(cli, type_name, lines):
    run = subprocess.run([cli, "--bits", "--json", "-t", type_name], input="".join(line + "\n" for line in lines),
                         capture_output=True, text=True, check=False)
    answers = [json.loads(line) for line in run.stdout.splitlines()]
    if len(answers) != len(lines):
        sys.exit(f"{type_name}: {len(lines)} lines, {len(answers)} answers; stderr: {run.stderr[:500]}")
    return answers


def pattern_of(answer):
    binary = answer["binary"]
    return int(binary[binary.index("0b") + 2:], 2)


def float_value(type_name, pattern):
    _, _, _, value_format, pattern_format = FLOATS[type_name]
    return struct.unpack(value_format, struct.pack(pattern_format, pattern))[0]


def float_patterns(type_name, count, rng):
    width, m, e, _, _ = FLOATS[type_name]
    top = (1 << e) - 1
    sign = 1 << (width - 1)

    def make(s, stored, mantissa):
        return (s << (width - 1)) | (stored << m) | mantissa

    patterns = [0, sign, 1, sign | 1, (1 << m) - 1, 1 << m, make(0, top - 1, (1 << m) - 1),
                make(1, top - 1, (1 << m) - 1), make(0, top, 0), make(1, top, 0), make(0, 1023 if e == 11 else 127, 0),
                struct.unpack(FLOATS[type_name][4], struct.pack(FLOATS[type_name][3], 0.1))[0]]
    while len(patterns) < count:
        kind = rng.randrange(4)
        s = rng.randrange(2)
        mantissa = rng.getrandbits(m)
        if kind == 0:
            stored = 0  # subnormal
        elif kind == 1:
            stored = rng.choice([1, 2, top - 2, top - 1])  # the smallest and largest binades
        else:
            stored = rng.randrange(top)  # any finite pattern
        patterns.append(make(s, stored, mantissa))
    return patterns


def literal(type_name, pattern):
    value = float_value(type_name, pattern)
    if value in (float("inf"), float("-inf")):
        return "1e999" if value > 0 else "-1e999"
    # Python's shortest text of the double; an f32 value is a double exactly,
    # so the text reads back as that double and then as the same float.
    return repr(value)


def c_reference(cc, work_dir, type_name, patterns):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bits_reference.c")
    program = os.path.join(work_dir, "bits_reference")
    subprocess.run([cc, "-std=gnu11", "-O1", "-o", program, source, "-lm"], check=True)
    run = subprocess.run([program], input="".join(f"{type_name} {p:x}\n" for p in patterns), capture_output=True,
                         text=True, check=True)
    return [line.split(" ") for line in run.stdout.splitlines()]


class Checker:
    def __init__(self):
        self.failures = 0
        self.checks = 0

    def equal(self, what, actual, expected, context):
        self.checks += 1
        if actual != expected:
            self.failures += 1
            if self.failures <= 30:
                print(f"FAIL {context}: {what} is {actual!r}, expected {expected!r}")


def check_float(checker, type_name, line, answer, reference):
    width, m, e, _, _ = FLOATS[type_name]
    pattern = pattern_of(answer)
    context = f"{type_name} {line!r} (0x{pattern:x})"
    sign = pattern >> (width - 1)
    stored = (pattern >> m) & ((1 << e) - 1)
    mantissa = pattern & ((1 << m) - 1)
    top = (1 << e) - 1
    bias = (1 << (e - 1)) - 1
    c_class, c_hex, c_ulp = reference

    checker.equal("sign", answer["sign"], "-" if sign else "+", context)
    checker.equal("stored_exponent", answer["stored_exponent"], stored, context)
    checker.equal("hex_float", answer["hex_float"], c_hex, context)
    if stored == top:
        nan = mantissa != 0
        quiet = bool(mantissa >> (m - 1))
        expected_class = ("quiet NaN" if quiet else "signalling NaN") if nan else "infinity"
        checker.equal("class", answer["class"], expected_class, context)
        checker.equal("C class", c_class, "nan" if nan else "infinite", context)
        checker.equal("payload", None if answer["payload"] is None else int(answer["payload"], 16),
                      mantissa & ~(1 << (m - 1)) if nan else None, context)
        for key in ("exponent", "significand", "ulp", "ulp_hex_float"):
            checker.equal(key, answer[key], None, context)
        checker.equal("exact", answer["exact"], ("-" if sign else "") + ("nan" if nan else "inf"), context)
        return

    expected_class = "normal" if stored else ("subnormal" if mantissa else "zero")
    checker.equal("class", answer["class"], expected_class, context)
    checker.equal("C class", c_class, expected_class, context)
    checker.equal("payload", answer["payload"], None, context)
    checker.equal("exponent", answer["exponent"], stored - bias if stored else 1 - bias, context)

    significand = Fraction((1 << m if stored else 0) + mantissa, 1 << m)
    checker.equal("significand", Fraction(answer["significand"]), significand, context)
    checker.equal("significand form", answer["significand"][:2], "1." if stored else "0.", context)

    exact = answer["exact"]
    checker.equal("exact form", bool(EXACT_FORM.fullmatch(exact)), True, context)
    checker.equal("exact sign", exact.startswith("-"), bool(sign), context)
    # Fraction(float) is the float's exact rational value.
    checker.equal("exact", Fraction(exact), Fraction(float_value(type_name, pattern)), context)
    scale = Fraction(2) ** ((stored - bias if stored else 1 - bias) - m)
    checker.equal("exact from fields", Fraction(exact), (-1 if sign else 1) * significand * (1 << m) * scale, context)

    checker.equal("ulp_hex_float", answer["ulp_hex_float"], c_ulp, context)
    checker.equal("ulp", Fraction(answer["ulp"]), Fraction(float.fromhex(c_ulp)), context)
    checker.equal("ulp form", bool(EXACT_FORM.fullmatch(answer["ulp"])), True, context)


def check_integer(checker, type_name, line, answer, pattern):
    context = f"{type_name} {line!r}"
    checker.equal("pattern", pattern_of(answer), pattern, context)
    checker.equal("set_bits", answer["set_bits"], bin(pattern).count("1"), context)
    checker.equal("highest_set_bit", answer["highest_set_bit"], pattern.bit_length() - 1 if pattern else None, context)
    checker.equal("lowest_set_bit", answer["lowest_set_bit"], (pattern & -pattern).bit_length() - 1 if pattern else None,
                  context)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--cc", default="gcc")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--count", type=int, default=3000, help="patterns per float type")
    parser.add_argument("--seed", default=os.environ.get("TALLYVOX_BITS_SEED", "20"))
    args = parser.parse_args()
    seed = random.randrange(1 << 32) if args.seed == "random" else int(args.seed)
    print(f"seed {seed}")
    rng = random.Random(seed)
    os.makedirs(args.work_dir, exist_ok=True)
    checker = Checker()

    for type_name in FLOATS:
        patterns = float_patterns(type_name, args.count, rng)
        lines = [literal(type_name, p) for p in patterns] + ["0.0/0", "-(0.0/0)"]
        answers = run_cli(args.cli, type_name, lines)
        for i, p in enumerate(patterns):
            checker.equal("pattern", pattern_of(answers[i]), p, f"{type_name} {lines[i]!r}")
        produced = [pattern_of(a) for a in answers]
        references = c_reference(args.cc, args.work_dir, type_name, produced)
        for line, answer, reference in zip(lines, answers, references):
            check_float(checker, type_name, line, answer, reference)

    for type_name, width in INTEGERS.items():
        patterns = [0, 1, (1 << width) - 1, 1 << (width - 1), (1 << (width - 1)) - 1]
        patterns += [rng.getrandbits(width) for _ in range(300)]
        patterns += [1 << rng.randrange(width) for _ in range(50)]
        lines = [f"0x{p:x}" for p in patterns]
        for line, answer, pattern in zip(lines, run_cli(args.cli, type_name, lines), patterns):
            check_integer(checker, type_name, line, answer, pattern)

    print(f"{checker.checks} checks, {checker.failures} failures")
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
