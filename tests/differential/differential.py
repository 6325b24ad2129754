#!/usr/bin/env python3
"""Differential test of tallyvox-cli against the C compiler.

Generates random well-formed equation lines for one primitive type, writes the
same expressions out as one C program, compiles it with gcc, and compares what
the program prints with what `tallyvox-cli --json -t TYPE` prints for the lines
(all lines on standard input of one process). The expected texts come only
from the compiled C: the integer operations are written with well-defined C
(unsigned arithmetic for wrap-around, then conversion to the type; masked
shift counts; explicit checks for division by zero and MIN / -1), the float
operations are plain C float or double arithmetic, and the five texts are
printed with printf. A table of fixed lines, the edges of each width that
random lines reach seldom, is checked the same way before the random ones.

Environment: TALLYVOX_DIFF_SEED (an integer, or "random") and
TALLYVOX_DIFF_LINES override the seed and the number of lines.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import time

import names_reference

# The share of the operands that are names, where the test draws names.
NAME_SHARE = 0.15

# Name -> (kind, width, C slot type, C type the operands are promoted to, signed view type).
# The promoted types follow C's integer promotions: every type narrower than
# int becomes int, unsigned int stays unsigned int.
INT_TYPES = {
    "i8": (True, 8, "signed char", "int", "signed char"),
    "u8": (False, 8, "unsigned char", "int", "signed char"),
    "i16": (True, 16, "short", "int", "short"),
    "u16": (False, 16, "unsigned short", "int", "short"),
    "i32": (True, 32, "int", "int", "int"),
    "u32": (False, 32, "unsigned int", "unsigned int", "int"),
    "i64": (True, 64, "long long", "long long", "long long"),
    "u64": (False, 64, "unsigned long long", "unsigned long long", "long long"),
}
FLOAT_TYPES = {"f32": ("float", 32), "f64": ("double", 64)}

MAX_LINE = 500

# Binary operators by precedence level, loosest first: (text, C helper).
INT_LEVELS = [
    [("||", "lo")],
    [("&&", "la")],
    [("|", "bo")],
    [("^", "bx")],
    [("&", "ba")],
    [("==", "eq"), ("!=", "ne")],
    [("<", "lt"), ("<=", "le"), (">", "gt"), (">=", "ge")],
    [(">>", "sr"), ("<<", "sl")],
    [("+", "ad"), ("-", "sb")],
    [("*", "ml"), ("/", "dv"), ("%", "md")],
]
FLOAT_LEVELS = [
    [("||", "lo")],
    [("&&", "la")],
    [("==", "eq"), ("!=", "ne")],
    [("<", "lt"), ("<=", "le"), (">", "gt"), (">=", "ge")],
    [("+", "ad"), ("-", "sb")],
    [("*", "ml"), ("/", "dv")],
]
INT_PREFIX = [("-", "ng"), ("+", ""), ("!", "nt"), ("~", "cp"), ("++", "in"), ("--", "de")]
FLOAT_PREFIX = [("-", "ng"), ("+", ""), ("!", "nt"), ("++", "in"), ("--", "de")]

PRIMARY = 1000  # precedence of a literal or a bracketed expression
UNARY = 999
CONDITIONAL = -1  # "?:", below "||"

# Integer suffixes as C accepts them; the value does not change.
INT_SUFFIXES = ["u", "U", "l", "L", "ll", "LL", "ul", "uL", "Ul", "UL", "lu", "lU", "Lu", "LU", "ull", "uLL",
                "Ull", "ULL", "llu", "llU", "LLu", "LLU"]
# Escapes of a character constant, written the same in C.
CHAR_ESCAPES = ["\\n", "\\t", "\\r", "\\0", "\\\\", "\\'", '\\"', "\\a", "\\b", "\\f", "\\v", "\\?"]

# Fixed lines, checked in every run before the random ones: the edges that
# random lines reach seldom. A row: the line, the same line as C with the
# helpers of the C program (K(x): the literal x converted to the type), and
# the widths it is checked in (None: every width of its kind). The expected
# texts come from the compiled C like those of every other line.
ALL = None
WIDE = (64,)
INT_FIXED = [
    # Division and remainder by zero anywhere in the line that C evaluates;
    # "&&" and "||" as C's own operators, which skip the right operand when
    # the left decides; a divisor that is zero only after narrowing.
    ("10/0", "dv(K(10),K(0))", ALL),
    ("10%0", "md(K(10),K(0))", ALL),
    ("0&&1/0", "((T)((K(0)) != 0 && (dv(K(1),K(0))) != 0))", ALL),
    ("1||5%0", "((T)((K(1)) != 0 || (md(K(5),K(0))) != 0))", ALL),
    ("1&&1/0", "((T)((K(1)) != 0 && (dv(K(1),K(0))) != 0))", ALL),
    ("0?1/0:7", "((T)((K(0)) != 0 ? (dv(K(1),K(0))) : (K(7))))", ALL),
    ("(4/0)*0", "ml(dv(K(4),K(0)),K(0))", ALL),
    ("1/(2-2)", "dv(K(1),sb(K(2),K(2)))", ALL),
    ("0/0+1", "ad(dv(K(0),K(0)),K(1))", ALL),
    ("1<<(1/0)", "sl(K(1),dv(K(1),K(0)))", ALL),
    ("1/256", "dv(K(1),K(256))", ALL),
    # Wrap-around at every width; the most negative value divided by -1.
    ("200+100", "ad(K(200),K(100))", ALL),
    ("127+1", "ad(K(127),K(1))", ALL),
    ("2147483647+1", "ad(K(2147483647),K(1))", ALL),
    ("70000*70000", "ml(K(70000),K(70000))", ALL),
    ("2147483647*2147483647", "ml(K(2147483647),K(2147483647))", ALL),
    ("0xFFFFFFFF*0xFFFFFFFF", "ml(K(0xFFFFFFFFULL),K(0xFFFFFFFFULL))", ALL),
    ("0-2147483647-2", "sb(sb(K(0),K(2147483647)),K(2))", ALL),
    ("-128/-1", "dv(K(-128),K(-1))", ALL),
    ("-32768/-1", "dv(K(-32768),K(-1))", ALL),
    ("-2147483648/-1", "dv(K(-2147483647LL-1),K(-1))", ALL),
    ("-2147483648%-1", "md(K(-2147483647LL-1),K(-1))", ALL),
    ("-5%-1", "md(K(-5),K(-1))", ALL),
    ("-7/2", "dv(K(-7),K(2))", ALL),
    ("-7%3", "md(K(-7),K(3))", ALL),
    ("7%-3", "md(K(7),K(-3))", ALL),
    ("0x80000000/2", "dv(K(0x80000000ULL),K(2))", ALL),
    ("++(255)", "in(K(255))", ALL),
    ("--(0)", "de(K(0))", ALL),
    ("-(-128)", "ng(K(-128))", ALL),
    ("-(-2147483648)", "ng(K(-2147483647LL-1))", ALL),
    ("~0", "cp(K(0))", ALL),
    ("~0x0F ^ 0xF0", "bx(cp(K(0x0FULL)),K(0xF0ULL))", ALL),
    # Shift counts around every width, taken modulo the promoted width;
    # right shifts fill with the sign of a signed promoted value.
    ("1<<7", "sl(K(1),K(7))", ALL),
    ("1<<8", "sl(K(1),K(8))", ALL),
    ("(1<<8)>>8", "sr(sl(K(1),K(8)),K(8))", ALL),
    ("1<<15", "sl(K(1),K(15))", ALL),
    ("1<<16", "sl(K(1),K(16))", ALL),
    ("1<<31", "sl(K(1),K(31))", ALL),
    ("1<<32", "sl(K(1),K(32))", ALL),
    ("1<<33", "sl(K(1),K(33))", ALL),
    ("1<<-1", "sl(K(1),K(-1))", ALL),
    ("-1>>1", "sr(K(-1),K(1))", ALL),
    ("-1>>31", "sr(K(-1),K(31))", ALL),
    ("-1>>32", "sr(K(-1),K(32))", ALL),
    ("-1>>40", "sr(K(-1),K(40))", ALL),
    ("-128>>20", "sr(K(-128),K(20))", ALL),
    ("0x8000>>15", "sr(K(0x8000ULL),K(15))", ALL),
    # Comparisons by signedness; logical operators give 0 or 1.
    ("-1<1", "lt(K(-1),K(1))", ALL),
    ("256&&1", "la(K(256),K(1))", ALL),
    ("0x100 == 0", "eq(K(0x100ULL),K(0))", ALL),
    ("!5", "nt(K(5))", ALL),
    # Literals: decimal ones are signed, "0x" and "0b" ones unsigned, of 32
    # bits, or of 64 bits in the 64-bit types.
    ("-2147483648", "K(-2147483647LL-1)", ALL),
    ("0xFFFFFFFF", "K(0xFFFFFFFFULL)", ALL),
    ("0x1FF", "K(0x1FFULL)", ALL),
    ("0b100000001", "K(0x101ULL)", ALL),
    ("9223372036854775807", "K(9223372036854775807LL)", WIDE),
    ("-9223372036854775808", "K(-9223372036854775807LL-1)", WIDE),
    ("0xFFFFFFFFFFFFFFFF", "K(0xFFFFFFFFFFFFFFFFULL)", WIDE),
    ("0x0000000000000000ffffffffffffffff", "K(0xFFFFFFFFFFFFFFFFULL)", WIDE),
    ("0b" + "1" * 64, "K(0xFFFFFFFFFFFFFFFFULL)", WIDE),
    ("9007199254740993", "K(9007199254740993LL)", WIDE),
    ("0xFFFFFFFFFFFFFC00", "K(0xFFFFFFFFFFFFFC00ULL)", WIDE),
    # Wrap-around modulo 2^64.
    ("0x7FFFFFFFFFFFFFFF+1", "ad(K(0x7FFFFFFFFFFFFFFFULL),K(1))", WIDE),
    ("-9223372036854775808-1", "sb(K(-9223372036854775807LL-1),K(1))", WIDE),
    ("4294967296*4294967296", "ml(K(4294967296LL),K(4294967296LL))", WIDE),
    ("4294967295*4294967297", "ml(K(4294967295LL),K(4294967297LL))", WIDE),
    ("3037000500*3037000500", "ml(K(3037000500LL),K(3037000500LL))", WIDE),
    ("0xFFFFFFFFFFFFFFFF*0xFFFFFFFFFFFFFFFF", "ml(K(0xFFFFFFFFFFFFFFFFULL),K(0xFFFFFFFFFFFFFFFFULL))", WIDE),
    ("-(-9223372036854775808)", "ng(K(-9223372036854775807LL-1))", WIDE),
    ("--(-9223372036854775808)", "de(K(-9223372036854775807LL-1))", WIDE),
    ("++(9223372036854775807)", "in(K(9223372036854775807LL))", WIDE),
    ("-9223372036854775808/-1", "dv(K(-9223372036854775807LL-1),K(-1))", WIDE),
    ("-9223372036854775808%-1", "md(K(-9223372036854775807LL-1),K(-1))", WIDE),
    ("0x8000000000000000/2", "dv(K(0x8000000000000000ULL),K(2))", WIDE),
    # Shift counts modulo 64.
    ("1<<63", "sl(K(1),K(63))", WIDE),
    ("1<<64", "sl(K(1),K(64))", WIDE),
    ("1<<65", "sl(K(1),K(65))", WIDE),
    ("1<<63>>63", "sr(sl(K(1),K(63)),K(63))", WIDE),
    ("-1>>63", "sr(K(-1),K(63))", WIDE),
    ("-1>>64", "sr(K(-1),K(64))", WIDE),
    ("-1>>65", "sr(K(-1),K(65))", WIDE),
    ("-1>>-1", "sr(K(-1),K(-1))", WIDE),
    ("0x8000000000000000>0", "gt(K(0x8000000000000000ULL),K(0))", WIDE),
    ("5&&0x100000000", "la(K(5),K(0x100000000ULL))", WIDE),
    ("!0x100000000", "nt(K(0x100000000ULL))", WIDE),
    ("0x100000000||0", "lo(K(0x100000000ULL),K(0))", WIDE),
]
FLOAT_FIXED = [
    # IEEE results: infinities, NaN and its sign, signed zero, comparisons with NaN.
    ("1/0", "dv(K(1.),K(0.))", ALL),
    ("-1/0", "dv(K(-1.),K(0.))", ALL),
    ("0/0", "dv(K(0.),K(0.))", ALL),
    ("-(0/0)", "ng(dv(K(0.),K(0.)))", ALL),
    ("(1/0)-(1/0)", "sb(dv(K(1.),K(0.)),dv(K(1.),K(0.)))", ALL),
    ("0*(1/0)", "ml(K(0.),dv(K(1.),K(0.)))", ALL),
    ("(0/0)==(0/0)", "eq(dv(K(0.),K(0.)),dv(K(0.),K(0.)))", ALL),
    ("(0/0)!=(0/0)", "ne(dv(K(0.),K(0.)),dv(K(0.),K(0.)))", ALL),
    ("!(0/0)", "nt(dv(K(0.),K(0.)))", ALL),
    ("(0/0)&&1", "la(dv(K(0.),K(0.)),K(1.))", ALL),
    ("-0", "K(-0.)", ALL),
    ("!(-0)", "nt(K(-0.))", ALL),
    ("-0==0", "eq(K(-0.),K(0.))", ALL),
    ("-0.9", "K(-0.9)", ALL),
    ("-2.5", "K(-2.5)", ALL),
    ("0.1+0.2", "ad(K(0.1),K(0.2))", ALL),
    ("1/3", "dv(K(1.),K(3.))", ALL),
    ("16777216+1", "ad(K(16777216.),K(1.))", ALL),
    ("9007199254740992+1", "ad(K(9007199254740992.),K(1.))", ALL),
    ("1e308*10", "ml(K(1e308),K(10.))", ALL),
    # Literals at the ends of the range, and their spellings.
    ("1e39", "K(1e39)", ALL),
    ("1e400", "K(1e400)", ALL),
    ("1e-50", "K(1e-50)", ALL),
    ("1e-400", "K(1e-400)", ALL),
    ("3.4028235e38", "K(3.4028235e38)", ALL),
    ("3.4028236e38", "K(3.4028236e38)", ALL),
    ("1e-45", "K(1e-45)", ALL),
    ("4.9406564584124654e-324", "K(4.9406564584124654e-324)", WIDE),
    ("2.4703282292062327e-324", "K(2.4703282292062327e-324)", WIDE),
    ("2.4703282292062328e-324", "K(2.4703282292062328e-324)", WIDE),
    ("1.7976931348623157e308", "K(1.7976931348623157e308)", WIDE),
    ("1.7976931348623158e308", "K(1.7976931348623158e308)", WIDE),
    ("1.7976931348623159e308", "K(1.7976931348623159e308)", WIDE),
    ("2.4783022126939613e-05", "K(2.4783022126939613e-05)", WIDE),
    (".5", "K(.5)", ALL),
    ("5.", "K(5.)", ALL),
    ("5.e1", "K(5.e1)", ALL),
    ("2E+3", "K(2E+3)", ALL),
    ("2.5E-2", "K(2.5E-2)", ALL),
    ("0005.2500", "K(5.25)", ALL),
    ("2--3", "sb(K(2.),K(-3.))", ALL),
    ("++5", "in(K(5.))", ALL),
    ("--5", "de(K(5.))", ALL),
    (" ( 1 + 2 ) * 3 ", "ml(ad(K(1.),K(2.)),K(3.))", ALL),
    ("1" * 120, "K(%s.)" % ("1" * 120), ALL),
    ("0" * 40 + "12.5" + "0" * 40, "K(12.5)", ALL),
    ("3" * 300 + "e-299", "K(%se-299)" % ("3" * 300), ALL),
    ("." + "9" * 120 + "e1", "K(.%se1)" % ("9" * 120), ALL),
    ("9" * 120 + "e-400", "K(%se-400)" % ("9" * 120), WIDE),
    # The integer views: truncated toward zero, the most negative integer of
    # the float's width where the value is outside its range, infinite or NaN.
    ("2147483520", "K(2147483520.)", ALL),
    ("2147483648", "K(2147483648.)", ALL),
    ("-2147483648", "K(-2147483648.)", ALL),
    ("3000000000", "K(3000000000.)", ALL),
    ("9223372036854774784", "K(9223372036854774784.)", WIDE),
    ("9223372036854775807", "K(9223372036854775807.)", WIDE),
    ("9223372036854775808", "K(9223372036854775808.)", WIDE),
    ("-9223372036854775808", "K(-9223372036854775808.)", WIDE),
    # C's integer literals: the digits as an unsigned 64-bit number converted
    # to the type (rounded once), the sign negating it, the suffix changing
    # nothing; character constants as C's int. Digits alone stay a float
    # literal, read through the nearest double as before.
    ("0x10", "K(0x10ULL)", ALL),
    ("0b101", "K(5ULL)", ALL),
    ("0o17", "K(017ULL)", ALL),
    ("0x1f", "K(0x1fULL)", ALL),
    ("0x 1F", "K(0x1FULL)", ALL),
    ("'A'", "K('A')", ALL),
    ("'\\xff'", "K('\\xff')", ALL),
    ("10u", "K(10ULL)", ALL),
    ("1ll", "K(1ULL)", ALL),
    ("-1u", "ng(K(1ULL))", ALL),
    ("-0x0", "ng(K(0ULL))", ALL),
    ("0x1000001000000001", "K(0x1000001000000001ULL)", ALL),
    ("1152921573326323713u", "K(1152921573326323713ULL)", ALL),
    ("1152921573326323713", "K(1152921573326323713.)", ALL),
    ("0xFFFFFFFFFFFFFBFF", "K(0xFFFFFFFFFFFFFBFFULL)", ALL),
    ("0xFFFFFFFFFFFFFFFFull", "K(0xFFFFFFFFFFFFFFFFULL)", ALL),
    ("-0x8000000000000000", "ng(K(0x8000000000000000ULL))", ALL),
    # Float suffixes: an "f" literal is a float constant taken in the type,
    # an "l" one is read as without the suffix; the line is computed in the type.
    ("1.0f/3.0f", "dv(K(1.0f),K(3.0f))", ALL),
    ("1e3f", "K(1e3f)", ALL),
    (".5f", "K(.5f)", ALL),
    ("1.5F", "K(1.5F)", ALL),
    ("0x1p-3f", "K(0x1p-3f)", ALL),
    ("0.1f", "K(0.1f)", ALL),
    ("1.5L", "K(1.5)", ALL),
    ("0.1L", "K((double)0.1)", ALL),
    ("1.000000059604644776257986737988403547205962240695953369140625f",
     "K(1.000000059604644776257986737988403547205962240695953369140625f)", ALL),
    ("1.000000059604644776257986737988403547205962240695953369140625L",
     "K((double)1.000000059604644776257986737988403547205962240695953369140625)", ALL),
    ("1e39f", "K(1e39f)", ALL),
    ("1e-50f", "K(1e-50f)", ALL),
]


def fixed_lines(type_name):
    """The fixed lines checked in `type_name`, as (line, C) pairs."""
    if type_name in FLOAT_TYPES:
        table, width = FLOAT_FIXED, FLOAT_TYPES[type_name][1]
    else:
        table, width = INT_FIXED, INT_TYPES[type_name][1]
    return [(line, c) for line, c, widths in table if widths is None or width in widths]


class Node:
    """An expression: its equation text pieces are built when printed."""

    __slots__ = ("kind", "op", "c", "children", "level", "text")

    def __init__(self, kind, op=None, c=None, children=(), level=PRIMARY, text=None):
        self.kind, self.op, self.c, self.children, self.level, self.text = kind, op, c, children, level, text


class Generator:
    def __init__(self, rng, type_name, new_forms=True, names_table=None):
        """`new_forms` False writes only the forms of the earlier language
        (no suffixes, character constants, upper-case or octal prefixes,
        signed hexadecimal, large decimal literals, hexadecimal floats, "?:",
        repeated prefix operators or trailing ";"; in the float types no
        integer literals and no float suffixes)."""
        self.rng = rng
        self.type = type_name
        self.new_forms = new_forms
        self.is_float = type_name in FLOAT_TYPES
        if self.is_float:
            self.width = FLOAT_TYPES[type_name][1]
            self.levels = FLOAT_LEVELS
            self.weights = [1, 1, 1, 1.5, 4, 4]
            self.prefix = FLOAT_PREFIX
        else:
            self.signed, self.width = INT_TYPES[type_name][:2]
            # The grammar reads decimal literals as signed and "0x"/"0b" literals
            # as unsigned integers of 32 bits, or of 64 bits in the 64-bit types.
            self.literal_bits = 64 if self.width == 64 else 32
            self.levels = INT_LEVELS
            self.weights = [1, 1, 2, 2, 2, 1, 1.5, 3, 4, 4]
            self.prefix = INT_PREFIX
        # Names of the table (names_reference.py) in place of some literals.
        self.names = names_reference.Names(names_table, self) if names_table else None

    # ---- literals -------------------------------------------------------

    def interesting_int(self, bits, signed):
        r = self.rng
        lo, hi = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)
        choice = r.random()
        if choice < 0.3:
            v = r.randint(0, 20)
        elif choice < 0.45:
            v = r.randint(0, 1000)
        elif choice < 0.52:
            # Shift counts around every width.
            v = r.choice([8, 16, 32, 64]) + r.randint(-1, 1)
        elif choice < 0.65:
            w = r.choice([7, 8, 15, 16, 31, 32, 63, 64])
            v = (1 << w) + r.randint(-2, 1)
        elif choice < 0.72:
            # A power of two at any bit position, or one less.
            v = (1 << r.randint(0, bits)) - r.randint(0, 1)
        elif choice < 0.85:
            # A value of any length in bits.
            v = r.getrandbits(r.randint(1, bits))
        else:
            v = r.randint(lo, hi)
        if signed and r.random() < 0.3:
            v = -v
        return max(lo, min(hi, v))

    def int_literal(self):
        r = self.rng
        if self.new_forms:
            form = r.random()
            if form < 0.08:
                return self.char_literal()
            if form < 0.3:
                return self.c_int_literal()
        bits = self.literal_bits
        form = r.random()
        if form < 0.55:
            value = self.interesting_int(bits, True)
            digits = str(abs(value))
            if r.random() < 0.05:
                digits = "0" * r.randint(1, 3) + digits
            sign = "-" if value < 0 else ("+" if r.random() < 0.05 else "")
            text = sign + digits
            if value == -(1 << (bits - 1)):
                c = "(%d%s-1)" % (value + 1, "LL")
            else:
                c = "(%d%s)" % (value, "LL")
        else:
            value = self.interesting_int(bits, False)
            if form < 0.85:
                prefix, digits = "0x", format(value, "x")
                if r.random() < 0.4:
                    digits = digits.upper()
            else:
                prefix, digits = "0b", format(value, "b")
            if r.random() < 0.1:
                digits = "0" * r.randint(1, 4) + digits
            # The same digits are a C literal (binary constants are a GCC extension).
            c = "%s%sULL" % (prefix, digits)
            text = prefix + (r.choice([" ", "\t"]) if r.random() < 0.05 else "") + digits
        return Node("lit", c="((T)%s)" % c, text=text)

    def c_int_literal(self):
        """A literal of the forms C adds: any value up to the unsigned
        maximum of the literal width, a sign before any base, "0X", "0B",
        and a suffix. The value is taken in the type whatever the suffix."""
        r = self.rng
        bits = self.literal_bits
        magnitude = self.interesting_int(bits, False)
        base = r.random()
        if base < 0.4:
            digits = str(magnitude)
        elif base < 0.8:
            digits = r.choice(["0x", "0X"]) + format(magnitude, r.choice("xX"))
        else:
            digits = r.choice(["0b", "0B"]) + format(magnitude, "b")
        sign = r.choice(["", "", "-", "+"])
        suffix = r.choice(INT_SUFFIXES) if r.random() < 0.6 else ""
        c = "((T)(%s%dULL))" % ("0ULL - " if sign == "-" else "", magnitude)
        return Node("lit", c=c, text=sign + digits + suffix)

    def char_literal(self):
        r = self.rng
        form = r.random()
        if form < 0.5:
            body = r.choice([chr(b) for b in range(32, 127) if chr(b) not in "'\\"])
        elif form < 0.7:
            body = r.choice(CHAR_ESCAPES)
        elif form < 0.85:
            body = "\\" + format(r.randint(0, 255), "o").zfill(r.randint(1, 3))
        else:
            body = "\\x" + format(r.randint(0, 255), r.choice(["x", "X", "02x"]))
        text = "'" + body + "'"
        # The same constant in C: an int, of a signed char on x86-64.
        return Node("lit", c="((T)%s)" % text, text=text)

    def float_int_literal(self):
        """An integer literal of the integer types in a float type: its digits
        as an unsigned 64-bit number converted to the type, the suffix changing
        nothing. Digits alone are a float literal: a decimal one here always
        has a suffix."""
        r = self.rng
        if r.random() < 0.15:
            return self.char_literal()
        if r.random() < 0.3:
            # Next to a midpoint between two neighbours of the type (24 or 53 bits) at any binade.
            precision = 24 if self.width == 32 else 53
            k = r.randint(precision + 1, 63)
            magnitude = (1 << k) + (r.getrandbits(precision - 1) << (k - precision + 1)) \
                + (1 << (k - precision)) + r.randint(-1, 1)
        else:
            magnitude = self.interesting_int(64, False)
        suffix = r.choice(INT_SUFFIXES) if r.random() < 0.4 else ""
        base = r.random()
        if base < 0.3:
            digits = str(magnitude)
            suffix = suffix or r.choice(INT_SUFFIXES)
        elif base < 0.7:
            digits = r.choice(["0x", "0X"]) + (r.choice([" ", "\t"]) if r.random() < 0.05 else "") \
                + format(magnitude, r.choice("xX"))
        elif base < 0.85:
            digits = r.choice(["0b", "0B"]) + format(magnitude, "b")
        else:
            digits = r.choice(["0o", "0O"]) + format(magnitude, "o")
        return Node("lit", c="((T)%dULL)" % magnitude, text=digits + suffix)

    def float_suffix(self, text, unsuffixed_c):
        """`text` with at times a float suffix, and the C expression of its
        value: a float constant for "f", the unsuffixed reading for "l"."""
        r = self.rng
        if not self.new_forms or r.random() >= 0.2:
            return text, unsuffixed_c
        suffix = r.choice("fFlL")
        if suffix in "fF":
            return text + suffix, "((T)%sf)" % text
        return text + suffix, unsuffixed_c

    def hex_float_literal(self):
        r = self.rng
        mantissa = format(r.getrandbits(r.choice([4, 12, 24, 28, 53, 60, 80])), "x")
        cut = r.randint(0, len(mantissa))
        if r.random() < 0.3:
            digits = mantissa
        else:
            digits = mantissa[:cut] + "." + mantissa[cut:]
        limit = 160 if self.width == 32 else 1100
        exponent = r.randint(-limit, limit) if r.random() < 0.3 else r.randint(-10, 10)
        text = r.choice(["0x", "0X"]) + digits + r.choice("pP") + ("-" if exponent < 0 else r.choice(["", "+"])) \
            + str(abs(exponent))
        # C rounds the constant once to its type: a float constant has the "f" suffix.
        c = text + ("f" if self.width == 32 else "")
        text, c = self.float_suffix(text, "((T)%s)" % c)
        return Node("lit", c=c, text=text)

    def float_literal(self):
        r = self.rng
        if self.new_forms and r.random() < 0.15:
            return self.hex_float_literal()
        if self.new_forms and r.random() < 0.15:
            return self.float_int_literal()
        choice = r.random()
        long_digits = False
        if choice < 0.15:
            mantissa = str(r.randint(0, 3))
        elif choice < 0.5:
            mantissa = str(r.randint(0, 100000))
        elif choice < 0.9:
            mantissa = str(r.randint(0, 10 ** r.randint(1, 17)))
        else:
            # More digits than the type holds, leading zeros among them.
            long_digits = True
            mantissa = "".join(r.choice("0123456789") for _ in range(r.randint(1, 120)))
        point = r.random()
        if point < 0.3:
            text = mantissa
        elif point < 0.4:
            text = mantissa + "."
        else:
            cut = r.randint(0, len(mantissa))
            text = mantissa[:cut] + "." + mantissa[cut:]
            if text.startswith(".") and len(text) == 1:
                text = "0."
        if r.random() < 0.35:
            limit = 50 if self.width == 32 else 330
            if long_digits:
                limit = 400
            exponent = r.randint(-limit, limit) if r.random() < 0.5 else r.randint(-8, 8)
            sign = "-" if exponent < 0 else r.choice(["", "+"])
            digits = str(abs(exponent))
            if r.random() < 0.1:
                digits = "0" + digits
            text += r.choice("eE") + sign + digits
        # As C source the same text is a double constant once it has a point or an exponent.
        is_float_constant = "." in text or "e" in text or "E" in text
        c = text if is_float_constant else text + "."
        if self.width == 32:
            c = "(float)" + c
        if is_float_constant:
            text, c = self.float_suffix(text, "((T)%s)" % c)
            return Node("lit", c=c, text=text)
        return Node("lit", c="((T)%s)" % c, text=text)

    def literal(self):
        if self.names and self.rng.random() < NAME_SHARE:
            return self.names.node(2, Node)
        return self.float_literal() if self.is_float else self.int_literal()

    # ---- trees ----------------------------------------------------------

    def expression(self, budget):
        r = self.rng
        if budget <= 1 or r.random() < 0.2:
            if r.random() < 0.3:
                return self.unary(budget)
            return self.literal()
        if r.random() < 0.15:
            return self.unary(budget)
        if self.new_forms and budget >= 3 and r.random() < 0.1:
            parts = [r.randint(1, budget - 2)]
            parts.append(r.randint(1, budget - 1 - parts[0]))
            parts.append(budget - parts[0] - parts[1])
            return Node("cond", children=tuple(self.lazy_operand(b) for b in parts), level=CONDITIONAL)
        # Arithmetic more often than the levels that give 0 or 1.
        level = r.choices(range(len(self.levels)), weights=self.weights)[0]
        op, helper = r.choice(self.levels[level])
        left_budget = r.randint(1, budget - 1)
        left = self.expression(left_budget)
        right = self.lazy_operand(budget - left_budget) if op in ("&&", "||") else self.expression(budget - left_budget)
        return Node("bin", op=op, c=helper, children=(left, right), level=level)

    def lazy_operand(self, budget):
        """An operand that C may leave unevaluated: at times one that would
        divide by zero if it were."""
        if self.new_forms and not self.is_float and self.rng.random() < 0.15:
            zero = Node("lit", c="((T)0)", text="0")
            op, helper = self.rng.choice([("/", "dv"), ("%", "md")])
            return Node("bin", op=op, c=helper, children=(self.expression(budget), zero), level=len(self.levels) - 1)
        return self.expression(budget)

    def unary(self, budget):
        op, helper = self.rng.choice(self.prefix)
        if self.new_forms and self.rng.random() < 0.3:
            operand = self.unary(budget)
        else:
            operand = self.literal() if budget <= 1 or self.rng.random() < 0.6 else self.expression(budget - 1)
        return Node("un", op=op, c=helper, children=(operand,), level=UNARY)

    # ---- output ---------------------------------------------------------

    def blank(self):
        r = self.rng.random()
        if r < 0.8:
            return ""
        return self.rng.choice([" ", " ", "  ", "\t"])

    def join(self, left, right, right_is_signed_literal, after_binary):
        """Joins two pieces of the equation text with optional blanks.

        A sign at the end of `left` touching a sign at the start of `right`
        could form another token ("-" "-5" is "--5", the decrement of 5), so
        a blank goes between them, except where a binary operator is followed
        by a signed decimal literal ("3--5" is 3 minus -5). A prefix "-" or
        "+" touching "0x" or "0b" would read as a signed literal "-0": a blank
        goes there too.
        """
        need = False
        if left and right and left[-1] in "+-" and right[0] in "+-":
            need = not (after_binary and right_is_signed_literal)
        if left and right and left[-1] in "+-" and not after_binary and right[:2] in ("0x", "0b"):
            need = True
        gap = self.blank()
        if need and not gap:
            gap = " "
        return left + gap + right

    def render(self, node, min_level):
        """Equation text and C expression of `node` where an operand of
        precedence `min_level` or tighter is required."""
        if node.kind == "lit":
            text, c, signed_literal = node.text, node.c, node.text[0] in "+-"
        elif node.kind == "un":
            (operand,) = node.children
            inner, inner_c, inner_signed = self.render(operand, PRIMARY)
            text = self.join(node.op, inner, inner_signed, after_binary=False)
            c = "%s(%s)" % (node.c, inner_c) if node.c else inner_c
            signed_literal = False
        elif node.kind == "cond":
            # The condition binds tighter than "?:", the first branch is any
            # expression, the second again a conditional (right to left).
            cond, first, second = node.children
            ctext, cc, _ = self.render(cond, CONDITIONAL + 1)
            ftext, fc, fsigned = self.render(first, CONDITIONAL)
            stext, sc, ssigned = self.render(second, CONDITIONAL)
            text = self.join(self.join(ctext + self.blank() + "?", ftext, fsigned, after_binary=True) + self.blank()
                             + ":", stext, ssigned, after_binary=True)
            # C evaluates only the branch it chooses.
            c = "((T)((%s) != 0 ? (%s) : (%s)))" % (cc, fc, sc)
            signed_literal = False
        else:
            left, right = node.children
            ltext, lc, _ = self.render(left, node.level)
            rtext, rc, rsigned = self.render(right, node.level + 1)
            text = self.join(ltext + self.blank() + node.op, rtext, rsigned, after_binary=True)
            if node.op in ("&&", "||"):
                # C's own operator, which evaluates the right operand only when it must.
                c = "((T)((%s) != 0 %s (%s) != 0))" % (lc, node.op, rc)
            else:
                c = "%s(%s,%s)" % (node.c, lc, rc)
            signed_literal = False
        if node.level < min_level or self.rng.random() < 0.08:
            text = "(" + self.blank() + text + self.blank() + ")"
            signed_literal = False
        return text, c, signed_literal

    def line(self):
        while True:
            tree = self.expression(self.rng.choice([1, 2, 3, 5, 8, 12, 20]))
            text, c, _ = self.render(tree, 0)
            if self.rng.random() < 0.1:
                text = self.blank() + " " + text + self.blank()
            if self.new_forms and self.rng.random() < 0.05:
                text += self.blank() + ";" + self.blank()
            if len(text) <= MAX_LINE:
                return text, c


# ---- the C program ----------------------------------------------------------

C_COMMON = r"""
#include <math.h>
#include <stdio.h>
#include <string.h>

static int dz; /* set by a division or remainder by zero */
#define K(x) ((T)(x)) /* a literal of the fixed lines */

static void bits(unsigned long long pattern, int width)
{
    char text[64 + 3] = "0b";
    for (int i = 0; i < width; ++i)
        text[2 + i] = ((pattern >> (width - 1 - i)) & 1u) ? '1' : '0';
    text[2 + width] = 0;
    fputs(text, stdout);
}
"""

# Operations of an integer type T whose operands are promoted to P (C's
# integer promotions); U is the unsigned type of P's width. Wrap-around is
# computed in U and converted back, which GCC defines as reduction modulo
# 2^width; ">>" of a negative signed value is GCC's arithmetic shift.
C_INT_OPS = r"""
static T ad(T a, T b) { return (T)((U)(P)a + (U)(P)b); }
static T sb(T a, T b) { return (T)((U)(P)a - (U)(P)b); }
static T ml(T a, T b) { return (T)((U)(P)a * (U)(P)b); }
static T dv(T a, T b)
{
    P x = a, y = b;
    if (y == 0) { dz = 1; return 0; }
#if P_SIGNED
    if (y == -1) return (T)((U)0 - (U)x); /* MIN / -1 wraps to MIN */
#endif
    return (T)(x / y);
}
static T md(T a, T b)
{
    P x = a, y = b;
    if (y == 0) { dz = 1; return 0; }
#if P_SIGNED
    if (y == -1) return 0;
#endif
    return (T)(x % y);
}
static T sl(T a, T b) { return (T)((U)(P)a << ((U)(P)b & (P_BITS - 1))); }
static T sr(T a, T b) { return (T)((P)a >> ((U)(P)b & (P_BITS - 1))); }
static T lt(T a, T b) { return (P)a < (P)b; }
static T le(T a, T b) { return (P)a <= (P)b; }
static T gt(T a, T b) { return (P)a > (P)b; }
static T ge(T a, T b) { return (P)a >= (P)b; }
static T eq(T a, T b) { return (P)a == (P)b; }
static T ne(T a, T b) { return (P)a != (P)b; }
static T ba(T a, T b) { return (T)((P)a & (P)b); }
static T bx(T a, T b) { return (T)((P)a ^ (P)b); }
static T bo(T a, T b) { return (T)((P)a | (P)b); }
static T la(T a, T b) { return a != 0 && b != 0; }
static T lo(T a, T b) { return a != 0 || b != 0; }
static T ng(T b) { return (T)((U)0 - (U)(P)b); }
static T nt(T b) { return b == 0; }
static T cp(T b) { return (T)~(P)b; }
static T in(T b) { return (T)((U)(P)b + 1u); }
static T de(T b) { return (T)((U)(P)b - 1u); }

static void result(T r)
{
    if (dz) {
        puts("division by zero");
        return;
    }
    UT pattern = (UT)r;
#if WIDTH == 64
    printf("0x%llx\t%lld\t%f\t+%llu\t", (unsigned long long)pattern, (long long)(ST)r, (double)r,
           (unsigned long long)pattern);
#else
#if WIDTH == 8
    printf("0x%02x\t", (unsigned)pattern);
#else
    printf("0x%x\t", (unsigned)pattern);
#endif
    /* The Float text shows the value as the nearest float. */
    printf("%d\t%f\t+%u\t", (int)(ST)r, (double)(float)r, (unsigned)pattern);
#endif
    bits(pattern, WIDTH);
    putchar('\n');
}
"""

# Operations of a float type T: plain C arithmetic in T (SSE, no excess
# precision on x86-64), comparisons giving 1 or 0.
C_FLOAT_OPS = r"""
static T ad(T a, T b) { return a + b; }
static T sb(T a, T b) { return a - b; }
static T ml(T a, T b) { return a * b; }
static T dv(T a, T b) { return a / b; }
static T lt(T a, T b) { return a < b; }
static T le(T a, T b) { return a <= b; }
static T gt(T a, T b) { return a > b; }
static T ge(T a, T b) { return a >= b; }
static T eq(T a, T b) { return a == b; }
static T ne(T a, T b) { return a != b; }
static T la(T a, T b) { return a != 0 && b != 0; }
static T lo(T a, T b) { return a != 0 || b != 0; }
static T ng(T b) { return -b; }
static T nt(T b) { return b == 0; }
static T in(T b) { return b + 1; }
static T de(T b) { return b - 1; }

static void result(T r)
{
    /* Int, uInt and Hex show the value truncated toward zero to a signed
       integer of the float's width; NaN, the infinities and values outside
       that range show the most negative one. */
    double t = trunc((double)r);
#if WIDTH == 64
    long long view = (t >= -0x1p63 && t < 0x1p63) ? (long long)t : (long long)(-0x7fffffffffffffffLL - 1);
    unsigned long long pattern;
    memcpy(&pattern, &r, sizeof r);
    printf("0x%llx\t%lld\t%f\t+%llu\t*Bitwise* binary: ", (unsigned long long)view, view, (double)r,
           (unsigned long long)view);
#else
    int view = (t >= -0x1p31 && t < 0x1p31) ? (int)t : (int)(-0x7fffffff - 1);
    unsigned int pattern;
    memcpy(&pattern, &r, sizeof r);
    printf("0x%x\t%d\t%f\t+%u\t*Bitwise* binary: ", (unsigned)view, view, (double)r, (unsigned)view);
#endif
    bits(pattern, WIDTH);
    putchar('\n');
}
"""


def c_program(type_name, expressions, chunk=250):
    if type_name in FLOAT_TYPES:
        ctype, width = FLOAT_TYPES[type_name]
        head = "typedef %s T;\n#define WIDTH %d\n%s%s%s%s" % (
            ctype, width, C_COMMON, names_reference.C_HEADERS, C_FLOAT_OPS, names_reference.c_float_functions())
        head += "#define DEFAULT_NAN ((T)(sizeof(T) == 4 ? nan_f() : nan_d()))\n"
    else:
        signed, width, ctype, promoted, signed_view = INT_TYPES[type_name]
        p_signed = promoted in ("int", "long long")
        unsigned_of = {"int": "unsigned int", "unsigned int": "unsigned int",
                       "long long": "unsigned long long", "unsigned long long": "unsigned long long"}
        unsigned_t = {8: "unsigned char", 16: "unsigned short", 32: "unsigned int", 64: "unsigned long long"}[width]
        head = ("typedef %s T;\ntypedef %s P;\ntypedef %s U;\ntypedef %s ST;\ntypedef %s UT;\n"
                "#define P_SIGNED %d\n#define P_BITS %d\n#define WIDTH %d\n%s%s") % (
            ctype, promoted, unsigned_of[promoted], signed_view, unsigned_t,
            1 if p_signed else 0, 64 if "long long" in promoted else 32, width, C_COMMON, C_INT_OPS)
        head += "#define W WIDTH\n%s%s" % (names_reference.C_HEADERS, names_reference.C_INTEGER_NAMES)
    parts = [head]
    count = (len(expressions) + chunk - 1) // chunk
    for i in range(count):
        parts.append("static void chunk%d(void)\n{\n" % i)
        for c in expressions[i * chunk:(i + 1) * chunk]:
            parts.append("    dz = 0; result(%s);\n" % c)
        parts.append("}\n")
    parts.append("int main(void)\n{\n")
    parts.extend("    chunk%d();\n" % i for i in range(count))
    parts.append("    return ferror(stdout) != 0;\n}\n")
    return "".join(parts)


FIELDS = ("hex", "int", "float", "uint", "binary")


def compare(lines, expected, actual_json):
    """Returns a list of (line, expected, actual) disagreements."""
    failures = []
    for line, want, got_text in zip(lines, expected, actual_json):
        try:
            got = json.loads(got_text)
        except ValueError:
            got = None
        if not isinstance(got, dict):
            failures.append((line, want, "not a JSON object: " + got_text))
        elif got.get("expression") != line:
            failures.append((line, want, "answer to another line: " + got_text))
        elif want == "division by zero":
            if got.get("ok") is not False or got.get("error") != "division by zero":
                failures.append((line, want, got_text))
        elif got.get("ok") is not True or "\t".join(got.get(f, "") for f in FIELDS) != want:
            failures.append((line, want, got_text))
    if len(actual_json) != len(lines) or len(expected) != len(lines):
        failures.append(("", "%d lines" % len(lines),
                         "%d C results, %d CLI answers" % (len(expected), len(actual_json))))
    return failures


def run_seed(name, lines, seed_text=None):
    """The seed and the number of lines of a run: TALLYVOX_DIFF_SEED (a
    number, or "random") and TALLYVOX_DIFF_LINES when set, else `seed_text`,
    else a seed derived from `name`, and `lines`; with the environment that
    runs the same lines again."""
    seed_text = os.environ.get("TALLYVOX_DIFF_SEED") or seed_text
    if seed_text is None:
        seed = sum(ord(ch) << (8 * i) for i, ch in enumerate(name))
    elif seed_text == "random":
        seed = random.SystemRandom().randrange(1 << 32)
    else:
        seed = int(seed_text)
    count = int(os.environ.get("TALLYVOX_DIFF_LINES") or lines)
    return seed, count, "TALLYVOX_DIFF_SEED=%d TALLYVOX_DIFF_LINES=%d" % (seed, count)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="tallyvox-cli to test")
    parser.add_argument("--type", required=True, choices=sorted(INT_TYPES) + sorted(FLOAT_TYPES))
    parser.add_argument("--cc", default="gcc")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--lines", type=int, default=20000)
    parser.add_argument("--seed", default=None, help="default: derived from the type name")
    parser.add_argument("--names-table", default=None,
                        help="the names_table program: lines then use the name table's names")
    args = parser.parse_args()

    seed, count, rerun = run_seed(args.type, args.lines, args.seed)

    started = time.monotonic()
    rng = random.Random(seed)
    table = None
    if args.names_table:
        table = names_reference.read_table(args.names_table)
        missing = names_reference.unreferenced(table)
        if missing:
            print("names of the table without a reference in names_reference.py: " + ", ".join(missing))
            return 1
    generator = Generator(rng, args.type, names_table=table)
    fixed = fixed_lines(args.type)
    lines, expressions = zip(*(fixed + [generator.line() for _ in range(count)]))

    os.makedirs(args.work_dir, exist_ok=True)
    source = os.path.join(args.work_dir, "expected_%s.c" % args.type)
    program = os.path.join(args.work_dir, "expected_%s" % args.type)
    with open(source, "w") as f:
        f.write(c_program(args.type, expressions))
    with open(os.path.join(args.work_dir, "lines_%s.txt" % args.type), "w") as f:
        f.write("\n".join(lines) + "\n")
    generated = time.monotonic()

    # -O0: every operation runs as the helper says; no contraction into FMA.
    subprocess.run([args.cc, "-std=gnu11", "-O0", "-ffp-contract=off", "-fno-fast-math", "-frounding-math",
                    "-w", "-o", program, source, "-lm"], check=True)
    compiled = time.monotonic()

    expected = subprocess.run([program], check=True, stdout=subprocess.PIPE, text=True).stdout.splitlines()
    cli = subprocess.run([args.cli, "--json", "-t", args.type], input="\n".join(lines) + "\n",
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    finished = time.monotonic()
    if cli.returncode not in (0, 1):
        print("tallyvox-cli ended with status %d: %s" % (cli.returncode, cli.stderr[-2000:]))
        print("rerun with %s" % rerun)
        return 1

    failures = compare(lines, expected, cli.stdout.splitlines())
    divisions = sum(1 for e in expected if e == "division by zero")
    print("%s: %d fixed and %d random lines (%d division by zero), seed %d; generate %.1f s, compile %.1f s, run %.1f s"
          % (args.type, len(fixed), count, divisions, seed, generated - started, compiled - generated,
             finished - compiled))
    if generator.names:
        names = generator.names
        usable = {r["spelling"] for r in names.constants + names.calls + names.sizeof}
        print("%d of the %d names of the type drawn%s" % (len(names.drawn & usable), len(usable),
              "" if usable <= names.drawn else "; not drawn: " + ", ".join(sorted(usable - names.drawn))))
    if failures:
        print("%d lines disagree with the C compiler (first ones below); rerun with %s" % (len(failures), rerun))
        for line, want, got in failures[:10]:
            print("  line:     %s\n  C:        %s\n  tallyvox: %s" % (line, want, got))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
