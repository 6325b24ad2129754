#!/usr/bin/env python3
"""Before/after check of a language change: two tallyvox-cli builds, one line set.

Runs the same equation lines through an earlier tallyvox-cli (--before, e.g.
one built from `main`) and the changed one (--after), with --json, in every
primitive type, and compares the answers:

  - a line that the earlier build evaluates must give byte-identical output;
  - a line that it refuses may now evaluate, or fail with a remainder that is
    no longer than before (parsing stops at the same place or later), or fail
    in the same way, with or without the reason of the refusal added; a
    refused line with a "'" between two digits (C23's digit separator) may
    fail otherwise: a literal with separators is one token, refused whole
    where it is too large or has an exponent mark without digits.

The lines: every string literal of the test and benchmark sources and the
fuzzer's seed files (most are equations of the tables), a large random set of
the earlier language written by the differential test's generator (without
the forms added since), the lines of the notes' test (notes.py: its fixed
lines and random ones, full of what C leaves undefined, wrapped values and
literals with a leading zero), every prefix of a part of those (each edit of
a line is evaluated), and random byte mutations of them.

Lines holding a line break are passed as arguments, the others on standard
input, as the tool reads them.

An earlier tool can be built from any commit without touching a checkout:

    git archive COMMIT | tar -x -C build-base/src
    cmake -S build-base/src -B build-base/build -G Ninja -DTALLYVOX_WINDOW=OFF \
        -DTALLYVOX_TESTS=OFF -DTALLYVOX_BENCH=OFF -DTALLYVOX_FUZZ=OFF -DTALLYVOX_PACKAGE=OFF
    cmake --build build-base/build --target tallyvox-cli
    tests/differential/before_after.py --before build-base/build/cli/tallyvox-cli \
        --after build/cli/tallyvox-cli
"""

import argparse
import glob
import json
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import differential  # noqa: E402
import notes  # noqa: E402

TYPES = sorted(differential.INT_TYPES) + sorted(differential.FLOAT_TYPES)
SOURCE_GLOBS = ["tests/engine/*.cpp", "tests/engine/*.h", "tests/cli/*.cpp", "tests/limits/*.cpp",
                "tests/gui/*.cpp", "tests/soak/*.cpp", "tests/cases/*.cases", "bench/*.h", "bench/*.cpp", "fuzz/*.cpp"]
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# A "'" between two digits: a line that the earlier language refused there may
# now read further, or refuse the whole literal.
DIGIT_SEPARATOR = re.compile(r"[0-9A-Fa-f]'[0-9A-Fa-f]")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "v": "\v", "f": "\f", "a": "\a", "b": "\b", "\\": "\\", '"': '"',
           "'": "'", "?": "?", "0": "\0"}
MUTATION_BYTES = "0123456789xXbBoOuUlLfF'\\?:;!~-+*/%<>=&|^() .epP"


def unescape(text):
    out, i = [], 0
    while i < len(text):
        ch = text[i]
        if ch == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            if nxt == "x":
                m = re.match(r"[0-9a-fA-F]+", text[i + 2:])
                if m:
                    out.append(chr(int(m.group(0), 16) & 0xFF))
                    i += 2 + len(m.group(0))
                    continue
            out.append(ESCAPES.get(nxt, nxt))
            i += 2
            continue
        out.append(ch)
        i += 1
    return "".join(out)


def table_lines(root):
    lines = set()
    for pattern in SOURCE_GLOBS:
        for path in glob.glob(os.path.join(root, pattern)):
            # Byte for byte, as the tool is given the lines (UTF-8 stays UTF-8).
            with open(path, "rb") as f:
                for m in STRING.finditer(f.read().decode("latin-1")):
                    line = unescape(m.group(1))
                    if "\0" not in line and len(line) <= differential.MAX_LINE:
                        lines.add(line)
    for path in glob.glob(os.path.join(root, "fuzz/seeds/*")):
        with open(path, "rb") as f:
            text = f.read().decode("latin-1")
        for line in [text] + text.split("\n"):
            if "\0" not in line and len(line) <= differential.MAX_LINE:
                lines.add(line)
    return lines


def generated_lines(type_name, count, seed):
    rng = random.Random(seed)
    generator = differential.Generator(rng, type_name, new_forms=False)
    lines = [generator.line()[0] for _ in range(count)]
    # The lines of the notes' test, where the notes are many.
    note_lines = notes.Generator(rng, type_name)
    lines += (notes.FLOAT_FIXED if type_name in differential.FLOAT_TYPES else notes.INT_FIXED)
    lines += [note_lines.line() for _ in range(count // 2)]
    extra = []
    for line in lines[: count // 10]:
        extra.extend(line[:i] for i in range(len(line)))
    for line in lines[: count // 2]:
        chars = list(line)
        for _ in range(rng.randint(1, 3)):
            where = rng.randrange(len(chars) + 1)
            what = rng.random()
            if what < 0.4 and chars:
                del chars[min(where, len(chars) - 1)]
            elif what < 0.8:
                chars.insert(where, rng.choice(MUTATION_BYTES))
            elif chars:
                chars[min(where, len(chars) - 1)] = rng.choice(MUTATION_BYTES)
        extra.append("".join(chars))
    return lines + extra


def with_reason(old, new):
    """Whether `new` is the refusal `old` with the reason of a syntax error
    added after its remainder (its text, its code and the name concerned)."""
    reason = ("reason", "reasonCode", "name")
    return (old.get("error") == "syntax" and list(new) == list(old) + list(reason)
            and all(new[key] == old[key] for key in old) and all(isinstance(new[key], str) for key in reason))


def run(cli, type_name, lines):
    """The --json answer to each line, in order."""
    answers = {}
    plain = [line for line in lines if "\n" not in line and "\r" not in line]
    result = subprocess.run([cli, "--json", "-t", type_name], input="\n".join(plain) + "\n",
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="surrogateescape",
                            encoding="latin-1")
    outputs = result.stdout.splitlines()
    if len(outputs) != len(plain):
        raise RuntimeError("%s: %d answers to %d lines" % (cli, len(outputs), len(plain)))
    answers.update(zip(plain, outputs))
    broken = [line for line in lines if line not in answers]
    for i in range(0, len(broken), 100):
        batch = broken[i:i + 100]
        result = subprocess.run([cli, "--json", "-t", type_name, "--"] + batch, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, encoding="latin-1")
        outputs = result.stdout.splitlines()
        if len(outputs) != len(batch):
            raise RuntimeError("%s: %d answers to %d arguments" % (cli, len(outputs), len(batch)))
        answers.update(zip(batch, outputs))
    return [answers[line] for line in lines]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", required=True, help="tallyvox-cli of the earlier language")
    parser.add_argument("--after", required=True, help="tallyvox-cli of the changed language")
    parser.add_argument("--lines", type=int, default=20000, help="generated lines per type")
    parser.add_argument("--seed", type=int, default=22)
    parser.add_argument("--types", default=",".join(TYPES))
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args()

    tables = sorted(table_lines(args.root))
    failures = 0
    for type_name in args.types.split(","):
        lines = list(dict.fromkeys(tables + generated_lines(type_name, args.lines, args.seed)))
        before = run(args.before, type_name, lines)
        after = run(args.after, type_name, lines)
        counts = {"evaluated, identical": 0, "refused, now evaluates": 0, "refused, stops later": 0,
                  "refused, same answer": 0, "refused, same answer with a reason": 0,
                  "division by zero, now evaluates": 0, "refused, digit separator": 0}
        bad = []
        for line, old, new in zip(lines, before, after):
            old_answer, new_answer = json.loads(old), json.loads(new)
            if old_answer.get("ok"):
                if old == new:
                    counts["evaluated, identical"] += 1
                else:
                    bad.append((line, old, new))
            elif old == new:
                counts["refused, same answer"] += 1
            elif with_reason(old_answer, new_answer):
                counts["refused, same answer with a reason"] += 1
            elif new_answer.get("ok"):
                key = ("division by zero, now evaluates" if old_answer.get("error") == "division by zero"
                       else "refused, now evaluates")
                counts[key] += 1
            elif (old_answer.get("error") == "syntax" and new_answer.get("error") == "syntax"
                  and len(new_answer.get("remainder", "")) < len(old_answer.get("remainder", ""))):
                counts["refused, stops later"] += 1
            elif old_answer.get("error") == "syntax" and new_answer.get("error") == "division by zero":
                counts["refused, now evaluates"] += 1
            elif old_answer.get("error") == "syntax" and DIGIT_SEPARATOR.search(line):
                # C23's digit separators: a refused literal is now named
                # whole, and stops where the whole literal starts.
                counts["refused, digit separator"] += 1
            else:
                bad.append((line, old, new))
        print("%s: %d lines (%d from the tables); %s; %d violations" % (
            type_name, len(lines), len(tables), ", ".join("%s %d" % kv for kv in counts.items()), len(bad)))
        for line, old, new in bad[:10]:
            print("  line:   %r\n  before: %s\n  after:  %s" % (line, old, new))
        failures += len(bad)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
