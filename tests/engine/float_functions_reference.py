#!/usr/bin/env python3
"""The math functions of the engine against independent references.

Random arguments per function and type, drawn from edge classes (zeros,
subnormals, near overflow, near the thresholds of overflow and underflow,
huge trigonometric arguments, near poles and domain edges, integers and
halves for the roundings), go to the driver (float_function_driver) as
"NAME TYPE HEXBITS..." lines; its answers, bit patterns, must equal:
- for the functions that are not exact operations: the true value computed
  with mpmath at high precision and rounded here to the type's grid (to
  nearest, ties to even, on the subnormal grid below the normal range,
  infinity beyond the largest finite value); the precision grows until the
  rounding no longer depends on it;
- for the exact operations (sqrt, fma, fmod, ... logb): the C library,
  compiled with gcc.
A NaN result must be the NaN the rule gives: the first NaN argument with
its quiet bit set, else (a NaN made from numbers) the default NaN, sign set.
"""

import argparse
import math
import os
import random
import struct
import subprocess
import sys

import mpmath
from mpmath import mp, mpf


class Format:
    def __init__(self, name, precision, exponent_bits, ctype, suffix):
        self.name = name
        self.p = precision
        self.bits = 1 + exponent_bits + precision - 1
        self.bias = (1 << (exponent_bits - 1)) - 1
        self.emax = self.bias + 1          # 2^emax is the first value past the range
        self.qmin = 1 - self.bias - (precision - 1)  # exponent of the least subnormal
        self.sign = 1 << (self.bits - 1)
        self.exp_mask = ((1 << exponent_bits) - 1) << (precision - 1)
        self.frac_mask = (1 << (precision - 1)) - 1
        self.quiet = 1 << (precision - 2)
        self.default_nan = self.sign | self.exp_mask | self.quiet
        self.inf = self.exp_mask
        self.max_finite = self.exp_mask - 1
        self.ctype = ctype
        self.suffix = suffix

    def is_nan(self, b):
        return (b & self.exp_mask) == self.exp_mask and (b & self.frac_mask) != 0

    def is_inf(self, b):
        return (b & ~self.sign) == self.inf

    def value(self, b):
        """The exact value of a finite pattern as an mpf (-0 as 0)."""
        e = (b & self.exp_mask) >> (self.p - 1)
        f = b & self.frac_mask
        if e == 0:
            m, q = f, self.qmin
        else:
            m, q = f | (1 << (self.p - 1)), e - self.bias - (self.p - 1)
        v = mpmath.ldexp(mpf(m), q)
        return -v if b & self.sign else v

    def round(self, v, negative_zero=False):
        """The pattern of the exact mpf v rounded to nearest even on this grid."""
        if v == 0:
            return self.sign if negative_zero else 0
        if mpmath.isinf(v):
            return self.inf | (self.sign if v < 0 else 0)
        man, exp = v.man_exp   # the magnitude's mantissa
        sign = self.sign if v < 0 else 0
        m = abs(man)
        top = m.bit_length() - 1 + exp
        q = max(top - (self.p - 1), self.qmin)
        shift = q - exp
        if shift <= 0:
            n = m << -shift
        else:
            n = m >> shift
            rest = m - (n << shift)
            half = 1 << (shift - 1)
            if rest > half or (rest == half and n & 1):
                n += 1
        if n == 0:
            return sign
        if n >= 1 << self.p:   # rounded up to the next power of two
            n >>= 1
            q += 1
        if n.bit_length() - 1 + q >= self.emax:
            return sign | self.inf
        if n < 1 << (self.p - 1):
            return sign | n     # subnormal
        return sign | ((q + self.p - 1 + self.bias) << (self.p - 1)) | (n - (1 << (self.p - 1)))


F32 = Format("f32", 24, 8, "float", "f")
F64 = Format("f64", 53, 11, "double", "")


def pattern_of(fmt, x):
    """The pattern of a Python float rounded to fmt (an exact double for f64)."""
    if math.isnan(x):
        return fmt.default_nan
    return fmt.round(mpf(x), negative_zero=math.copysign(1, x) < 0)


# --- Arguments ------------------------------------------------------------

class Draw:
    def __init__(self, fmt, rng):
        self.fmt = fmt
        self.rng = rng

    def bits(self):
        """Any finite pattern, exponents uniform."""
        while True:
            b = self.rng.getrandbits(self.fmt.bits)
            if (b & self.fmt.exp_mask) != self.fmt.exp_mask:
                return b

    def subnormal(self):
        return (self.rng.getrandbits(self.fmt.p - 1) or 1) | (self.fmt.sign if self.rng.random() < 0.5 else 0)

    def near(self, x, ulps=4):
        """A value within a few units in the last place of x (a float)."""
        b = pattern_of(self.fmt, x)
        if b & self.fmt.sign:
            return b + self.rng.randint(-ulps, ulps) if (b & ~self.fmt.sign) > ulps else b
        return max(0, b + self.rng.randint(-ulps, ulps))

    def uniform(self, lo, hi):
        return pattern_of(self.fmt, self.rng.uniform(lo, hi))

    def log_uniform(self, lo_exp, hi_exp, signed=True):
        x = 2.0 ** self.rng.uniform(lo_exp, hi_exp)
        if signed and self.rng.random() < 0.5:
            x = -x
        return pattern_of(self.fmt, x)

    def integer(self, lo, hi):
        return pattern_of(self.fmt, float(self.rng.randint(lo, hi)))

    def half_integer(self, lo, hi):
        return pattern_of(self.fmt, self.rng.randint(lo, hi) + 0.5)

    def edge(self):
        f = self.fmt
        return self.rng.choice([0, f.sign, 1, f.sign | 1, f.frac_mask, 1 << (f.p - 1), f.max_finite,
                                f.sign | f.max_finite, pattern_of(f, 1.0), pattern_of(f, -1.0)])

    def special(self):
        """Infinities and NaNs, quiet and signalling, either sign, with payloads."""
        f = self.fmt
        return self.rng.choice([f.inf, f.sign | f.inf, f.exp_mask | f.quiet, f.default_nan,
                                f.exp_mask | f.quiet | 0x5, f.exp_mask | 0x3, f.sign | f.exp_mask | 0x11])


def overflow_x(fmt, base):
    """log_base of the largest finite value (a float)."""
    return fmt.emax * math.log(2) / math.log(base)


def underflow_x(fmt, base):
    return (fmt.qmin - 1) * math.log(2) / math.log(base)


def arguments(name, draw):
    """One argument tuple (patterns) for `name`."""
    f, r = draw.fmt, draw.rng
    k = r.random()
    if k < 0.08:
        return tuple(draw.edge() for _ in range(ARITY[name]))
    if k < 0.16:
        return tuple(draw.bits() for _ in range(ARITY[name]))
    if k < 0.20:
        return tuple(draw.subnormal() if r.random() < 0.6 else draw.bits() for _ in range(ARITY[name]))
    if name in EXACT:
        return exact_arguments(name, draw)
    c = r.randrange(4)
    if name in ("exp", "expm1", "sinh", "cosh", "exp2"):
        base = 2 if name == "exp2" else math.e
        if c == 0:
            return (draw.near(overflow_x(f, base), 2 ** (f.p - 12)),)
        if c == 1:
            return (draw.near(underflow_x(f, base), 2 ** (f.p - 8)),) if name in ("exp", "exp2") else \
                   (draw.near(-overflow_x(f, base), 2 ** (f.p - 12)),)
        if c == 2:
            if name == "exp2" and r.random() < 0.5:   # exact results, ties on the subnormal grid
                return (pattern_of(f, r.randint(f.qmin - 3, f.emax + 1) + r.choice([0, 0, 0.5, 0.25])),)
            return draw.log_uniform(-f.p - 40, 0),
        return (draw.uniform(-40, 40),)
    if name in ("log", "log2", "log10"):
        if c == 0:
            return (draw.near(1.0, 2 ** (f.p - 10)),)
        if c == 1 and name != "log":
            return (pattern_of(f, 2.0 ** r.randint(f.qmin, f.emax - 1)) if name == "log2"
                    else pattern_of(f, 10.0 ** r.randint(-10, 20)),)
        return (draw.log_uniform(f.qmin, f.emax, signed=r.random() < 0.1),)
    if name == "log1p":
        if c == 0:
            return (draw.near(-1.0, 2 ** (f.p - 6)),)
        if c == 1:
            return draw.log_uniform(-f.p - 60, -1),
        return (draw.log_uniform(-10, f.emax, signed=False) if c == 2 else draw.uniform(-1.5, 3)),
    if name in ("sin", "cos", "tan"):
        if c == 0:
            return (draw.log_uniform(20, f.emax),)   # huge: the reduction
        if c == 1:
            return (draw.near(r.randint(-60, 60) * math.pi / 2, 64),)   # near zeros and poles
        if c == 2:
            return draw.log_uniform(-f.p - 30, 0),
        return (draw.uniform(-20, 20),)
    if name in ("asin", "acos", "atanh"):
        if c == 0:
            return (draw.near(r.choice([1.0, -1.0]), 2 ** (f.p - 6)),)
        if c == 1:
            return draw.log_uniform(-f.p - 30, 0),
        return (draw.uniform(-1.1, 1.1),)
    if name == "acosh":
        if c == 0:
            return (draw.near(1.0, 2 ** (f.p - 6)),)
        return (draw.log_uniform(0, f.emax, signed=False) if c == 1 else draw.uniform(0.5, 30)),
    if name in ("atan", "asinh", "tanh"):
        if c == 0:
            return draw.log_uniform(-f.p - 30, 0),
        if c == 1:
            return (draw.log_uniform(0, f.emax),)
        return (draw.uniform(-25, 25),)
    if name in ("erf", "erfc"):
        if c == 0:
            hi = 28 if f is F64 else 11
            return (draw.uniform(4, hi),)   # erfc down to the subnormals
        if c == 1:
            return draw.log_uniform(-f.p - 30, 0),
        return (draw.uniform(-7, 7),)
    if name == "cbrt":
        if c == 0:
            n = r.randint(1, 2 ** ((f.p + 2) // 3))
            return (pattern_of(f, float(n ** 3) * r.choice([1, -1, 2.0 ** -90, 8.0 ** 40])),)
        return (draw.log_uniform(f.qmin, f.emax),)
    if name in ("hypot", "atan2"):
        if c == 0:
            return draw.log_uniform(f.qmin, f.emax), draw.log_uniform(f.qmin, f.emax)
        if c == 1:
            a = r.randint(1, 2 ** 12)
            b = r.randint(1, 2 ** 12)   # Pythagorean triples give exact results
            s = 2.0 ** r.randint(-20, 20)
            return pattern_of(f, (a * a - b * b) * s), pattern_of(f, 2 * a * b * s)
        if c == 2:
            return draw.edge(), draw.uniform(-10, 10)
        return draw.uniform(-10, 10), draw.uniform(-10, 10)
    if name == "pow":
        if c == 0:   # integer exponents: exact results, midpoints and the signs of negative bases
            x = r.choice([draw.uniform(-12, 12), draw.integer(-40, 40), draw.half_integer(-20, 20)])
            return x, draw.integer(-200, 200)
        if c == 1:   # results near overflow and underflow
            x = draw.log_uniform(-20, 20, signed=False)
            lx = float(mpmath.log(F64.value(x) if f is F64 else f.value(x), 2))
            if lx == 0:
                return x, draw.uniform(-5, 5)
            target = r.choice([f.emax, f.qmin, f.qmin + f.p])
            return x, pattern_of(f, target / lx * (1 + r.uniform(-1e-6, 1e-6)))
        if c == 2:   # near 1 to a huge power
            return draw.near(1.0, 2 ** 10), draw.log_uniform(10, f.p + 10)
        return draw.log_uniform(-30, 30), draw.uniform(-30, 30)
    raise KeyError(name)


def erfc_near_midpoints(draw, lo, hi, distance, tries, limit):
    """Arguments in [lo, hi] whose erfc lies within `distance` units in the
    last place of a midpoint of the type: hard to round, and where the engine's
    asymptotic series for large arguments is least accurate (it must then
    see that it cannot decide)."""
    f = draw.fmt
    found = []
    mp.prec = 100
    for _ in range(tries):
        b = draw.uniform(lo, hi)
        x = f.value(b)
        # A double's erfc (about 1e-16) is ample to find float midpoints.
        v = mpf(math.erfc(float(x))) if f is F32 else mpmath.erfc(x)
        ulp = mpmath.ldexp(mpf(1), int(mpmath.floor(mpmath.log(v, 2))) - (f.p - 1))
        r = v / ulp
        if abs(r - mpmath.floor(r) - mpf(0.5)) < distance:
            found.append((b,))
            if len(found) == limit:
                break
    return found


def exact_arguments(name, draw):
    f, r = draw.fmt, draw.rng
    c = r.randrange(5)

    def one():   # infinities and NaNs, ties of the roundings, small, any size, edges
        return [draw.special, lambda: draw.half_integer(-50, 50), lambda: draw.uniform(-100, 100),
                lambda: draw.log_uniform(f.qmin, f.emax), draw.edge][c]()
    if name in ("ldexp", "scalbn"):
        count = r.choice([draw.integer(-200, 200), draw.uniform(-3000, 3000), draw.integer(-1200, 1200),
                          draw.log_uniform(10, f.emax), draw.special(), draw.uniform(-2, 2)])
        return one(), count
    if name == "fma" and c == 4:   # an addend that cancels most of the product
        a, b = draw.uniform(-10, 10), draw.uniform(-10, 10)
        return a, b, pattern_of(f, -float(f.value(a)) * float(f.value(b)))
    return tuple(one() for _ in range(ARITY[name]))


# --- The references ------------------------------------------------------

ARITY = {n: 1 for n in ["sqrt", "cbrt", "fabs", "floor", "ceil", "trunc", "round", "rint", "nearbyint", "logb",
                        "exp", "exp2", "expm1", "log", "log2", "log10", "log1p", "sin", "cos", "tan", "asin",
                        "acos", "atan", "sinh", "cosh", "tanh", "asinh", "acosh", "atanh", "erf", "erfc"]}
ARITY.update({n: 2 for n in ["fmod", "remainder", "fmin", "fmax", "copysign", "nextafter", "ldexp", "scalbn",
                             "hypot", "pow", "atan2"]})
ARITY["fma"] = 3
EXACT = ["sqrt", "fma", "fmod", "remainder", "fabs", "floor", "ceil", "trunc", "round", "rint", "nearbyint",
         "fmin", "fmax", "copysign", "nextafter", "ldexp", "scalbn", "logb"]
ROUNDED = [n for n in ARITY if n not in EXACT]
# Functions odd at zero (f(-0) = -0) among the rounded ones.
ODD = {"cbrt", "expm1", "log1p", "sin", "tan", "asin", "atan", "sinh", "tanh", "asinh", "atanh", "erf"}

NAN = "nan"


class Domain(Exception):
    """The true result is a NaN (invalid operation)."""


def true_value(name, x, y):
    """(value, negative zero) of name(x, y) at mp.prec, for finite mpf x, y; value may be +-inf."""
    if name == "cbrt":
        return mpmath.cbrt(x) if x >= 0 else -mpmath.cbrt(-x), x == 0 and X_NEG
    if name == "hypot":
        return mpmath.hypot(x, y), False
    if name in ("exp", "exp2", "expm1", "sinh", "cosh"):
        t = x * (mpmath.ln2 if name == "exp2" else 1)
        if t > 2000:
            return (mpmath.inf if name != "sinh" or x > 0 else -mpmath.inf), False
        if t < -2000:
            return {"exp": mpf(0), "exp2": mpf(0), "expm1": mpf(-1), "sinh": -mpmath.inf, "cosh": mpmath.inf}[name], False
        v = {"exp": mpmath.exp, "exp2": lambda a: mpmath.power(2, a), "expm1": mpmath.expm1, "sinh": mpmath.sinh,
             "cosh": mpmath.cosh}[name](x)
        return v, x == 0 and X_NEG and name in ODD
    if name in ("log", "log2", "log10"):
        if x < 0:
            raise Domain
        if x == 0:
            return -mpmath.inf, False
        v = mpmath.log(x)
        return (v / mpmath.ln2 if name == "log2" else v / mpmath.ln10 if name == "log10" else v), False
    if name == "log1p":
        if x < -1:
            raise Domain
        if x == -1:
            return -mpmath.inf, False
        return mpmath.log1p(x), x == 0 and X_NEG
    if name == "pow":
        return power(x, y)
    if name in ("sin", "cos", "tan"):
        return {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}[name](x), x == 0 and X_NEG and name != "cos"
    if name in ("asin", "acos", "atanh"):
        if abs(x) > 1:
            raise Domain
        if name == "atanh" and abs(x) == 1:
            return (mpmath.inf if x > 0 else -mpmath.inf), False
        v = {"asin": mpmath.asin, "acos": mpmath.acos, "atanh": mpmath.atanh}[name](x)
        return v, x == 0 and X_NEG and name != "acos"
    if name == "acosh":
        if x < 1:
            raise Domain
        return mpmath.acosh(x), False
    if name in ("atan", "tanh", "asinh", "erf"):
        if name == "erf" and abs(x) > 30:
            return mpf(1 if x > 0 else -1), False
        return {"atan": mpmath.atan, "tanh": mpmath.tanh, "asinh": mpmath.asinh, "erf": mpmath.erf}[name](x), \
            x == 0 and X_NEG
    if name == "erfc":
        if x > 30:   # erfc(x) < exp(-x*x) < 2^-1200: below half the least subnormal
            return mpf(0), False
        if x < -30:  # 2 - erfc(-x), far closer to 2 than half a unit
            return mpf(2), False
        return mpmath.erfc(x), False
    if name == "atan2":
        if x == 0 and y == 0:
            v = mpmath.pi if Y_NEG else mpf(0)
            return (-v if X_NEG else v), X_NEG and not Y_NEG
        if x == 0 and y < 0:
            return (-mpmath.pi if X_NEG else mpmath.pi), False
        v = mpmath.atan2(x, y)
        return v, v == 0 and X_NEG
    raise KeyError(name)


def power(x, y):
    integer = y == mpmath.floor(y)
    odd = integer and int(y) % 2 != 0
    if x == 0:
        negative = X_NEG and odd
        if y < 0:
            return (-mpmath.inf if negative else mpmath.inf), False
        if y == 0:
            return mpf(1), False
        return mpf(0), negative
    if y == 0:
        return mpf(1), False
    if x < 0 and not integer:
        raise Domain
    sign = -1 if x < 0 and odd else 1
    t = y * mpmath.log(abs(x), 2)
    if t > 3000:
        return sign * mpmath.inf, False
    if t < -3000:
        return mpf(0), sign < 0
    if integer and abs(y) <= 4096:
        v = mpmath.power(abs(x), int(y))   # exact or correctly rounded at mp.prec
    else:
        v = mpmath.power(abs(x), y)
    return sign * v, sign < 0


X_NEG = Y_NEG = False


def reference(fmt, name, args):
    """The expected pattern of a rounded function with finite arguments."""
    global X_NEG, Y_NEG
    X_NEG = bool(args[0] & fmt.sign)
    Y_NEG = len(args) > 1 and bool(args[1] & fmt.sign)
    x = fmt.value(args[0])
    y = fmt.value(args[1]) if len(args) > 1 else None
    for prec in (192, 512, 2048, 8192):
        mp.prec = prec
        try:
            v, negative_zero = true_value(name, x, y)
        except Domain:
            return fmt.default_nan
        if mpmath.isinf(v) or v == 0:
            return fmt.round(v, negative_zero)
        # The rounding must not depend on the last bits of the approximation.
        eps = mpmath.ldexp(mpf(1), -(prec - 12))
        around = {fmt.round(v * (1 + eps)), fmt.round(v), fmt.round(v * (1 - eps))}
        if len(around) == 1:
            return around.pop()
    # Still on a midpoint at 8192 bits: the value is the midpoint itself
    # (an exact result, such as 2^-1075), which the exact rounding settles.
    return fmt.round(v, negative_zero)


def first_nan(fmt, args):
    for a in args:
        if fmt.is_nan(a):
            return a | fmt.quiet
    return None


# --- The exact functions, from the C library --------------------------------

C_EXACT = {
    "sqrt": "sqrt{s}(a)", "fma": "fma{s}(a, b, c)", "fmod": "fmod{s}(a, b)", "remainder": "remainder{s}(a, b)",
    "fabs": "fabs{s}(a)", "floor": "floor{s}(a)", "ceil": "ceil{s}(a)", "trunc": "trunc{s}(a)",
    "round": "round{s}(a)", "rint": "rint{s}(a)", "nearbyint": "nearbyint{s}(a)", "fmin": "fmin{s}(a, b)",
    "fmax": "fmax{s}(a, b)", "copysign": "copysign{s}(a, b)", "nextafter": "nextafter{s}(a, b)",
    # The count truncated toward zero; any count past +-5000 saturates every
    # result, so it stands for all of them, infinities too. A NaN count is a
    # NaN argument.
    "ldexp": "isnan(b) ? a + b : ldexp{s}(a, count(b))", "scalbn": "isnan(b) ? a + b : scalbn{s}(a, count(b))", "logb": "logb{s}(a)",
}

C_PROGRAM = r"""
#include <math.h>
#include <stdio.h>
#include <stdint.h>
#include <string.h>
static int count(double c) {{ c = trunc(c); return c > 5000 ? 5000 : c < -5000 ? -5000 : (int)c; }}
int main(void) {{
  char name[32], type[8];
  unsigned long long p[3];
  while (scanf("%31s %7s %llx %llx %llx", name, type, &p[0], &p[1], &p[2]) == 5) {{
    if (strcmp(type, "f32") == 0) {{
      float a, b, c, r = 0; uint32_t w[3] = {{(uint32_t)p[0], (uint32_t)p[1], (uint32_t)p[2]}}, o;
      memcpy(&a, &w[0], 4); memcpy(&b, &w[1], 4); memcpy(&c, &w[2], 4);
{f32}
      memcpy(&o, &r, 4); printf("%x\n", o);
    }} else {{
      double a, b, c, r = 0; uint64_t o;
      memcpy(&a, &p[0], 8); memcpy(&b, &p[1], 8); memcpy(&c, &p[2], 8);
{f64}
      memcpy(&o, &r, 8); printf("%llx\n", (unsigned long long)o);
    }}
  }}
  return 0;
}}
"""


def c_reference(cc, work_dir, calls):
    def body(suffix):
        return "\n".join('      if (strcmp(name, "%s") == 0) r = %s;' % (n, e.format(s=suffix))
                         for n, e in C_EXACT.items())
    source = os.path.join(work_dir, "exact.c")
    program = os.path.join(work_dir, "exact")
    with open(source, "w") as out:
        out.write(C_PROGRAM.format(f32=body("f"), f64=body("")))
    subprocess.run([cc, "-std=c11", "-O0", "-fno-builtin", "-frounding-math", "-o", program, source, "-lm"],
                   check=True)
    text = "".join("%s %s %s\n" % (n, fmt.name, " ".join("%x" % a for a in (list(args) + [0, 0, 0])[:3]))
                   for fmt, n, args in calls)
    out = subprocess.run([program], input=text, capture_output=True, text=True, check=True).stdout.split()
    if len(out) != len(calls):
        sys.exit("the C reference answered %d of %d calls" % (len(out), len(calls)))
    return [int(o, 16) for o in out]


# --- The run ---------------------------------------------------------------

# Cases of the exact functions where the expected value is written out, as C
# and IEEE 754 give them, beside the random ones.
FIXED = [
    (F64, "sqrt", (2.0,), 0x3ff6a09e667f3bcd),
    (F32, "sqrt", (2.0,), 0x3fb504f3),
    (F64, "fma", (0.1, 10.0, -1.0), pattern_of(F64, 2.0 ** -54)),
    (F64, "rint", (2.5,), pattern_of(F64, 2.0)),
    (F64, "round", (2.5,), pattern_of(F64, 3.0)),
    (F64, "fmod", (-7.0, 3.0), pattern_of(F64, -1.0)),
    (F64, "remainder", (7.0, 3.0), pattern_of(F64, 1.0)),
    (F64, "exp", (float.fromhex("-0x1.3a210f12840d1p+9"),), pattern_of(F64, float.fromhex("0x1.880da390b95edp-907"))),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--cc", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--count", type=int, default=1500, help="random calls per function and type")
    parser.add_argument("--seed", type=int, default=20270103)
    parser.add_argument("--only", help="one function's name")
    options = parser.parse_args()
    os.makedirs(options.work_dir, exist_ok=True)
    rng = random.Random(options.seed)

    calls = []      # (fmt, name, args)
    expected = []   # a pattern, or None: from the C library
    for fmt, name, xs, want in FIXED:
        calls.append((fmt, name, tuple(pattern_of(fmt, x) for x in xs)))
        expected.append(want)
    for fmt in (F32, F64):
        draw = Draw(fmt, rng)
        for name in ARITY:
            if options.only and name != options.only:
                continue
            for _ in range(options.count):
                args = arguments(name, draw)
                if name not in EXACT and rng.random() < 0.03:   # NaNs and infinities pass the rule below
                    args = tuple(draw.special() if rng.random() < 0.5 else a for a in args)
                calls.append((fmt, name, args))
                expected.append(None if name in EXACT else rounded_expectation(fmt, name, args))

    if options.only in (None, "erfc"):
        hard = ((F32, 5.0, 5.3, 2.0 ** -10, 60000), (F64, 6.5, 6.6, 2.0 ** -7, 4000))
        for fmt, lo, hi, distance, tries in hard:
            for args in erfc_near_midpoints(Draw(fmt, rng), lo, hi, distance, tries, 40):
                calls.append((fmt, "erfc", args))
                expected.append(rounded_expectation(fmt, "erfc", args))

    exact_indices = [i for i, e in enumerate(expected) if e is None]
    from_c = c_reference(options.cc, options.work_dir, [calls[i] for i in exact_indices])
    for i, value in zip(exact_indices, from_c):
        fmt, name, args = calls[i]
        if fmt.is_nan(value) and name not in ("fabs", "copysign"):
            value = first_nan(fmt, args) or fmt.default_nan
        expected[i] = value

    text = "".join("%s %s %s\n" % (n, fmt.name, " ".join("%x" % a for a in args)) for fmt, n, args in calls)
    answer = subprocess.run([options.driver], input=text, capture_output=True, text=True)
    if answer.returncode != 0:
        sys.exit("the driver failed (%d): %s" % (answer.returncode, answer.stderr))
    got = answer.stdout.split()
    if len(got) != len(calls):
        sys.exit("the driver answered %d of %d calls" % (len(got), len(calls)))

    failures = 0
    checked = {}
    for (fmt, name, args), want, text in zip(calls, expected, got):
        checked[(fmt.name, name)] = checked.get((fmt.name, name), 0) + 1
        if text == "error" or int(text, 16) != want:
            failures += 1
            if failures <= 40:
                print("%s %s(%s): got %s, expected %x" % (fmt.name, name, ", ".join("%x" % a for a in args),
                                                          text, want))
    print("%d calls of %d functions in f32 and f64, %d wrong" % (len(calls), len(ARITY), failures))
    return 1 if failures else 0


def rounded_expectation(fmt, name, args):
    nan = first_nan(fmt, args)
    inf = [fmt.is_inf(a) for a in args]
    if nan is not None or any(inf):
        return special_expectation(fmt, name, args, nan)
    return reference(fmt, name, args)


def special_expectation(fmt, name, args, nan):
    """C's results for NaN and infinite arguments of the rounded functions."""
    one = pattern_of(fmt, 1.0)
    # IEEE 754 defines these for quiet NaNs; a signalling NaN gives a NaN.
    signalling = any(fmt.is_nan(a) and not a & fmt.quiet for a in args)
    if name == "pow" and (args[0] == one or (args[1] & ~fmt.sign) == 0) and not signalling:
        return one
    if name == "hypot" and any(fmt.is_inf(a) for a in args) and not signalling:
        return fmt.inf
    if nan is not None:
        return nan
    # Infinite arguments: the limits, from mpmath where it has them.
    x_neg = bool(args[0] & fmt.sign)
    s = fmt.sign if x_neg else 0
    mp.prec = 256
    pi = lambda k: fmt.round(mpf(k) * mpmath.pi)
    limits = {
        "cbrt": args[0], "exp": 0 if x_neg else fmt.inf, "exp2": 0 if x_neg else fmt.inf,
        "expm1": pattern_of(fmt, -1.0) if x_neg else fmt.inf, "log": fmt.default_nan if x_neg else fmt.inf,
        "log2": fmt.default_nan if x_neg else fmt.inf, "log10": fmt.default_nan if x_neg else fmt.inf,
        "log1p": fmt.default_nan if x_neg else fmt.inf, "sin": fmt.default_nan, "cos": fmt.default_nan,
        "tan": fmt.default_nan, "asin": fmt.default_nan, "acos": fmt.default_nan, "atan": s | pi(0.5),
        "sinh": args[0], "cosh": fmt.inf, "tanh": s | one, "asinh": args[0],
        "acosh": fmt.default_nan if x_neg else fmt.inf, "atanh": fmt.default_nan, "erf": s | one,
        "erfc": pattern_of(fmt, 2.0) if x_neg else 0,
    }
    if name in limits:
        return limits[name]
    if name == "atan2":
        y, x = args
        ys = y & fmt.sign
        if fmt.is_inf(y):
            if not fmt.is_inf(x):
                return ys | pi(0.5)
            return ys | (pi(0.75) if x & fmt.sign else pi(0.25))
        return ys | (pi(1) if x & fmt.sign else 0)
    if name == "pow":
        return pow_infinite(fmt, args)
    raise KeyError(name)


def pow_infinite(fmt, args):
    """pow with an infinite argument, C's table of cases."""
    x, y = args
    xv = None if fmt.is_inf(x) else fmt.value(x)
    one = pattern_of(fmt, 1.0)
    if fmt.is_inf(y):
        ax = mpmath.inf if xv is None else abs(xv)
        if ax == 1:
            return one
        grows = (ax > 1) == (not y & fmt.sign)
        return fmt.inf if grows else 0
    # x is an infinity, y finite and not zero
    yv = fmt.value(y)
    odd = yv == mpmath.floor(yv) and int(yv) % 2 != 0
    negative = bool(x & fmt.sign) and odd
    s = fmt.sign if negative else 0
    return s | (0 if yv < 0 else fmt.inf)


if __name__ == "__main__":
    sys.exit(main())
