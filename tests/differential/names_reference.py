"""Names in the differential test's lines: C's functions, macros and sizeof.

The spellings come from the name table itself (the names_table program
prints one JSON object per spelling); every spelling the test draws needs a
reference here, and one that has none fails the test, so that a new row of
the table cannot go untested. The references are independent of the
implementation:

- the bit builtins, abs, labs, llabs, the macros and sizeof are gcc's and
  glibc's own, called in the compiled C program on the line's values of the
  type (C converts each argument to the builtin's parameter type); the
  generic spellings (popcount, clz, rotl ...) and C23's stdc_ names, which
  Debian 12's C library lacks, are written with the builtins at the chosen
  type's width, clz and ctz of 0 being the width as C23 defines them (and
  __builtin_clz(0), which gcc leaves undefined, its parameter's width);
- the functions IEEE 754 defines as exact operations (sqrt, fma, fmod,
  remainder, the roundings, fabs, copysign, fmin, fmax, nextafter, ldexp,
  scalbn, logb) are glibc's, which computes them exactly;
- the other float functions are computed here with mpmath at 300 bits and
  rounded once to the type (to nearest, ties to even, with gradual
  underflow and overflow to an infinity). Their arguments are literals of
  values exact in the type, so that the true value is known here; at a zero,
  an infinity or a NaN argument, where C's Annex F gives each result exactly,
  the result is glibc's.

A NaN that a function makes from numbers is the default NaN of x86-64
arithmetic (sign set, as 0.0/0.0 gives); a NaN argument passes through (of
two, the first), which the C program applies to glibc's results; fabs and
copysign set the sign bit of a NaN as of any other value.
"""

import json
import math
import struct
import subprocess

import mpmath

MPMATH_BITS = 300

# The exact operations: name -> arity (glibc's function of the same name,
# with the "f" suffix in float).
EXACT = {
    "sqrt": 1, "fma": 3, "fmod": 2, "remainder": 2, "fabs": 1, "floor": 1, "ceil": 1, "trunc": 1,
    "round": 1, "rint": 1, "nearbyint": 1, "fmin": 2, "fmax": 2, "copysign": 2, "nextafter": 2,
    "ldexp": 2, "scalbn": 2, "logb": 1,
}


def _cbrt(x):
    return mpmath.sign(x) * mpmath.cbrt(abs(x))


def _pow(x, y):
    if x < 0:
        if y != mpmath.floor(y):
            return None  # no real value
        magnitude = mpmath.power(-x, y)
        return -magnitude if int(y) % 2 else magnitude
    return mpmath.power(x, y)


def _error_function(x, complementary):
    """erf or erfc; beyond |x| = 30, where mpmath's series check overflows,
    the value is within 2^-1300 of its limit (erf +-1, erfc 0 or 2)."""
    if abs(x) <= 30:
        return mpmath.erfc(x) if complementary else mpmath.erf(x)
    tiny = mpmath.mpf(2) ** -5000
    if complementary:
        return tiny if x > 0 else 2 - tiny
    return 1 - tiny if x > 0 else tiny - 1


def _real(function):
    """`function` with None for an argument that has no real value."""
    def call(*args):
        value = function(*args)
        if isinstance(value, mpmath.mpc):
            return None if value.imag != 0 else value.real
        return value
    return call


# The correctly rounded functions: name -> (arity, the true value of finite,
# non-zero arguments, None where it has no real value).
ROUNDED = {
    "cbrt": (1, _cbrt),
    "hypot": (2, mpmath.hypot),
    "exp": (1, mpmath.exp),
    "exp2": (1, lambda x: mpmath.power(2, x)),
    "expm1": (1, mpmath.expm1),
    "log": (1, _real(lambda x: mpmath.log(x) if x > 0 else mpmath.mpc(0, 1))),
    "log2": (1, _real(lambda x: mpmath.log(x, 2) if x > 0 else mpmath.mpc(0, 1))),
    "log10": (1, _real(lambda x: mpmath.log10(x) if x > 0 else mpmath.mpc(0, 1))),
    "log1p": (1, _real(lambda x: mpmath.log1p(x) if x > -1 else (mpmath.ninf if x == -1 else mpmath.mpc(0, 1)))),
    "pow": (2, _pow),
    "sin": (1, mpmath.sin),
    "cos": (1, mpmath.cos),
    "tan": (1, mpmath.tan),
    "asin": (1, _real(lambda x: mpmath.asin(x) if abs(x) <= 1 else mpmath.mpc(0, 1))),
    "acos": (1, _real(lambda x: mpmath.acos(x) if abs(x) <= 1 else mpmath.mpc(0, 1))),
    "atan": (1, mpmath.atan),
    "atan2": (2, mpmath.atan2),
    "sinh": (1, mpmath.sinh),
    "cosh": (1, mpmath.cosh),
    "tanh": (1, mpmath.tanh),
    "asinh": (1, mpmath.asinh),
    "acosh": (1, _real(lambda x: mpmath.acosh(x) if x >= 1 else mpmath.mpc(0, 1))),
    "atanh": (1, _real(lambda x: mpmath.atanh(x) if abs(x) < 1
                       else (mpmath.inf * mpmath.sign(x) if abs(x) == 1 else mpmath.mpc(0, 1)))),
    "erf": (1, lambda x: _error_function(x, False)),
    "erfc": (1, lambda x: _error_function(x, True)),
}

# The C of an integer name's call in the integer type T (UT its unsigned
# type, W its width); each %s is an argument, a C expression of type T.
INTEGER_CALLS = {
    "popcount": "n_popcount(%s)",
    "clz": "n_clz(%s)",
    "ctz": "n_ctz(%s)",
    "parity": "n_parity(%s)",
    "bswap": "n_bswap(%s)",
    "rotl": "n_rotl(%s,%s)",
    "rotr": "n_rotr(%s,%s)",
    "stdc_count_ones": "n_popcount(%s)",
    "stdc_leading_zeros": "n_clz(%s)",
    "stdc_trailing_zeros": "n_ctz(%s)",
    "stdc_bit_width": "n_bit_width(%s)",
    "__builtin_popcount": "((T)__builtin_popcount(%s))",
    "__builtin_popcountl": "((T)__builtin_popcountl(%s))",
    "__builtin_popcountll": "((T)__builtin_popcountll(%s))",
    "__builtin_clz": "b_clz(%s)",
    "__builtin_clzl": "b_clzl(%s)",
    "__builtin_clzll": "b_clzll(%s)",
    "__builtin_ctz": "b_ctz(%s)",
    "__builtin_ctzl": "b_ctzl(%s)",
    "__builtin_ctzll": "b_ctzll(%s)",
    "__builtin_parity": "((T)__builtin_parity(%s))",
    "__builtin_parityl": "((T)__builtin_parityl(%s))",
    "__builtin_parityll": "((T)__builtin_parityll(%s))",
    "__builtin_bswap16": "((T)__builtin_bswap16(%s))",
    "__builtin_bswap32": "((T)__builtin_bswap32(%s))",
    "__builtin_bswap64": "((T)__builtin_bswap64(%s))",
    "abs": "((T)abs(%s))",
    "labs": "((T)labs(%s))",
    "llabs": "((T)llabs(%s))",
    "min": "n_min(%s,%s)",
    "max": "n_max(%s,%s)",
}

C_HEADERS = r"""
#include <float.h>
#include <limits.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/types.h>
#include <uchar.h>
"""

# The generic bit functions at the width W of T, from gcc's builtins; the
# builtins of clz and ctz at 0, which gcc leaves undefined, as their
# parameter's width.
C_INTEGER_NAMES = r"""
static T n_popcount(T x) { return (T)__builtin_popcountll((unsigned long long)(UT)x); }
static T n_clz(T x) { UT u = (UT)x; return (T)(u ? __builtin_clzll((unsigned long long)u) - (64 - W) : W); }
static T n_ctz(T x) { UT u = (UT)x; return (T)(u ? __builtin_ctzll((unsigned long long)u) : W); }
static T n_parity(T x) { return (T)__builtin_parityll((unsigned long long)(UT)x); }
static T n_bit_width(T x) { return (T)(W - (int)n_clz(x)); }
static T n_bswap(T x)
{
#if WIDTH == 8
    return x;
#elif WIDTH == 16
    return (T)__builtin_bswap16((UT)x);
#elif WIDTH == 32
    return (T)__builtin_bswap32((UT)x);
#else
    return (T)__builtin_bswap64((UT)x);
#endif
}
/* A rotation count: C's value of the count modulo the width. */
static unsigned n_count(T n)
{
    if ((T)-1 < 0) { long long v = (long long)n % W; return (unsigned)(v < 0 ? v + W : v); }
    return (unsigned)((unsigned long long)(UT)n % W);
}
static T n_rotl(T x, T n) { unsigned c = n_count(n); UT u = (UT)x; return c ? (T)(UT)((u << c) | (u >> (W - c))) : x; }
static T n_rotr(T x, T n) { unsigned c = n_count(n); UT u = (UT)x; return c ? (T)(UT)((u >> c) | (u << (W - c))) : x; }
static T n_min(T a, T b) { return b < a ? b : a; }
static T n_max(T a, T b) { return a < b ? b : a; }
static T b_clz(unsigned x) { return (T)(x ? __builtin_clz(x) : 32); }
static T b_clzl(unsigned long x) { return (T)(x ? __builtin_clzl(x) : 64); }
static T b_clzll(unsigned long long x) { return (T)(x ? __builtin_clzll(x) : 64); }
static T b_ctz(unsigned x) { return (T)(x ? __builtin_ctz(x) : 32); }
static T b_ctzl(unsigned long x) { return (T)(x ? __builtin_ctzl(x) : 64); }
static T b_ctzll(unsigned long long x) { return (T)(x ? __builtin_ctzll(x) : 64); }
"""

# The float functions through glibc in float (suffix "f") and double, with
# the NaN rule on top; a count of ldexp and scalbn truncated toward zero
# (a NaN count passes through as every NaN argument).
C_FLOAT_RULE = r"""
static float nan_f(void) { unsigned b = 0xffc00000u; float f; memcpy(&f, &b, sizeof f); return f; }
static double nan_d(void) { unsigned long long b = 0xfff8000000000000ull; double d; memcpy(&d, &b, sizeof d); return d; }
#define RULE(r, a, b, c, dflt) (isnan(r) ? (isnan(a) ? (a) : isnan(b) ? (b) : isnan(c) ? (c) : dflt()) : (r))
static int count_f(float n) { float t = truncf(n); return t >= 2147483520.0f ? INT_MAX : t <= -2147483648.0f ? INT_MIN : (int)t; }
static int count_d(double n) { double t = trunc(n); return t >= 2147483647.0 ? INT_MAX : t <= -2147483648.0 ? INT_MIN : (int)t; }
"""


# The functions that only set the sign bit, of a NaN too.
SIGN_ONLY = ("fabs", "copysign")


def c_float_functions():
    """The C helpers g_NAME_f and g_NAME_d of every function glibc computes here."""
    out = [C_FLOAT_RULE]
    names = dict(EXACT)
    names.update({name: arity for name, (arity, _) in ROUNDED.items()})
    for name, arity in sorted(names.items()):
        for suffix, ctype, letter in (("f", "float", "f"), ("", "double", "d")):
            params = ", ".join("%s %s" % (ctype, "abc"[i]) for i in range(arity))
            args = ["abc"[i] for i in range(arity)]
            if name in ("ldexp", "scalbn"):
                call = "isnan(b) ? b : %s%s(a, count_%s(b))" % (name, suffix, letter)
            else:
                call = "%s%s(%s)" % (name, suffix, ", ".join(args))
            padded = args + ["(%s)0" % ctype] * (3 - arity)
            if name in SIGN_ONLY:
                out.append("static %s g_%s_%s(%s) { return %s; }\n" % (ctype, name, letter, params, call))
            else:
                out.append("static %s g_%s_%s(%s) { %s r = %s; return RULE(r, %s, nan_%s); }\n"
                           % (ctype, name, letter, params, ctype, call, ", ".join(padded), letter))
    return "".join(out)


# sizeof: C's type specifiers (in any order, as C allows) and the type names
# of the C library's headers, with pointers.
SPECIFIER_TYPES = [
    ["char"], ["signed", "char"], ["unsigned", "char"], ["short"], ["short", "int"], ["signed", "short"],
    ["unsigned", "short"], ["unsigned", "short", "int"], ["int"], ["signed"], ["signed", "int"], ["unsigned"],
    ["unsigned", "int"], ["long"], ["long", "int"], ["signed", "long"], ["unsigned", "long"],
    ["unsigned", "long", "int"], ["long", "long"], ["long", "long", "int"], ["unsigned", "long", "long"],
    ["signed", "long", "long", "int"], ["float"], ["double"], ["long", "double"], ["_Bool"], ["bool"],
]
LIBRARY_TYPES = [
    "int8_t", "uint8_t", "int16_t", "uint16_t", "int32_t", "uint32_t", "int64_t", "uint64_t",
    "int_least8_t", "uint_least8_t", "int_least16_t", "uint_least16_t", "int_least32_t", "uint_least32_t",
    "int_least64_t", "uint_least64_t", "int_fast8_t", "uint_fast8_t", "int_fast16_t", "uint_fast16_t",
    "int_fast32_t", "uint_fast32_t", "int_fast64_t", "uint_fast64_t", "intmax_t", "uintmax_t", "intptr_t",
    "uintptr_t", "size_t", "ssize_t", "ptrdiff_t", "wchar_t", "char16_t", "char32_t",
]


def read_table(program):
    """The spellings of the name table: dicts with spelling, row, role,
    arity, integer, float and inFloat."""
    out = subprocess.run([program], check=True, stdout=subprocess.PIPE, text=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def unreferenced(table):
    """The spellings a line may use that have no reference here."""
    missing = []
    for row in table:
        role, name = row["role"], row["row"]
        if role == "integer" and name not in INTEGER_CALLS:
            missing.append(row["spelling"])
        elif role == "float" and name not in EXACT and name not in ROUNDED:
            missing.append(row["spelling"])
        elif role not in ("integer", "float", "constant", "sizeof", "answer"):
            missing.append(row["spelling"])
    return missing


# ---- rounding to the type ---------------------------------------------------

FORMATS = {32: (24, -126, 127), 64: (53, -1022, 1023)}


def round_to(value, width):
    """The real `value` (an mpf, finite) rounded once to the IEEE format of
    `width` bits: to nearest, ties to even, subnormals exact, an infinity
    beyond the largest finite value. A Python float."""
    precision, emin, emax = FORMATS[width]
    if value == 0:
        return 0.0
    negative = value < 0
    magnitude = abs(value)
    _, exponent = mpmath.frexp(magnitude)  # magnitude in [2^(exponent-1), 2^exponent)
    quantum = max(exponent - 1, emin) - (precision - 1)
    scaled = mpmath.ldexp(magnitude, -quantum)
    whole = int(mpmath.floor(scaled))
    fraction = scaled - whole
    if fraction > 0.5 or (fraction == 0.5 and whole % 2 == 1):
        whole += 1
    if whole == 0:
        result = 0.0
    elif whole.bit_length() + quantum > emax + 1:
        result = math.inf
    else:
        result = float(mpmath.ldexp(mpmath.mpf(whole), quantum))
    return -result if negative else result


def to_width(x, width):
    """A Python float rounded to float (width 32) as C's conversion rounds it."""
    if width == 64 or math.isnan(x) or math.isinf(x):
        return x
    if abs(x) >= float.fromhex("0x1.ffffffp127"):
        return math.copysign(math.inf, x)
    return struct.unpack("<f", struct.pack("<f", x))[0]


def c_constant(x):
    """A C expression of type T with the value x (exact in T), or T's default NaN for None."""
    if x is None or math.isnan(x):
        return "DEFAULT_NAN"
    if math.isinf(x):
        return "((T)INFINITY)" if x > 0 else "(-(T)INFINITY)"
    if x == 0:
        return "(-(T)0)" if math.copysign(1, x) < 0 else "((T)0)"
    return "((T)%s)" % x.hex()


def true_value(name, args):
    """The true value of `name` at finite, non-zero `args` (floats), or None
    where it has no real value."""
    arity, function = ROUNDED[name]
    with mpmath.workprec(MPMATH_BITS):
        value = function(*[mpmath.mpf(a) for a in args])
        if value is None:
            return None
        if mpmath.isinf(value):
            return value
        return +value


# ---- drawing names ----------------------------------------------------------

class Names:
    """Draws name nodes for a Generator of one type, from the table's spellings."""

    def __init__(self, table, generator):
        self.g = generator
        self.rng = generator.rng
        kind = "float" if generator.is_float else "integer"
        self.constants = [r for r in table if r["role"] == "constant" and r[kind]]
        self.calls = [r for r in table if r["role"] in ("integer", "float") and r[kind]]
        self.sizeof = [r for r in table if r["role"] == "sizeof" and r[kind]]
        self.drawn = set()

    def node(self, budget, node_class):
        r = self.rng.random()
        if r < 0.3 or not self.calls:
            row = self.rng.choice(self.constants)
            self.drawn.add(row["spelling"])
            return node_class("lit", c="((T)(%s))" % row["spelling"], text=row["spelling"])
        if r < 0.4 and self.sizeof:
            self.drawn.add("sizeof")
            return self.sizeof_node(node_class)
        row = self.rng.choice(self.calls)
        self.drawn.add(row["spelling"])
        if row["role"] == "integer":
            return self.integer_call(row, budget, node_class)
        if row["row"] in EXACT:
            return self.exact_call(row, budget, node_class)
        return self.rounded_call(row, node_class)

    def sizeof_node(self, node_class):
        r = self.rng
        if r.random() < 0.6:
            words = list(r.choice(SPECIFIER_TYPES))
            r.shuffle(words)
        else:
            words = [r.choice(LIBRARY_TYPES)]
        if r.random() < 0.1:
            words.insert(0, "const")
        pointers = "*" * r.choice([0, 0, 0, 1, 2])
        if r.random() < 0.1:
            words = ["void"]
            pointers = pointers or "*"
        name = " ".join(words) + (r.choice(["", " "]) if pointers else "") + pointers
        text = "sizeof" + self.g.blank() + "(" + self.g.blank() + name + self.g.blank() + ")"
        return node_class("lit", c="((T)sizeof(%s))" % name, text=text)

    def arguments(self, count, budget):
        texts, cs = [], []
        for _ in range(count):
            text, c, _ = self.g.render(self.g.expression(max(1, budget)), -1)
            texts.append(self.g.blank() + text + self.g.blank())
            cs.append(c)
        return texts, cs

    def call_text(self, spelling, texts):
        return spelling + self.g.blank() + "(" + ",".join(texts) + ")"

    def integer_call(self, row, budget, node_class):
        texts, cs = self.arguments(row["arity"], self.rng.randint(1, max(1, budget)))
        return node_class("lit", c=INTEGER_CALLS[row["row"]] % tuple(cs), text=self.call_text(row["spelling"], texts))

    def exact_call(self, row, budget, node_class):
        texts, cs = self.arguments(row["arity"], self.rng.randint(1, max(1, budget)))
        if row["inFloat"] or self.g.width == 32:
            cs = ["(float)(%s)" % c for c in cs]
            c = "((T)g_%s_f(%s))" % (row["row"], ",".join(cs))
        else:
            c = "g_%s_d(%s)" % (row["row"], ",".join(cs))
        return node_class("lit", c=c, text=self.call_text(row["spelling"], texts))

    # Arguments of the correctly rounded functions: literals whose values
    # are exact in the type the call computes in.
    SPECIAL = [("0", 0.0), ("-0", -0.0), ("INFINITY", math.inf), ("-INFINITY", -math.inf), ("NAN", math.nan),
               ("(0/0)", math.nan)]

    def finite_argument(self, width):
        r = self.rng
        choice = r.random()
        if choice < 0.3:
            x = r.uniform(-4, 4)
        elif choice < 0.45:
            x = r.uniform(-1, 1)
        elif choice < 0.55:
            x = 1 + r.uniform(-1, 1) * 2.0 ** -r.randint(1, 40)
        elif choice < 0.65:
            x = float(r.randint(-40, 40))
        elif choice < 0.85:
            x = r.choice([-1, 1]) * 10.0 ** r.uniform(-12, 12)
        else:
            # Any finite value of the format, subnormals among them.
            if width == 32:
                x = struct.unpack("<f", struct.pack("<I", r.getrandbits(31) | (r.getrandbits(1) << 31)))[0]
            else:
                x = struct.unpack("<d", struct.pack("<Q", r.getrandbits(63) | (r.getrandbits(1) << 63)))[0]
        x = to_width(x, width)
        if x == 0 or math.isnan(x) or math.isinf(x):
            x = 0.5
        return x

    def rounded_call(self, row, node_class):
        width = 32 if row["inFloat"] or self.g.width == 32 else 64
        name, arity = row["row"], row["arity"]
        texts, values, cs = [], [], []
        special = False
        for _ in range(arity):
            if self.rng.random() < 0.08:
                text, x = self.rng.choice(self.SPECIAL)
                special = True
                cs.append({"0": "((T)0)", "-0": "(-(T)0)", "INFINITY": "((T)INFINITY)",
                           "-INFINITY": "(-(T)INFINITY)", "NAN": "((T)NAN)", "(0/0)": "DEFAULT_NAN"}[text])
            else:
                x = self.finite_argument(width)
                # A hexadecimal literal, or the shortest decimal that reads back as x.
                text = x.hex() if self.rng.random() < 0.7 else repr(x)
                cs.append(c_constant(x))
            texts.append(self.g.blank() + text + self.g.blank())
            values.append(x)
        if special:
            if width == 32:
                c = "((T)g_%s_f(%s))" % (name, ",".join("(float)%s" % c for c in cs))
            else:
                c = "g_%s_d(%s)" % (name, ",".join(cs))
        else:
            value = true_value(name, values)
            if value is None:
                c = "DEFAULT_NAN"
            elif mpmath.isinf(value):
                c = c_constant(math.inf if value > 0 else -math.inf)
            else:
                c = c_constant(round_to(value, width))
        return node_class("lit", c=c, text=self.call_text(row["spelling"], texts))

