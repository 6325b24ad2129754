// The sizes the command-line tool works in.
#ifndef TALLYVOX_CLI_LIMITS_H
#define TALLYVOX_CLI_LIMITS_H

#include "EquationSolver.h"

#include <cstddef>

namespace tallyvox::cli {

// Standard input is read, and results are written, in blocks of this size.
// Of a line too long to evaluate, only this many bytes are kept (JSON output
// echoes them); every line short enough to evaluate is kept whole, however
// many bytes its characters take.
constexpr std::size_t blockSize = 64 * 1024;
static_assert(blockSize >= maxEquationLength * maxBytesPerCharacter, "a line of the longest length is kept whole");

} // namespace tallyvox::cli

#endif
