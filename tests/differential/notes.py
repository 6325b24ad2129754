#!/usr/bin/env python3
"""Differential test of the notes (engine/Notes.h) against C itself.

Generates random lines for one primitive type (and a table of fixed ones),
evaluates them with the notes driver (the engine, as the window and the
command-line tool evaluate), and compares each line's notes and value with
what gcc-compiled C says about the same line:

- integer types: the lines compiled together into one program with
  `gcc -fsanitize=undefined -fsanitize-recover=all`, each line on a source
  line of its own, each literal or macro read from a `volatile` array of the
  type (so nothing is folded), each operation written as C computes it on the
  promoted operands and its result converted back to the type by a call of
  cv(P), which keeps it in the promoted type first (in the 8- and 16-bit types
  gcc would otherwise narrow the operation and drop the overflow of int). A
  line has an "undefined" note at an operator exactly when the sanitizer
  reports on it (file:line:column, mapped back to the operator), of the same
  kind (signed overflow, negation, shift exponent, shift base, division
  overflow, a zero passed to clz or ctz). `MIN / -1` and `MIN % -1` are
  reported and then trap with SIGFPE on x86-64, as a division by zero does:
  the program's SIGFPE handler decodes the trapping div or idiv instruction
  and resumes after it with the quotient the wrapped value (the dividend) and
  the remainder 0, so the line and the rest of the program go on and every
  later report of the line is still made. A line on which the sanitizer
  reports a division by zero must fail as a division by zero, without notes.
  `__builtin_clz(0)` and the like are called (so that the sanitizer reports)
  and their value taken as the parameter's width, as the calculator shows it
  (C has no value there). The values of the lines must agree (gcc's wrapped
  value is ours), and the "wrapped" and "implementation-defined" notes agree
  with exact Python arithmetic: the exact result of each operation against
  the range of the promoted type and of the chosen type, and of each literal
  and macro (its value from the compiled C) against the chosen type. Python's
  values are checked against C's too, so that the reference computes what C
  computes.
- float types: each operation (or function) is a call of a C function that
  clears the exceptions, computes the operation in the type (float or
  double, SSE, -frounding-math), and keeps what fetestexcept says: the notes
  of each line are exactly the overflow, underflow, divide-by-zero and invalid
  flags raised, at that operator. The truth tests of `&&`, `||`, `!` and the
  condition of `?:` are measured the same way.
- operands that C does not evaluate (the right side of `&&` after 0, of `||`
  after non-zero, the branch of `?:` not taken) are not evaluated in C either,
  and have no notes.
- octal: every decimal integer literal with a leading zero, in the integer
  and the float types, is read by gcc (-std=c2x, digit separators included):
  a note "octal" exactly where gcc refuses it or reads another value than the
  decimal one, its text naming gcc's value or the refusal.

Environment: TALLYVOX_DIFF_SEED (an integer, or "random") and
TALLYVOX_DIFF_LINES override the seed and the number of lines.
"""

import argparse
import json
import os
import random
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import differential  # noqa: E402

MAX_LINE = differential.MAX_LINE


class ParseError(Exception):
    pass


class Node:
    """A parsed expression. `at` and `length`: the operator, literal or name
    in the line (where a note about it stands)."""

    __slots__ = ("kind", "op", "at", "length", "children", "text", "info", "id")

    def __init__(self, kind, op=None, at=0, length=0, children=(), text=None, info=None):
        self.kind, self.op, self.at, self.length = kind, op, at, length
        self.children, self.text, self.info, self.id = list(children), text, info, None


# ---- parsing the lines ------------------------------------------------------

LEVELS = [["||"], ["&&"], ["|"], ["^"], ["&"], ["==", "!="], ["<=", ">=", "<", ">"], ["<<", ">>"], ["+", "-"],
          ["*", "/", "%"]]
FLOAT_OPS = {"||", "&&", "==", "!=", "<=", ">=", "<", ">", "+", "-", "*", "/"}
LONGER = {"||", "&&", "<<", ">>", "<=", ">=", "==", "!="}
INT_SUFFIX = r"(?:[uU](?:ll|LL|l|L)?|(?:ll|LL|l|L)[uU]?)?"
INT_LITERAL = re.compile(r"(0[xX][0-9a-fA-F](?:'?[0-9a-fA-F])*|0[bB][01](?:'?[01])*|0[oO][0-7](?:'?[0-7])*"
                         r"|[0-9](?:'?[0-9])*)(" + INT_SUFFIX + r")(?![0-9A-Za-z_.])")
HEX_FLOAT = re.compile(r"0[xX](?:[0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)[pP][+-]?[0-9]+([fFlL]?)")
DEC_FLOAT = re.compile(r"(?:[0-9]+\.[0-9]*|\.[0-9]+|[0-9]+)(?:[eE][+-]?[0-9]+)?")
CHAR = re.compile(r"'(?:\\x[0-9a-fA-F]{1,2}|\\[0-7]{1,3}|\\.|[^'\\])'")
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
ESCAPES = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, "'": 39, '"': 34, "a": 7, "b": 8, "f": 12, "v": 11, "?": 63}


def char_value(text):
    """C's int value of a character constant on x86-64 (char is signed)."""
    body = text[1:-1]
    if body.startswith("\\x"):
        v = int(body[2:], 16)
    elif body.startswith("\\") and body[1:2].isdigit():
        v = int(body[1:], 8)
    elif body.startswith("\\"):
        v = ESCAPES[body[1]]
    else:
        v = ord(body)
    return v - 256 if v >= 128 else v


class Parser:
    def __init__(self, text, is_float):
        self.s, self.pos, self.is_float = text, 0, is_float

    def skip(self):
        while self.pos < len(self.s) and self.s[self.pos] in " \t":
            self.pos += 1

    def parse(self):
        node = self.conditional()
        self.skip()
        if self.pos != len(self.s):
            raise ParseError("unexpected %r at %d" % (self.s[self.pos:], self.pos))
        return node

    def expect(self, token):
        self.skip()
        if not self.s.startswith(token, self.pos):
            raise ParseError("expected %r at %d" % (token, self.pos))
        self.pos += len(token)

    def conditional(self):
        condition = self.binary(0)
        self.skip()
        if self.s.startswith("?", self.pos):
            at = self.pos
            self.pos += 1
            first = self.conditional()
            self.expect(":")
            second = self.conditional()
            return Node("cond", "?", at, 1, [condition, first, second])
        return condition

    def operator(self, ops):
        self.skip()
        for op in ops:
            if self.s.startswith(op, self.pos):
                if len(op) == 1 and self.s[self.pos:self.pos + 2] in LONGER:
                    continue
                return op
        return None

    def binary(self, level):
        if level == len(LEVELS):
            return self.unary()
        left = self.binary(level + 1)
        while True:
            op = self.operator(LEVELS[level])
            if op is None:
                return left
            at = self.pos
            self.pos += len(op)
            right = self.binary(level + 1)
            left = Node("bin", op, at, len(op), [left, right])

    def unary(self):
        self.skip()
        at, s = self.pos, self.s
        if s.startswith("++", at) or s.startswith("--", at):
            self.pos += 2
            return Node("pre", s[at:at + 2], at, 2, [self.unary()])
        c = s[at:at + 1]
        # A sign that touches a literal is the literal's in the integer
        # types; in the float types it is always the negation operator's.
        if not self.is_float and c in ("+", "-") and (s[at + 1:at + 2].isdigit() or (s[at + 1:at + 2] == "." and s[at + 2:at + 3].isdigit())):
            self.pos += 1
            return self.literal(at, c)
        if c in ("+", "-", "!", "~") and c:
            self.pos += 1
            return Node("un", c, at, 1, [self.unary()])
        return self.primary()

    def primary(self):
        self.skip()
        at, s = self.pos, self.s
        c = s[at:at + 1]
        if c == "(":
            self.pos += 1
            node = self.conditional()
            self.expect(")")
            return node
        if c.isdigit() or c == ".":
            return self.literal(at, None)
        if c == "'":
            m = CHAR.match(s, at)
            if not m:
                raise ParseError("character constant at %d" % at)
            self.pos = m.end()
            return Node("char", None, at, m.end() - at, text=m.group(0), info={"value": char_value(m.group(0))})
        m = NAME.match(s, at)
        if not m:
            raise ParseError("nothing to read at %d" % at)
        name = m.group(0)
        self.pos = m.end()
        self.skip()
        if s.startswith("(", self.pos):
            self.pos += 1
            args = [self.conditional()]
            while self.operator([","]):
                self.pos += 1
                args.append(self.conditional())
            self.expect(")")
            return Node("call", name, at, len(name), args, text=name)
        return Node("macro", None, at, len(name), text=name)

    def literal(self, at, sign):
        """A literal at self.pos; `at` is where it starts with its sign."""
        s, start = self.s, self.pos
        info = {"negative": sign == "-"}
        if self.is_float:
            m = HEX_FLOAT.match(s, start)
            if m:
                self.pos = m.end()
                info.update(form="hexfloat", digits=s[start:m.end() - len(m.group(1))], suffix=m.group(1))
                return Node("lit", None, at, self.pos - at, text=s[at:self.pos], info=info)
            m = INT_LITERAL.match(s, start)
            if m and (m.group(2) or m.group(1)[1:2] in ("x", "X", "b", "B", "o", "O")):
                # An integer literal of the integer types: a prefix or a suffix.
                self.pos = m.end()
                self.int_info(info, m.group(1), m.group(2))
                return Node("lit", None, at, self.pos - at, text=s[at:self.pos], info=info)
            m = DEC_FLOAT.match(s, start)
            if not m:
                raise ParseError("literal at %d" % start)
            digits = m.group(0)
            end = m.end()
            suffix = ""
            if "." in digits or "e" in digits or "E" in digits:
                if s[end:end + 1] in ("f", "F", "l", "L") and s[end:end + 1]:
                    suffix = s[end]
                    end += 1
                info.update(form="float", digits=digits, suffix=suffix)
            else:
                info.update(form="digits", digits=digits, suffix="", decimal=digits, magnitude=int(digits))
            self.pos = end
            return Node("lit", None, at, self.pos - at, text=s[at:self.pos], info=info)
        m = INT_LITERAL.match(s, start)
        if not m:
            raise ParseError("literal at %d" % start)
        self.pos = m.end()
        self.int_info(info, m.group(1), m.group(2))
        return Node("lit", None, at, self.pos - at, text=s[at:self.pos], info=info)

    @staticmethod
    def int_info(info, body, suffix):
        digits = body.replace("'", "")
        if digits[:2] in ("0x", "0X"):
            magnitude = int(digits[2:], 16)
        elif digits[:2] in ("0b", "0B"):
            magnitude = int(digits[2:], 2)
        elif digits[:2] in ("0o", "0O"):
            magnitude = int(digits[2:], 8)
        else:
            magnitude = int(digits, 10)
            info["decimal"] = body
        info.update(form="int", magnitude=magnitude, suffix=suffix, body=body)


def walk(node):
    yield node
    for child in node.children:
        yield from walk(child)


# ---- the types --------------------------------------------------------------

class IntType:
    def __init__(self, name):
        self.name = name
        self.signed, self.width, self.ctype, self.promoted, _ = differential.INT_TYPES[name]
        self.pbits = 64 if "long long" in self.promoted else 32
        self.psigned = self.promoted in ("int", "long long")
        self.unsigned_c = {8: "unsigned char", 16: "unsigned short", 32: "unsigned int",
                           64: "unsigned long long"}[self.width]

    def wrap(self, x):
        x &= (1 << self.width) - 1
        return x - (1 << self.width) if self.signed and x >> (self.width - 1) else x

    def fits(self, x):
        if self.signed:
            return -(1 << (self.width - 1)) <= x < (1 << (self.width - 1))
        return 0 <= x < (1 << self.width)

    def fits_promoted(self, x):
        if self.psigned:
            return -(1 << (self.pbits - 1)) <= x < (1 << (self.pbits - 1))
        return 0 <= x < (1 << self.pbits)

    def pmin(self):
        return -(1 << (self.pbits - 1)) if self.psigned else 0


def signed_of(x, bits):
    x &= (1 << bits) - 1
    return x - (1 << bits) if x >> (bits - 1) else x


# The integer functions the lines call: name -> (kind, bits of the parameter, its C type).
INT_FUNCTIONS = {
    "abs": ("abs", 32, "int"), "labs": ("abs", 64, "long"), "llabs": ("abs", 64, "long long"),
    "__builtin_clz": ("clz", 32, "unsigned"), "__builtin_clzl": ("clz", 64, "unsigned long"),
    "__builtin_clzll": ("clz", 64, "unsigned long long"), "__builtin_ctz": ("ctz", 32, "unsigned"),
    "__builtin_ctzl": ("ctz", 64, "unsigned long"), "__builtin_ctzll": ("ctz", 64, "unsigned long long"),
}
INT_MACROS = ["CHAR_BIT", "SCHAR_MIN", "SCHAR_MAX", "UCHAR_MAX", "SHRT_MIN", "SHRT_MAX", "USHRT_MAX", "INT_MIN",
              "INT_MAX", "UINT_MAX", "LONG_MIN", "LONG_MAX", "ULONG_MAX", "LLONG_MIN", "LLONG_MAX", "ULLONG_MAX",
              "INT8_MIN", "INT8_MAX", "UINT8_MAX", "INT16_MIN", "INT16_MAX", "UINT16_MAX", "INT32_MIN",
              "INT32_MAX", "UINT32_MAX", "INT64_MIN", "INT64_MAX", "UINT64_MAX", "SIZE_MAX", "PTRDIFF_MIN"]
FLOAT_MACROS = ["FLT_MAX", "FLT_MIN", "FLT_TRUE_MIN", "FLT_EPSILON", "DBL_MAX", "DBL_MIN", "DBL_TRUE_MIN",
                "DBL_EPSILON", "M_PI", "NAN", "INFINITY", "HUGE_VAL", "INT_MAX", "INT_MIN"]
# The float functions the lines call: name -> arity (glibc's function of the
# name, with the "f" suffix in f32). Not pow: glibc's pow raises underflow
# (and inexact) where the result is exact, as pow(DBL_TRUE_MIN, 1), which
# IEEE 754 does not, so it is no reference for the exceptions.
FLOAT_FUNCTIONS = {"sqrt": 1, "fmod": 2, "remainder": 2, "floor": 1, "fmax": 2, "fabs": 1, "log": 1, "log2": 1,
                   "exp": 1, "hypot": 2, "sin": 1, "atan2": 2, "acos": 1}
# Those whose value glibc may give otherwise than the correctly rounded
# engine (by an ulp): their lines' values are not compared.
NOT_EXACT = {"log", "log2", "exp", "hypot", "sin", "atan2", "acos"}


# ---- generating lines -------------------------------------------------------

class Generator:
    def __init__(self, rng, type_name):
        self.rng = rng
        self.is_float = type_name in differential.FLOAT_TYPES
        if self.is_float:
            self.width = differential.FLOAT_TYPES[type_name][1]
        else:
            self.t = IntType(type_name)
            self.width = self.t.width

    def blank(self):
        r = self.rng.random()
        return "" if r < 0.75 else self.rng.choice([" ", " ", "  ", "\t"])

    # Literals --------------------------------------------------------------

    def magnitude(self):
        """A literal's digits: the tool reads them as an unsigned number of
        32 bits, or of 64 bits in the 64-bit types."""
        m = self.any_magnitude()
        return m if self.width == 64 or m < 1 << 32 else m & 0xFFFFFFFF

    def any_magnitude(self):
        r = self.rng
        c = r.random()
        if c < 0.3:
            return r.randint(0, 20)
        if c < 0.4:
            return r.randint(0, 300)
        if c < 0.5:
            return r.choice([8, 16, 31, 32, 33, 63, 64, 65, 255, 256, 128, 127])
        if c < 0.8:
            w = r.choice([7, 8, 15, 16, 31, 32, 63])
            return (1 << w) + r.randint(-2, 1)
        if c < 0.9:
            return (1 << r.randint(0, 63)) - r.randint(0, 1)
        return r.getrandbits(r.randint(1, 64))

    def separated(self, digits):
        if self.rng.random() > 0.1 or len(digits) < 2:
            return digits
        out = [digits[0]]
        for d in digits[1:]:
            if self.rng.random() < 0.3:
                out.append("'")
            out.append(d)
        return "".join(out)

    def octal_candidate(self):
        r = self.rng
        c = r.random()
        if c < 0.3:
            body = r.choice(["07", "00", "007", "010", "08", "09", "0755", "0'7'7", "0000", "01", "018", "0100"])
        else:
            digits = "".join(r.choice("01234567" if r.random() < 0.8 else "0123456789")
                             for _ in range(r.randint(1, 9 if self.width < 64 else 12)))
            body = "0" * r.randint(1, 2) + digits
            body = self.separated(body)
        return body + (r.choice(["u", "U", "l", "ll", "ul"]) if r.random() < 0.1 else "")

    def int_leaf(self):
        r = self.rng
        c = r.random()
        if c < 0.1:
            return r.choice(INT_MACROS)
        if c < 0.14:
            body = r.choice([chr(b) for b in range(32, 127) if chr(b) not in "'\\"] + ["\\n", "\\0", "\\xff",
                            "\\x80", "\\377", "\\177"])
            return "'" + body + "'"
        if c < 0.22:
            text = self.octal_candidate()
            return ("-" + text) if r.random() < 0.2 else text
        m = self.magnitude()
        form = r.random()
        if form < 0.55:
            text = self.separated(str(m))
        elif form < 0.85:
            text = r.choice(["0x", "0X"]) + self.separated(format(m, r.choice("xX")))
        else:
            text = r.choice(["0b", "0B"]) + self.separated(format(m, "b"))
        if r.random() < 0.1:
            text += r.choice(["u", "U", "l", "L", "ll", "ull", "LLU"])
        sign = r.random()
        if sign < 0.25:
            text = "-" + text
        elif sign < 0.28:
            text = "+" + text
        return text

    def float_leaf(self):
        r = self.rng
        c = r.random()
        if c < 0.08:
            return r.choice(FLOAT_MACROS)
        if c < 0.16:
            return r.choice(["(1e308*10)", "(0.0/0.0)", "(1/0.0)", "(-1/0.0)", "(1e-300*1e-10)", "(1e38f*10)",
                             "(0*(1/0.0))"])
        if c < 0.22:
            text = r.choice(["0755", "010", "08", "09", "007", "00", "0755.0", "0755e1", "0x10", "0b101", "10u",
                             "0o17", "'A'", "0100", "01"])
            return ("-" + text) if r.random() < 0.2 else text
        if self.width == 64:
            edges = ["1e308", "1.7976931348623157e308", "8.98846567431158e307", "2.2250738585072014e-308",
                     "2.225073858507201e-308", "4.9406564584124654e-324", "1e-310", "1e-320", "1e-300", "1e-10",
                     "1e154", "1e-154", "1e-162", "1e200", "1e-200", "0x1p-1074", "0x1p-1022", "0x1.fffffffffffffp1023",
                     "0x1p1023", "1e400", "1e-400"]
        else:
            edges = ["3.4028235e38", "3.4028234e38", "1.7014118e38", "1.1754944e-38", "1.1754942e-38",
                     "1.4e-45", "1e-40", "1e38", "1e-38", "1e19", "1e-19", "1e-23", "1e20", "1e-20", "0x1p-149",
                     "0x1p-126", "0x1.fffffep127", "0x1p127", "1e39", "1e-46", "3e38f", "1e-40f"]
        if c < 0.45:
            text = r.choice(edges)
        elif c < 0.7:
            text = r.choice(["0", "1", "2", "3", "0.5", "10", "0.1", "1.5", "-0", "0.0", "100", "7", "4"])
        else:
            limit = 320 if self.width == 64 else 45
            text = "%.*f" % (r.randint(0, 16), r.uniform(1, 9.99))
            exponent = r.randint(-limit, limit)
            if exponent or r.random() < 0.5:
                text += "e%d" % exponent
        if text[:1] != "-" and r.random() < 0.2:
            text = "-" + text
        return text

    def leaf(self):
        if self.rng.random() < 0.15:
            return self.call(1)
        return self.float_leaf() if self.is_float else self.int_leaf()

    def call(self, budget):
        r = self.rng
        if self.is_float:
            name = r.choice(sorted(FLOAT_FUNCTIONS))
            arity = FLOAT_FUNCTIONS[name]
        else:
            name = r.choice(sorted(INT_FUNCTIONS))
            arity = 1
        args = []
        for _ in range(arity):
            if r.random() < 0.5:
                args.append(self.float_leaf() if self.is_float else self.int_leaf())
            else:
                args.append(self.expression(max(1, budget // arity)))
        if not self.is_float and r.random() < 0.4:
            # The minimum of the parameter, or a zero, most often.
            args = [r.choice(["INT_MIN", "LLONG_MIN", "0", "-2147483648", "0x80000000", "-9223372036854775807-1"
                              if self.width == 64 else "0", "0x100000000" if self.width == 64 else "1<<32", "-128",
                              "-32768", "1<<31"])]
        return name + self.blank() + "(" + ",".join(self.blank() + a + self.blank() for a in args) + ")"

    # Trees -----------------------------------------------------------------

    def join(self, left, right, binary_then_literal=False):
        """`left` and `right` with a blank where their signs would touch
        (a "-" before "-5" reads as "--"), except after a binary operator
        before a signed literal ("3--5" is 3 minus -5) at times."""
        gap = self.blank()
        if not gap and left[-1:] in ("+", "-") and right[:1] in ("+", "-"):
            if not (binary_then_literal and self.rng.random() < 0.5):
                gap = " "
        return left + gap + right

    def expression(self, budget):
        r = self.rng
        if budget <= 1 or r.random() < 0.15:
            if r.random() < 0.25:
                return self.unary(budget)
            return self.leaf()
        if r.random() < 0.12:
            return self.unary(budget)
        if r.random() < 0.06:
            return self.call(budget - 1)
        if r.random() < 0.08 and budget >= 3:
            a = r.randint(1, budget - 2)
            b = r.randint(1, budget - 1 - a)
            condition = self.operand(self.expression(a), 9)
            if r.random() < 0.5:
                condition = r.choice(["0", "1", "INT_MIN" if not self.is_float else "0.0"])
            text = self.join(condition + self.blank() + "?", self.expression(b), True)
            return "(" + self.join(text + self.blank() + ":", self.expression(budget - a - b), True) + ")"
        if self.is_float:
            ops = [("+", 4), ("-", 4), ("*", 4), ("/", 4), ("<", 1), ("<=", 0.5), (">", 1), (">=", 0.5),
                   ("==", 0.7), ("!=", 0.7), ("&&", 0.7), ("||", 0.7)]
        else:
            ops = [("+", 3), ("-", 3), ("*", 3), ("/", 2), ("%", 1.5), ("<<", 3), (">>", 2), ("<", 0.5),
                   ("==", 0.5), ("&", 0.7), ("|", 0.7), ("^", 0.5), ("&&", 0.8), ("||", 0.8), (">=", 0.3),
                   ("<=", 0.3), (">", 0.3), ("!=", 0.3)]
        op = r.choices([o for o, _ in ops], weights=[w for _, w in ops])[0]
        left_budget = r.randint(1, budget - 1)
        left = self.expression(left_budget)
        if op in ("&&", "||") and r.random() < 0.5:
            left = r.choice(["0", "1", "2"] if not self.is_float else ["0", "1", "0.0", "(0.0/0.0)"])
        right = self.expression(budget - left_budget)
        # Brackets around every operand keep the tree as drawn; now and then
        # the outer ones are left out where C's precedence gives the same.
        left = self.operand(left, 9)
        right = self.operand(right, 9)
        return "(" + self.blank() + self.join(left + self.blank() + op, right, True) + self.blank() + ")"

    def operand(self, text, _level):
        return text

    def unary(self, budget):
        r = self.rng
        ops = ["-", "+", "!", "++", "--"] + ([] if self.is_float else ["~", "-", "-"])
        op = r.choice(ops)
        operand = self.leaf() if budget <= 1 or r.random() < 0.6 else self.expression(budget - 1)
        if op in ("-", "+") and not operand.startswith("("):
            # A sign touching a literal makes a signed literal: the
            # operand of a unary sign is bracketed.
            operand = "(" + operand + ")"
        return self.join(op, operand)

    def line(self):
        while True:
            text = self.expression(self.rng.choice([1, 1, 2, 2, 3, 3, 4, 5, 6, 8]))
            if text.startswith("(") and text.endswith(")") and self.rng.random() < 0.5:
                # The outer brackets of a whole binary line are not needed.
                try:
                    Parser(text[1:-1], self.is_float).parse()
                    text = text[1:-1]
                except ParseError:
                    pass
            if len(text) <= MAX_LINE:
                return text


# Fixed lines, checked in every type of their kind before the random ones:
# the rows of the notes' worked examples and the edges random lines reach
# seldom. Their expected notes come from C like those of every other line.
INT_FIXED = [
    "2147483647+1", "100+100", "65535*65535", "1 << 31", "1 << 32", "-2147483648 / -1", "-2147483648 % -1",
    "200+100", "300", "0 && 2147483647+1", "1 || 1<<32", "0 ? 1<<32 : 2", "1 ? 2 : INT_MIN/-1", "0755", "08",
    "07", "00", "0'7'7", "-0755", "0755u", "abs(INT_MIN)", "labs(LLONG_MIN)", "llabs(-9223372036854775807-1)",
    "__builtin_clz(0)", "__builtin_ctz(0)", "__builtin_clzll(0)", "__builtin_clz(0x100000000)", "-(-128)",
    "-(-2147483648)", "-(-9223372036854775807-1)", "-128/-1", "-32768/-1", "-9223372036854775807-1", "1<<-1",
    "-1<<1", "1<<63", "1<<64", "-1>>1", "1>>32", "0xFFFFFFFF", "-1", "-300", "++(2147483647)", "--(-2147483648)",
    "++(255)", "--(0)", "INT_MAX", "UINT_MAX", "INT_MIN/-1", "INT_MIN%-1", "0x7FFFFFFFFFFFFFFF+1",
    "-9223372036854775807-1-1", "4294967296*4294967296", "'\\xff'", "255<<24", "65535<<16", "1u<<31",
    "0xFFFFFFFF<<1", "(1<<30)*2", "~0", "-(0)", "10/0", "0&&1/0", "1?5%0:1", "abs(-128)", "abs(-32768)",
    "0 && 0755", "1 || 300", "__builtin_clz(-1)", "32767+1", "-32768-1", "127+1", "-128-1", "255+1", "0-1",
]
FLOAT_FIXED = [
    "1e308*10", "0.0/0.0", "1/0.0", "1e-300*1e-10", "1e-310*1", "16777217", "0755", "0755.0", "0755e1", "08",
    "07", "(0.0/0.0) < 1", "(0.0/0.0) == 1", "!(0.0/0.0)", "(0.0/0.0) && 1", "(0.0/0.0) ? 1 : 2", "0 && 1/0.0",
    "1 || 0.0/0.0", "1 ? 2 : 1e308*10", "sqrt(-1)", "log(0)", "fmod(1, 0)", "log2(-1)", "exp(1000)",
    "(1/0.0)-(1/0.0)", "0*(1/0.0)", "(1/0.0)/(1/0.0)", "1e38f*10", "3.4028235e38*2", "1e-45*0.5", "FLT_MAX*2",
    "DBL_MAX*2", "DBL_MIN/3", "FLT_MIN/3", "-(0.0/0.0)", "++(1e308)", "--(-1e308)", "NAN < 1", "INFINITY-INFINITY",
    "1e-20*1e-20", "1e20*1e20", "DBL_TRUE_MIN/2", "FLT_TRUE_MIN/2", "1/3", "NAN*(0.0/0.0)", "(0.0/0.0)*NAN",
    "NAN+(0.0/0.0)", "(0.0/0.0)-NAN",
]


# ---- the C programs ---------------------------------------------------------

C_HEAD = r"""
#define _GNU_SOURCE
#include <fenv.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ucontext.h>
"""

# The SIGFPE handler of the integer program: a div or idiv that traps (a
# division by zero, or MIN / -1, after the sanitizer has reported it) is
# skipped, with the dividend as the quotient (MIN / -1 wraps to MIN) and 0
# as the remainder. (A line that divides by zero is not compared further.)
C_TRAP = r"""
static void on_fpe(int sig, siginfo_t *info, void *context)
{
    (void)sig;
    (void)info;
    greg_t *g = ((ucontext_t *)context)->uc_mcontext.gregs;
    const unsigned char *p = (const unsigned char *)g[REG_RIP];
    int n = 0, wide = 0, narrow = 0;
    for (;; ++n) {
        if (p[n] == 0x66)
            narrow = 1;
        else if ((p[n] & 0xF0) == 0x40)
            wide = (p[n] & 8) != 0;
        else
            break;
    }
    /* gcc narrows an unsigned division whose result fits: div of 8 or 16 bits. */
    if ((p[n] != 0xF7 && p[n] != 0xF6) || ((p[n + 1] >> 3) & 7) < 6) {
        fputs("SIGFPE at an instruction other than div or idiv\n", stderr);
        _exit(3);
    }
    if (p[n] == 0xF6)
        narrow = 1;
    ++n;
    unsigned modrm = p[n++], mod = modrm >> 6, rm = modrm & 7;
    if (mod != 3 && rm == 4) {
        unsigned sib = p[n++];
        if (mod == 0 && (sib & 7) == 5)
            n += 4;
    }
    if (mod == 0 && rm == 5)
        n += 4;
    else if (mod == 1)
        n += 1;
    else if (mod == 2)
        n += 4;
    if (!wide && !narrow)
        g[REG_RAX] = (unsigned)g[REG_RAX];
    g[REG_RDX] = 0;
    g[REG_RIP] += n;
}
"""


class IntProgram:
    """The C program of the integer lines, with the columns of each operation."""

    def __init__(self, t):
        self.t = t
        self.values = []  # the volatile array's initializers
        self.macros = []

    def leaf(self, init):
        self.values.append(init)
        return "k[%d]" % (len(self.values) - 1)

    def expression(self, node, out, columns):
        """Appends the C of `node` to the list `out` (pieces of one source
        line); `columns` maps a column of the line to the node it reports."""
        t = self.t

        def piece(text, own=False):
            if own:
                columns[1 + sum(len(p) for p in out)] = node
            out.append(text)

        info = node.info
        if node.kind == "lit":
            magnitude = info["magnitude"]
            init = "(T)(0ULL - %dULL)" % magnitude if info["negative"] else "(T)%dULL" % magnitude
            piece(self.leaf(init))
            return
        if node.kind == "char":
            piece(self.leaf("(T)%s" % node.text))
            return
        if node.kind == "macro":
            if node.text not in self.macros:
                self.macros.append(node.text)
            piece(self.leaf("(T)(%s)" % node.text))
            return
        if node.kind == "cond":
            piece("(")
            self.expression(node.children[0], out, columns)
            piece(" ? ")
            self.expression(node.children[1], out, columns)
            piece(" : ")
            self.expression(node.children[2], out, columns)
            piece(")")
            return
        # An operation: its result kept in a variable of the promoted type,
        # then converted to the type (in the 8- and 16-bit types gcc would
        # otherwise narrow the operation and drop the overflow of int). The
        # sanitizer reports at the operator or function name, or at the
        # variable where the operation is all of its initializer.
        piece("({ P ")
        piece("t_", True)
        piece(" = ")
        if node.kind == "bin":
            self.expression(node.children[0], out, columns)
            piece(" ")
            piece(node.op, True)
            piece(" ")
            self.expression(node.children[1], out, columns)
        elif node.kind == "un":
            piece(node.op, True)
            piece("(")
            self.expression(node.children[0], out, columns)
            piece(")")
        elif node.kind == "pre":
            piece("(")
            self.expression(node.children[0], out, columns)
            piece(") ")
            piece(node.op[0], True)
            piece(" 1")
        elif node.kind == "call":
            kind, bits, ctype = INT_FUNCTIONS[node.op]
            child = node.children[0]
            if kind == "abs":
                piece(node.op, True)
                piece("(")
                self.expression(child, out, columns)
                piece(")")
            else:
                # The builtin is called at 0 too, for the sanitizer's
                # report; its value there is the parameter's width.
                piece("({ %s " % ctype)
                columns[1 + sum(len(p) for p in out)] = child
                piece("x_ = (")
                self.expression(child, out, columns)
                piece("); x_ ? ")
                piece(node.op, True)
                piece("(x_) : ((void)")
                piece(node.op, True)
                piece("(x_), %d); })" % bits)
        else:
            raise ValueError(node.kind)
        piece("; (T)t_; })")

    def source(self, trees):
        t = self.t
        lines, columns_of = [], []
        for tree in trees:
            if tree is None:
                lines.append(None)
                columns_of.append({})
                continue
            out, columns = [], {}
            out.append("    out((T)(")
            self.expression(tree, out, columns)
            out.append("));")
            lines.append("".join(out))
            columns_of.append(columns)
        head = [C_HEAD, C_TRAP]
        head.append("typedef %s T;\ntypedef %s P;\ntypedef %s UT;\n" % (t.ctype, t.promoted, t.unsigned_c))
        head.append("static void out(T r) { printf(\"%llx\\n\", (unsigned long long)(UT)r); }\n")
        head.append("static volatile T k[%d] = {\n" % max(1, len(self.values)))
        for i in range(0, len(self.values), 8):
            head.append("    " + ", ".join(self.values[i:i + 8]) + ",\n")
        head.append("};\n")
        text = "".join(head)
        first = text.count("\n") + 1
        body, line_of = [], {}
        number = first
        chunk = 0
        body.append("static void chunk0(void)\n{\n")
        number += 2
        count = 0
        for i, line in enumerate(lines):
            if count == 200:
                chunk += 1
                body.append("}\nstatic void chunk%d(void)\n{\n" % chunk)
                number += 3
                count = 0
            if line is None:
                continue
            body.append(line + "\n")
            line_of[number] = i
            number += 1
            count += 1
        body.append("}\n")
        main = ["int main(void)\n{\n"]
        main.append("    struct sigaction sa;\n    memset(&sa, 0, sizeof sa);\n    sa.sa_sigaction = on_fpe;\n"
                    "    sa.sa_flags = SA_SIGINFO | SA_NODEFER;\n    sigaction(SIGFPE, &sa, 0);\n")
        for m in self.macros:
            main.append("    if ((%s) < 0) printf(\"%s %%lld\\n\", (long long)(%s)); "
                        "else printf(\"%s %%llu\\n\", (unsigned long long)(%s));\n" % (m, m, m, m, m))
        main.append("    puts(\"lines\");\n")
        main.extend("    chunk%d();\n" % c for c in range(chunk + 1))
        main.append("    return ferror(stdout) != 0;\n}\n")
        return text + "".join(body) + "".join(main), line_of, columns_of


class FloatProgram:
    def __init__(self, width):
        self.width = width
        self.ctype = "double" if width == 64 else "float"
        self.values = []
        self.ops = 0

    def leaf(self, init):
        self.values.append(init)
        return "k[%d]" % (len(self.values) - 1)

    def literal_init(self, node):
        info = node.info
        f32 = self.width == 32
        form = info["form"]
        if form == "float":
            digits = info["digits"]
            if info["suffix"] in ("f", "F"):
                c = "(T)%sf" % digits
            else:
                c = "(T)(float)%s" % digits if f32 else "(T)%s" % digits
        elif form == "digits":
            # Digits alone: the decimal number, read as a double literal.
            c = "(T)(float)%d." % info["magnitude"] if f32 else "(T)%d." % info["magnitude"]
        elif form == "hexfloat":
            c = "(T)%s%s" % (info["digits"], "f" if f32 or info["suffix"] in ("f", "F") else "")
        else:
            c = "(T)%dULL" % info["magnitude"]
        return "-(%s)" % c if info["negative"] else c

    def expression(self, node, out, ids):
        def op_id():
            node.id = len(ids)
            ids.append(node)
            return node.id

        def call(helper, children, extra=""):
            out.append("%s(%d, " % (helper, op_id()))
            for i, child in enumerate(children):
                if i:
                    out.append(", ")
                self.expression(child, out, ids)
            out.append(extra + ")")

        if node.kind == "lit":
            if octal_literal(node):
                # Marked when C evaluates it, for its octal note.
                out.append("lv(%d, %s)" % (op_id(), self.leaf(self.literal_init(node))))
            else:
                out.append(self.leaf(self.literal_init(node)))
        elif node.kind == "char":
            out.append(self.leaf("(T)%s" % node.text))
        elif node.kind == "macro":
            out.append(self.leaf("(T)(%s)" % node.text))
        elif node.kind == "bin":
            if node.op in ("&&", "||"):
                # C's own operator on the truth tests, each measured.
                node.id = len(ids)
                ids.append(node)
                out.append("((T)(tz(%d, " % node.id)
                self.expression(node.children[0], out, ids)
                out.append(") %s tz(%d, " % (node.op, node.id))
                self.expression(node.children[1], out, ids)
                out.append(")))")
            else:
                helper = {"+": "ad", "-": "sb", "*": "ml", "/": "dv", "<": "lt", "<=": "le", ">": "gt",
                          ">=": "ge", "==": "eq", "!=": "ne"}[node.op]
                call(helper, node.children)
        elif node.kind == "cond":
            node.id = len(ids)
            ids.append(node)
            out.append("(tz(%d, " % node.id)
            self.expression(node.children[0], out, ids)
            out.append(") ? (")
            self.expression(node.children[1], out, ids)
            out.append(") : (")
            self.expression(node.children[2], out, ids)
            out.append("))")
        elif node.kind == "un":
            if node.op == "+":
                out.append("(+")
                self.expression(node.children[0], out, ids)
                out.append(")")
            else:
                call({"-": "ng", "!": "nt"}[node.op], node.children)
        elif node.kind == "pre":
            call("ad" if node.op == "++" else "sb", node.children, ", (T)1")
        elif node.kind == "call":
            if node.op not in FLOAT_FUNCTIONS or len(node.children) != FLOAT_FUNCTIONS[node.op]:
                raise ValueError(node.op)
            call("f_" + node.op, node.children)
        else:
            raise ValueError(node.kind)

    def source(self, trees):
        f32 = self.width == 32
        lines, ids_of = [], []
        for tree in trees:
            out, ids = ["    out((T)("], []
            self.expression(tree, out, ids)
            out.append("), %d);" % len(ids))
            lines.append("".join(out))
            ids_of.append(ids)
            self.ops = max(self.ops, len(ids))
        head = [C_HEAD, "typedef %s T;\ntypedef %s UT;\n" % (self.ctype, "uint32_t" if f32 else "uint64_t")]
        head.append("#define FLAGS (FE_OVERFLOW | FE_UNDERFLOW | FE_DIVBYZERO | FE_INVALID)\n")
        head.append("static int fx[%d];\n#define EVALUATED 0x10000\n" % max(1, self.ops))
        head.append("#define MEASURED(i, e) feclearexcept(FE_ALL_EXCEPT); e; fx[i] |= fetestexcept(FLAGS)\n")
        for name, op in (("ad", "+"), ("sb", "-"), ("ml", "*"), ("dv", "/")):
            head.append("static T %s(int i, T a, T b) { T r; MEASURED(i, r = a %s b); return r; }\n" % (name, op))
        for name, op in (("lt", "<"), ("le", "<="), ("gt", ">"), ("ge", ">="), ("eq", "=="), ("ne", "!=")):
            head.append("static T %s(int i, T a, T b) { int r; MEASURED(i, r = a %s b); return (T)r; }\n"
                        % (name, op))
        head.append("static T ng(int i, T a) { T r; MEASURED(i, r = -a); return r; }\n")
        head.append("static T nt(int i, T a) { int r; MEASURED(i, r = !a); return (T)r; }\n")
        head.append("static int tz(int i, T a) { int r; MEASURED(i, r = a != 0); return r; }\n")
        head.append("static T lv(int i, T a) { fx[i] |= EVALUATED; return a; }\n")
        for name, arity in sorted(FLOAT_FUNCTIONS.items()):
            params = ", ".join("T %s" % "abc"[j] for j in range(arity))
            args = ", ".join("abc"[j] for j in range(arity))
            head.append("static T f_%s(int i, %s) { T r; MEASURED(i, r = %s%s(%s)); return r; }\n"
                        % (name, params, name, "f" if f32 else "", args))
        head.append(r"""static void out(T r, int n)
{
    UT bits;
    memcpy(&bits, &r, sizeof bits);
    printf("%llx", (unsigned long long)bits);
    for (int i = 0; i < n; ++i) {
        if (fx[i])
            printf(" %d:%s%s%s%s%s", i, fx[i] & FE_OVERFLOW ? "o" : "", fx[i] & FE_UNDERFLOW ? "u" : "",
                   fx[i] & FE_DIVBYZERO ? "z" : "", fx[i] & FE_INVALID ? "i" : "", fx[i] & EVALUATED ? "e" : "");
        fx[i] = 0;
    }
    putchar('\n');
}
""")
        head.append("static volatile T k[%d] = {\n" % max(1, len(self.values)))
        for i in range(0, len(self.values), 8):
            head.append("    " + ", ".join(self.values[i:i + 8]) + ",\n")
        head.append("};\n")
        body = ["static void chunk0(void)\n{\n"]
        chunk = 0
        for i, line in enumerate(lines):
            if i and i % 200 == 0:
                chunk += 1
                body.append("}\nstatic void chunk%d(void)\n{\n" % chunk)
            body.append(line + "\n")
        body.append("}\nint main(void)\n{\n")
        body.extend("    chunk%d();\n" % c for c in range(chunk + 1))
        body.append("    return ferror(stdout) != 0;\n}\n")
        return "".join(head) + "".join(body), ids_of


# ---- Python's exact arithmetic of the integer lines -------------------------

class DivisionByZero(Exception):
    pass


class IntReference:
    """Evaluates a tree as C does in the type: the value, the notes that exact
    arithmetic gives ("wrapped", "implementation-defined") and the undefined
    operations it expects the sanitizer to report (a check of this reference)."""

    def __init__(self, t, macros):
        self.t, self.macros = t, macros

    def run(self, tree):
        self.notes, self.undefined, self.builtin_zero, self.seen = [], [], False, set()
        return self.value(tree)

    def fit_note(self, node, exact):
        t = self.t
        if not t.fits(exact):
            self.notes.append((node, "implementation-defined" if t.signed else "wrapped"))

    def ub(self, node, category):
        self.undefined.append((node, category))

    def arithmetic(self, node, exact, category):
        """The notes of an operation whose exact result in the promoted type is `exact`."""
        t = self.t
        if not t.fits_promoted(exact):
            if t.psigned:
                self.ub(node, category)
            else:
                self.notes.append((node, "wrapped"))
        elif t.width < 32:
            self.fit_note(node, exact)
        return t.wrap(exact)

    def value(self, node):
        t = self.t
        kind, info = node.kind, node.info
        self.seen.add(id(node))
        if kind == "lit":
            m = info["magnitude"]
            if t.signed:
                exact = -m if info["negative"] else m
                self.fit_note(node, exact)
            else:
                self.fit_note(node, m)
                exact = -m if info["negative"] else m
            return t.wrap(exact)
        if kind == "char":
            return t.wrap(info["value"])
        if kind == "macro":
            exact = self.macros[node.text]
            self.fit_note(node, exact)
            return t.wrap(exact)
        if kind == "cond":
            condition = self.value(node.children[0])
            return self.value(node.children[1] if condition != 0 else node.children[2])
        if kind == "bin" and node.op in ("&&", "||"):
            left = self.value(node.children[0]) != 0
            if node.op == "&&" and not left:
                return 0
            if node.op == "||" and left:
                return 1
            return 1 if self.value(node.children[1]) != 0 else 0
        if kind == "un":
            a = self.value(node.children[0])
            if node.op == "+":
                return a
            if node.op == "!":
                return 1 if a == 0 else 0
            if node.op == "~":
                return t.wrap(~a)
            exact = -a
            if not t.fits_promoted(exact):
                if t.psigned:
                    self.ub(node, "negation")
            elif t.width < 32 and t.signed:
                self.fit_note(node, exact)
            return t.wrap(exact)
        if kind == "pre":
            a = self.value(node.children[0])
            return self.arithmetic(node, a + 1 if node.op == "++" else a - 1, "overflow")
        if kind == "call":
            a = self.value(node.children[0])
            function, bits, _ = INT_FUNCTIONS[node.op]
            if function == "abs":
                # The argument converted to the (signed) parameter, which is
                # implementation-defined where it does not fit; the result,
                # of the parameter's type, converted to the type.
                x = signed_of(a, bits)
                if x != a:
                    self.notes.append((node, "implementation-defined"))
                if x == -(1 << (bits - 1)):
                    self.ub(node, "negation")
                    return t.wrap(x)
                self.fit_note(node, abs(x))
                return t.wrap(abs(x))
            x = a & ((1 << bits) - 1)
            if x == 0:
                self.ub(node, "builtin")
                self.builtin_zero = True
                return t.wrap(bits)
            if function == "clz":
                return t.wrap(bits - x.bit_length())
            return t.wrap((x & -x).bit_length() - 1)
        # Binary operators on the promoted operands.
        a = self.value(node.children[0])
        b = self.value(node.children[1])
        op = node.op
        if op in ("+", "-", "*"):
            exact = a + b if op == "+" else a - b if op == "-" else a * b
            return self.arithmetic(node, exact, "overflow")
        if op in ("/", "%"):
            if b == 0:
                raise DivisionByZero()
            if t.psigned and a == t.pmin() and b == -1:
                self.ub(node, "division")
                return t.wrap(a if op == "/" else 0)
            q = abs(a) // abs(b)
            if (a < 0) != (b < 0):
                q = -q
            exact = q if op == "/" else a - b * q
            if t.width < 32:
                self.fit_note(node, exact)
            return t.wrap(exact)
        if op in ("<<", ">>"):
            count = b & (t.pbits - 1)
            if b < 0 or b >= t.pbits:
                self.ub(node, "shift-exponent")
                return t.wrap(a << count if op == "<<" else a >> count)
            if op == ">>":
                return t.wrap(a >> count)
            exact = a << count
            if t.psigned and (a < 0 or not t.fits_promoted(exact)):
                self.ub(node, "shift-base")
            elif not t.psigned and not t.fits_promoted(exact):
                self.notes.append((node, "wrapped"))
            elif t.width < 32:
                self.fit_note(node, exact)
            return t.wrap(exact)
        results = {"<": a < b, "<=": a <= b, ">": a > b, ">=": a >= b, "==": a == b, "!=": a != b}
        if op in results:
            return 1 if results[op] else 0
        if op == "&":
            return t.wrap(a & b)
        if op == "|":
            return t.wrap(a | b)
        if op == "^":
            return t.wrap(a ^ b)
        raise ValueError(op)


# The sanitizer's messages, by kind.
UBSAN_KINDS = [
    ("signed integer overflow", "overflow"), ("negation of", "negation"), ("shift exponent", "shift-exponent"),
    ("left shift of", "shift-base"), ("division of", "division"), ("division by zero", "division by zero"),
    ("passing zero to", "builtin"),
]
REPORT = re.compile(r"^[^:\n]*:(\d+):(\d+): runtime error: (.*)$", re.M)


def ubsan_kind(message):
    for start, kind in UBSAN_KINDS:
        if message.startswith(start):
            return kind
    return "other: " + message


def engine_category(node, note):
    """The kind of undefined behaviour an "undefined" note at `node` is about."""
    if node.kind in ("bin", "pre") and node.op in ("+", "-", "*", "++", "--"):
        return "overflow"
    if node.kind == "un" and node.op == "-":
        return "negation"
    if node.kind == "call":
        return "negation" if INT_FUNCTIONS.get(node.op, ("",))[0] == "abs" else "builtin"
    if node.kind == "bin" and node.op in ("<<", ">>"):
        return "shift-exponent" if "count" in note["text"] else "shift-base"
    if node.kind == "bin" and node.op in ("/", "%"):
        return "division"
    return "at " + (node.op or node.kind)


def text_problem(category, message, text, t):
    """Why the text of an undefined note does not say what the sanitizer
    says, or None: the shift count and width as numbers, the type."""
    if not text.startswith("undefined in C"):
        return "does not start with 'undefined in C'"
    m = re.match(r"shift exponent (-?\d+) is (negative|too large for (\d+)-bit type)", message)
    if m:
        if "shift count %s" % m.group(1) not in text:
            return "the count is %s" % m.group(1)
        if m.group(3) and "width %s" % m.group(3) not in text:
            return "the width is %s" % m.group(3)
        if m.group(2) == "negative" and "negative" not in text:
            return "the count is negative"
    return None


# ---- the checks -------------------------------------------------------------

def run_driver(driver, type_name, lines):
    result = subprocess.run([driver, type_name], input="\n".join(lines) + "\n", stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError("notes_driver ended with status %d: %s" % (result.returncode, result.stderr[-2000:]))
    answers = [json.loads(line) for line in result.stdout.splitlines()]
    if len(answers) != len(lines):
        raise RuntimeError("%d answers to %d lines" % (len(answers), len(lines)))
    return answers


def compile_and_run(cc, source, path, flags, env=None):
    with open(path + ".c", "w") as f:
        f.write(source)
    subprocess.run([cc, "-std=gnu11", "-O0", "-w"] + flags + ["-o", path, path + ".c", "-lm"], check=True)
    return subprocess.run([path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)


def octal_readings(cc, literals, work):
    """gcc's reading of each decimal literal with a leading zero: its value,
    or None where gcc refuses it."""
    literals = sorted(literals)
    if not literals:
        return {}
    path = os.path.join(work, "octal")
    with open(path + ".c", "w") as f:
        f.write("#include <stdio.h>\nint main(void)\n{\n")
        for literal in literals:
            f.write("    printf(\"%%llu\\n\", (unsigned long long)%s);\n" % literal)
        f.write("    return 0;\n}\n")
    first = 4
    check = subprocess.run([cc, "-std=c2x", "-fsyntax-only", path + ".c"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    refused = {int(m.group(1)) - first for m in re.finditer(r"octal\.c:(\d+):\d+: error", check.stderr)}
    readable = [lit for i, lit in enumerate(literals) if i not in refused]
    with open(path + ".c", "w") as f:
        f.write("#include <stdio.h>\nint main(void)\n{\n")
        for literal in readable:
            f.write("    printf(\"%%llu\\n\", (unsigned long long)%s);\n" % literal)
        f.write("    return 0;\n}\n")
    subprocess.run([cc, "-std=c2x", "-w", "-o", path, path + ".c"], check=True)
    values = subprocess.run([path], check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    readings = dict(zip(readable, (int(v) for v in values)))
    for i in refused:
        readings[literals[i]] = None
    return readings


def octal_literal(node):
    """The text of a decimal integer literal with a leading zero and more
    digits (separators and suffix included, without its sign), or None."""
    if node.kind != "lit" or "decimal" not in node.info:
        return None
    body = node.info["decimal"]
    if len(body.replace("'", "")) < 2 or body[0] != "0":
        return None
    return body + node.info.get("suffix", "")


def describe(notes):
    return "[%s]" % ", ".join("%s@%d+%d%s" % (n[2], n[0], n[1], (" " + n[3]) if len(n) > 3 and n[3] else "")
                              for n in sorted(notes))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the notes_driver program")
    parser.add_argument("--type", required=True, choices=sorted(differential.INT_TYPES)
                        + sorted(differential.FLOAT_TYPES))
    parser.add_argument("--cc", default="gcc")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--lines", type=int, default=20000)
    parser.add_argument("--show", type=int, default=12, help="disagreements shown of each kind")
    args = parser.parse_args()

    seed, count, rerun = differential.run_seed("notes-" + args.type, args.lines)
    os.makedirs(args.work_dir, exist_ok=True)

    started = time.monotonic()
    is_float = args.type in differential.FLOAT_TYPES
    generator = Generator(random.Random(seed), args.type)
    fixed = FLOAT_FIXED if is_float else INT_FIXED
    lines = list(dict.fromkeys(fixed))
    drawn = set(lines)
    while len(lines) < len(fixed) + count:
        line = generator.line()
        if line not in drawn:
            drawn.add(line)
            lines.append(line)
    trees = []
    for line in lines:
        try:
            trees.append(Parser(line, is_float).parse())
        except ParseError as error:
            print("the test's own line does not parse: %r (%s)" % (line, error))
            return 1
    answers = run_driver(args.driver, args.type, lines)
    generated = time.monotonic()

    failures = {}

    def fail(kind, line, detail):
        failures.setdefault(kind, []).append((line, detail))

    # Every note stands on the line, in the order of the line.
    for line, answer in zip(lines, answers):
        notes = answer.get("notes", [])
        if answer.get("notes after a failure"):
            fail("notes after a failure", line, answer)
        if [n["at"] for n in notes] != sorted(n["at"] for n in notes):
            fail("notes out of the line's order", line, describe([(n["at"], n["length"], n["kind"]) for n in notes]))

    # Octal literals against gcc's reading of them.
    candidates = set()
    for tree in trees:
        for node in walk(tree):
            literal = octal_literal(node)
            if literal:
                candidates.add(literal)
    readings = octal_readings(args.cc, candidates, args.work_dir)

    def octal_expected(node):
        literal = octal_literal(node)
        if literal is None:
            return None
        reading = readings[literal]
        decimal = int(node.info["decimal"].replace("'", ""), 10)
        if reading is not None and reading == decimal:
            return None
        return "refuses" if reading is None else reading

    # In the types of at most 32 bits the tool reads a literal's digits as
    # an unsigned number of 32 bits: a wider one is refused, and the line
    # not compared further.
    if not is_float and IntType(args.type).width < 64:
        for i, (line, tree) in enumerate(zip(lines, trees)):
            if any(n.kind == "lit" and n.info["magnitude"] >> 32 for n in walk(tree)):
                if answers[i]["status"] != "syntax":
                    fail("outcome of a literal wider than 32 bits", line, json.dumps(answers[i]))
                trees[i] = None
    compared = [i for i, tree in enumerate(trees) if tree is not None]

    counts = {"lines": len(compared), "notes": 0, "undefined": 0, "wrapped": 0, "implementation-defined": 0,
              "octal": 0, "float exceptions": 0, "division by zero": 0, "lines with notes": 0}

    if is_float:
        program = FloatProgram(generator.width)
        source, ids_of = program.source(trees)
        env = dict(os.environ)
        result = compile_and_run(args.cc, source, os.path.join(args.work_dir, "notes_" + args.type),
                                 ["-ffp-contract=off", "-fno-fast-math", "-frounding-math"])
        compiled = time.monotonic()
        if result.returncode != 0:
            print("the C program ended with status %d: %s" % (result.returncode, result.stderr[-2000:]))
            return 1
        outputs = result.stdout.splitlines()
        kinds = {"o": "overflow", "u": "underflow", "z": "divide-by-zero", "i": "invalid", "e": "octal"}
        for line, tree, ids, output, answer in zip(lines, trees, ids_of, outputs, answers):
            fields = output.split()
            expected = []
            for field in fields[1:]:
                i, flags = field.split(":")
                node = ids[int(i)]
                for flag in flags:
                    if flag != "e" or octal_expected(node) is not None:
                        expected.append((node.at, node.length, kinds[flag]))
            check_line(line, answer, expected, fail, counts)
            if answer.get("status") != "ok":
                continue
            # The bits exactly, a NaN's sign and payload too (x86's rule: of
            # two NaN operands the first one's), except where a function
            # stands in the line: glibc's functions may be an ulp away from
            # the correctly rounded ones, and pass NaNs on by rules of their own.
            want, got = int(fields[0], 16), int(answer["bits"], 16)
            if want != got:
                if not any(n.kind == "call" for n in walk(tree)):
                    fail("value", line, "C %x, engine %x" % (want, got))
                elif not (is_nan(want, generator.width) and is_nan(got, generator.width)) and not any(
                        n.kind == "call" and n.op in NOT_EXACT for n in walk(tree)):
                    fail("value", line, "C %x, engine %x" % (want, got))
            for note in answer["notes"]:
                if note["kind"] == "octal":
                    check_octal_text(line, tree, note, octal_expected, fail)
    else:
        t = IntType(args.type)
        program = IntProgram(t)
        source, line_of, columns_of = program.source(trees)
        env = dict(os.environ)
        env["UBSAN_OPTIONS"] = "print_stacktrace=0:halt_on_error=0:report_error_type=0"
        result = compile_and_run(args.cc, source, os.path.join(args.work_dir, "notes_" + args.type),
                                 ["-fsanitize=undefined", "-fsanitize-recover=all"], env)
        compiled = time.monotonic()
        if result.returncode != 0:
            print("the C program ended with status %d: %s" % (result.returncode, result.stderr[-2000:]))
            return 1
        out = result.stdout.splitlines()
        split = out.index("lines")
        macros = {}
        for entry in out[:split]:
            name, value = entry.split()
            macros[name] = int(value)
        values = iter(out[split + 1:])
        values = [next(values) if tree is not None else None for tree in trees]
        reports = [[] for _ in lines]
        for m in REPORT.finditer(result.stderr):
            number, column, message = int(m.group(1)), int(m.group(2)), m.group(3)
            i = line_of.get(number)
            if i is None:
                print("a report outside the lines: %s" % m.group(0))
                return 1
            node = columns_of[i].get(column)
            reports[i].append((node, ubsan_kind(message), message, column))
        reference = IntReference(t, macros)
        for line, tree, answer, value, line_reports in zip(lines, trees, answers, values, reports):
            if tree is None:
                continue
            dz_c = any(kind == "division by zero" for _, kind, _, _ in line_reports)
            try:
                python_value = reference.run(tree)
                dz_python = False
            except DivisionByZero:
                dz_python = True
            if dz_c != dz_python:
                fail("reference: division by zero", line, "C %s, Python %s" % (dz_c, dz_python))
                continue
            if dz_c:
                counts["division by zero"] += 1
                if answer["status"] != "division by zero":
                    fail("division by zero", line, "engine: %s" % json.dumps(answer))
                continue
            if answer["status"] != "ok":
                fail("outcome", line, json.dumps(answer))
                continue
            c_value = int(value, 16)
            if t.wrap(c_value) != python_value:
                fail("reference: value", line, "C %x, Python %x" % (c_value, python_value & ((1 << t.width) - 1)))
            if int(answer["bits"], 16) != c_value:
                fail("value", line, "C %x, engine %s" % (c_value, answer["bits"]))
            expected = []
            python_ub = sorted((n.at, c) for n, c in reference.undefined)
            c_ub = []
            messages = {}
            for node, kind, message, column in line_reports:
                if node is None:
                    fail("reference: report at no operation", line, "column %d: %s" % (column, message))
                    continue
                expected.append((node.at, node.length, "undefined", kind))
                c_ub.append((node.at, kind))
                messages[node.at] = message
            if sorted(c_ub) != python_ub:
                fail("reference: undefined behaviour", line, "C %s, Python %s" % (sorted(c_ub), python_ub))
            for node, kind in reference.notes:
                expected.append((node.at, node.length, kind))
            for node in walk(tree):
                if id(node) in reference.seen and octal_expected(node) is not None:
                    expected.append((node.at, node.length, "octal"))
            by_position = {n.at: n for n in walk(tree)}
            for note in answer["notes"]:
                if note["kind"] == "undefined":
                    node = by_position.get(note["at"])
                    category = engine_category(node, note) if node else "at no operator"
                    note["category"] = category
                    if note["at"] in messages:
                        problem = text_problem(category, messages[note["at"]], note["text"], t)
                        if problem:
                            fail("undefined note's text", line, "%r: %s (C: %s)" % (note["text"], problem,
                                                                                    messages[note["at"]]))
                elif note["kind"] == "octal":
                    check_octal_text(line, tree, note, octal_expected, fail)
            check_line(line, answer, expected, fail, counts)
    finished = time.monotonic()

    summary = ", ".join("%s %d" % kv for kv in counts.items())
    print("%s: %s; seed %d; generate and evaluate %.1f s, compile %.1f s, run and compare %.1f s"
          % (args.type, summary, seed, generated - started, compiled - generated, finished - compiled))
    if failures:
        total = sum(len(v) for v in failures.values())
        print("%d disagreements with C (first ones of each kind below); rerun with %s" % (total, rerun))
        for kind, items in sorted(failures.items()):
            print("%s: %d lines" % (kind, len(items)))
            for line, detail in sorted(items, key=lambda item: len(item[0]))[:args.show]:
                print("  line:   %s\n          %s" % (line, detail))
        return 1
    return 0


def is_nan(bits, width):
    if width == 64:
        return (bits >> 52) & 0x7FF == 0x7FF and bits & ((1 << 52) - 1)
    return (bits >> 23) & 0xFF == 0xFF and bits & ((1 << 23) - 1)


def check_octal_text(line, tree, note, octal_expected, fail):
    node = next((n for n in walk(tree) if n.at == note["at"] and n.kind == "lit"), None)
    if node is None:
        return
    expected = octal_expected(node)
    if expected == "refuses":
        if "refuses" not in note["text"]:
            fail("octal note's text", line, "%r: gcc refuses the literal" % note["text"])
    elif expected is not None:
        # The literal's value with its sign, where a sign touches it.
        value = -expected if node.info["negative"] else expected
        if "octal %d" % value not in note["text"]:
            fail("octal note's text", line, "%r: gcc reads %d" % (note["text"], value))


def check_line(line, answer, expected, fail, counts):
    if answer.get("status") != "ok":
        fail("outcome", line, json.dumps(answer))
        return
    got = []
    for note in answer["notes"]:
        entry = (note["at"], note["length"], note["kind"])
        if note["kind"] == "undefined":
            entry += (note.get("category", ""),)
        got.append(entry)
        if not note["text"]:
            fail("note without a text", line, json.dumps(note))
    counts["notes"] += len(got)
    if got:
        counts["lines with notes"] += 1
    for entry in got:
        key = entry[2] if entry[2] in counts else "float exceptions"
        counts[key] += 1
    if sorted(got) != sorted(expected):
        missing = [e for e in expected if e not in got]
        extra = [g for g in got if g not in expected]
        kinds = sorted({e[2] for e in missing + extra})
        fail("notes: " + "/".join(kinds), line, "C %s, engine %s (missing %s, extra %s)" % (
            describe(expected), describe(got), describe(missing), describe(extra)))


if __name__ == "__main__":
    sys.exit(main())
