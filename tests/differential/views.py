#!/usr/bin/env python3
"""Differential test of tallyvox-cli's More views against Python's own formatting.

Writes random values of one primitive type as literals (integers in hex,
decimal or binary, some with C23 digit separators; floats as exact
hexadecimal floats, with the infinities and NaN as expressions), runs them
through `tallyvox-cli --views all --json -t TYPE` in one process, and checks
each answer's oct, char, bytes, swapped and shortest members against texts
that Python computes from the value alone:

  oct       "0" + format(pattern, 'o') (C's "%#o"), of a float's truncated integer
  char      C's character constant from 0 to 127, a negative i8 as '\\xNN',
            "U+XXXX", chr(value) and chr(value).encode('utf-8') from 128 to
            U+10FFFF without the surrogates, "no character" otherwise
  bytes     pattern.to_bytes(width / 8, 'little')
  swapped   the same bytes read as the most significant first (null in 8 bits)
  shortest  '%.*g' % (n, x) with the smallest n that reads back as x (through
            struct for f32); null in the integer types

The glyph of a character is left out for control, format, separator,
private-use and unassigned code points. Python's unicodedata may know an
older Unicode than the library the tool takes the categories from: where
Python calls a code point unassigned, the tool may show it (counted and
reported as "newer"), and it must still be chr(value).

Environment: TALLYVOX_DIFF_SEED and TALLYVOX_DIFF_LINES as in differential.py.
"""

import argparse
import json
import math
import os
import random
import struct
import subprocess
import sys
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import differential  # noqa: E402

HIDDEN_CATEGORIES = {"Cc", "Cf", "Cn", "Co", "Cs", "Zl", "Zp"}
ESCAPES = {0: "\\0", 7: "\\a", 8: "\\b", 9: "\\t", 10: "\\n", 11: "\\v", 12: "\\f", 13: "\\r", 39: "\\'", 92: "\\\\"}


def width_of(type_name):
    if type_name in differential.INT_TYPES:
        return differential.INT_TYPES[type_name][1]
    return differential.FLOAT_TYPES[type_name][1]


def with_separators(rng, digits):
    """The digit string with a "'" put between some pairs of digits."""
    out = [digits[0]]
    for d in digits[1:]:
        if rng.random() < 0.3:
            out.append("'")
        out.append(d)
    return "".join(out)


def int_literal(rng, pattern, bits, signed):
    """A literal whose value taken in the type is `pattern`."""
    form = rng.randrange(4)
    if form == 0:
        return "0x" + with_separators(rng, "%x" % pattern)
    if form == 1:
        return "0b" + with_separators(rng, format(pattern, "b"))
    value = pattern - (1 << bits) if signed and pattern >> (bits - 1) else pattern
    text = with_separators(rng, str(abs(value))) if form == 2 else str(abs(value))
    return ("-" + text) if value < 0 else text


def int_patterns(rng, bits, count):
    mask = (1 << bits) - 1
    edges = [0, 1, 0x7f, 0x80, 0xff, 0x100, 0xd7ff, 0xd800, 0xdfff, 0xe000, 0xfffd, 0xffff, 0x10000, 0x10ffff,
             0x110000, 0x1f600, 0x202e, 0x2028, 0x85, mask, mask >> 1, (mask >> 1) + 1]
    patterns = [p & mask for p in edges]
    if bits == 8:
        patterns += list(range(256))
    while len(patterns) < count:
        kind = rng.random()
        if kind < 0.25:
            p = rng.randrange(128)
        elif kind < 0.55:
            p = rng.randrange(128, 0x110000)
        elif kind < 0.6:
            p = rng.randrange(0xd700, 0xe100)
        else:
            p = rng.getrandbits(bits)
        patterns.append(p & mask)
    return patterns[:count]


def float_values(rng, bits, count):
    """(pattern, literal) pairs: exact hexadecimal floats and the special values."""
    specials = [("1e999", math.inf), ("-1e999", -math.inf), ("0.0/0.0", None), ("-(0.0/0.0)", None),
                ("0.0", 0.0), ("-0.0", -0.0)]
    values = []
    for literal, _ in specials:
        values.append(literal)
    fmt, mantissa, exponent_bits = ("<d", 52, 11) if bits == 64 else ("<f", 23, 8)
    while len(values) < count:
        kind = rng.random()
        if kind < 0.5:
            pattern = rng.getrandbits(bits)
        elif kind < 0.8:
            # Ordinary magnitudes, where Shortest reads like a number.
            pattern = (rng.getrandbits(1) << (bits - 1)) | (rng.randrange((1 << (exponent_bits - 1)) - 30,
                       (1 << (exponent_bits - 1)) + 30) << mantissa) | rng.getrandbits(mantissa)
        elif kind < 0.9:
            # Powers of two and their neighbours, where the interval that reads back is uneven.
            pattern = (rng.randrange(1, (1 << exponent_bits) - 1) << mantissa) + rng.choice([0, 1, -1])
        else:
            # Subnormals.
            pattern = rng.getrandbits(mantissa)
        pattern &= (1 << bits) - 1
        x = struct.unpack(fmt, pattern.to_bytes(bits // 8, "little"))[0]
        if math.isnan(x) or math.isinf(x):
            continue
        text = x.hex() if x >= 0 else "-" + (-x).hex()
        values.append(text)
    return values


def char_reference(value, signed8):
    """The Char texts an integer value may have: two where Python calls the code point unassigned."""
    if signed8 and value < 0:
        return ["'\\x%02x'" % (value & 0xff)]
    if value < 0 or value > 0x10FFFF or 0xD800 <= value <= 0xDFFF:
        return ["no character"]
    if value < 128:
        if value in ESCAPES:
            return ["'%s'" % ESCAPES[value]]
        if value < 0x20 or value == 0x7f:
            return ["'\\x%02x'" % value]
        return ["'%s'" % chr(value)]
    character = chr(value)
    encoded = " ".join("%02x" % b for b in character.encode("utf-8"))
    without = "U+%04X %s" % (value, encoded)
    with_glyph = "U+%04X %s %s" % (value, character, encoded)
    category = unicodedata.category(character)
    if category == "Cn":
        return [without, with_glyph]
    return [without] if category in HIDDEN_CATEGORIES else [with_glyph]


def shortest_reference(x, bits):
    if math.isnan(x):
        return "-nan" if math.copysign(1.0, x) < 0 else "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    for n in range(1, 18):
        text = "%.*g" % (n, x)
        back = float(text)
        if bits == 32:
            back = struct.unpack("<f", struct.pack("<f", back))[0]
        if back == x:
            return text
    return "%.17g" % x


def reference(type_name, pattern):
    bits = width_of(type_name)
    n = bits // 8
    data = pattern.to_bytes(n, "little")
    views = {"bytes": [" ".join("%02x" % b for b in data)],
             "swapped": [None] if bits == 8 else ["0x" + data.hex()]}
    if type_name in differential.INT_TYPES:
        signed = differential.INT_TYPES[type_name][0]
        value = pattern - (1 << bits) if signed and pattern >> (bits - 1) else pattern
        views["oct"] = ["0" + format(pattern, "o") if pattern else "0"]
        views["char"] = char_reference(value, signed and bits == 8)
        views["shortest"] = [None]
    else:
        x = struct.unpack("<d" if bits == 64 else "<f", data)[0]
        # The Hex view's integer: truncated toward zero to the float's width,
        # the most negative one for NaN, the infinities and values out of range.
        low, high = -(1 << (bits - 1)), 1 << (bits - 1)
        integer = int(x) if math.isfinite(x) and low <= x < high else low
        integer &= (1 << bits) - 1
        views["oct"] = ["0" + format(integer, "o") if integer else "0"]
        views["char"] = ["no character"]
        views["shortest"] = [shortest_reference(x, bits)]
    return views


def float_pattern(literal, bits):
    """The bit pattern that a float literal of views.py stands for, computed in Python."""
    fmt = "<d" if bits == 64 else "<f"
    if literal in ("1e999", "-1e999"):
        x = math.inf if literal[0] != "-" else -math.inf
    elif literal == "0.0/0.0":
        return (0xFFF8 << 48) if bits == 64 else 0xFFC00000  # x86's default NaN: sign set
    elif literal == "-(0.0/0.0)":
        return (0x7FF8 << 48) if bits == 64 else 0x7FC00000
    else:
        x = float.fromhex(literal)
    return int.from_bytes(struct.pack(fmt, x), "little")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="tallyvox-cli to test")
    parser.add_argument("--type", required=True, choices=sorted(differential.INT_TYPES)
                        + sorted(differential.FLOAT_TYPES))
    parser.add_argument("--lines", type=int, default=20000)
    args = parser.parse_args()

    seed, count, rerun = differential.run_seed("views-" + args.type, args.lines)
    started = time.monotonic()
    rng = random.Random(seed)
    bits = width_of(args.type)

    if args.type in differential.INT_TYPES:
        signed = differential.INT_TYPES[args.type][0]
        patterns = int_patterns(rng, bits, count)
        lines = [int_literal(rng, p, bits, signed) for p in patterns]
    else:
        lines = float_values(rng, bits, count)
        patterns = [float_pattern(line, bits) for line in lines]

    cli = subprocess.run([args.cli, "--views", "all", "--json", "-t", args.type], input="\n".join(lines) + "\n",
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    ran = time.monotonic()
    if cli.returncode != 0:
        print("tallyvox-cli ended with status %d: %s" % (cli.returncode, cli.stderr[-2000:]))
        print("rerun with %s" % rerun)
        return 1
    answers = cli.stdout.splitlines()
    if len(answers) != len(lines):
        print("%d answers for %d lines" % (len(answers), len(lines)))
        return 1

    failures = []
    newer = 0  # code points that Python's Unicode has unassigned and the tool shows
    keys = ["oct", "char", "bytes", "swapped", "shortest"]
    for line, pattern, text in zip(lines, patterns, answers):
        answer = json.loads(text)
        # The line's value as the tool read it, in its Binary text, must be
        # the one the literal was written for: else the views of another value
        # would be checked.
        binary = answer["binary"].rsplit("0b", 1)[-1]
        if int(binary, 2) != pattern:
            failures.append((line, "binary %s" % format(pattern, "0%db" % bits), answer["binary"]))
            continue
        want = reference(args.type, pattern)
        if len(want["char"]) == 2 and answer.get("char") == want["char"][1]:
            newer += 1
        for key in keys:
            if key not in answer or answer[key] not in want[key]:
                failures.append((line, "%s %s" % (key, " or ".join(json.dumps(w) for w in want[key])),
                                 json.dumps(answer.get(key, "(missing)"))))
        if list(answer)[-5:] != keys:
            failures.append((line, "keys ending in %s" % keys, text))
    finished = time.monotonic()
    print("%s: %d lines, seed %d; %d characters shown that Python's Unicode %s has unassigned (newer); "
          "run %.1f s, check %.1f s" % (args.type, len(lines), seed, newer, unicodedata.unidata_version,
                                        ran - started, finished - ran))
    if failures:
        print("%d answers disagree with Python (first ones below); rerun with %s" % (len(failures), rerun))
        for line, want, got in failures[:10]:
            print("  line:     %s\n  Python:   %s\n  tallyvox: %s" % (line, want, got))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
