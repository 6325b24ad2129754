/* The C library's view of float and double bit patterns, for the --bits
 * reference test. Reads lines "f32 HEX" or "f64 HEX" (a bit pattern) and
 * prints one line per pattern:
 *
 *   CLASS HEXFLOAT ULP
 *
 * CLASS is fpclassify's (zero, subnormal, normal, infinite, nan), HEXFLOAT
 * printf("%a") of the value (a float promoted to double, as C passes it), and
 * ULP printf("%a") of the distance from |x| to nextafter(|x|, +inf); for the
 * largest finite value, whose next value up is infinity, the distance from
 * nextafter(|x|, 0) to |x| instead; "none" for infinities and NaNs. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <tgmath.h>

static const char* ClassName(int c)
{
    switch (c) {
    case FP_ZERO: return "zero";
    case FP_SUBNORMAL: return "subnormal";
    case FP_NORMAL: return "normal";
    case FP_INFINITE: return "infinite";
    case FP_NAN: return "nan";
    }
    return "?";
}

/* One pattern's line; with <tgmath.h>, fabs and nextafter of a float are
 * fabsf and nextafterf. */
#define REPORT(x)                                                                                                  \
    do {                                                                                                           \
        printf("%s %a ", ClassName(fpclassify(x)), x);                                                             \
        if (isinf(x) || isnan(x)) {                                                                                \
            printf("none\n");                                                                                      \
            break;                                                                                                 \
        }                                                                                                          \
        const __typeof__(x) magnitude = fabs(x);                                                                   \
        const __typeof__(x) up = nextafter(magnitude, (__typeof__(x))INFINITY);                                    \
        printf("%a\n", isinf(up) ? magnitude - nextafter(magnitude, (__typeof__(x))0) : up - magnitude);           \
    } while (0)

int main(void)
{
    char type[8];
    unsigned long long pattern;
    while (scanf("%7s %llx", type, &pattern) == 2) {
        if (strcmp(type, "f32") == 0) {
            const uint32_t narrow = (uint32_t)pattern;
            float x;
            memcpy(&x, &narrow, sizeof x);
            REPORT(x);
        } else {
            double x;
            memcpy(&x, &pattern, sizeof x);
            REPORT(x);
        }
    }
    return 0;
}
