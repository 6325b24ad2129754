# The engine's source files, named once: the engine library of the main build
# and the fuzzer's own clang build both compile this list.
set(TALLYVOX_ENGINE_SOURCES
  EquationSolver.cpp
  SolveFloat.cpp
  SolveInt32.cpp
  SolveNarrow.cpp
  SolveInt64.cpp
  RealLiteral.cpp
  FloatArithmetic.cpp
  PrimitiveTypes.cpp
  Conversion.cpp
  Evaluation.cpp
  Views.cpp
  CharacterCount.cpp
  BitAnatomy.cpp
  BitFlip.cpp
  FloatFunctions.cpp
  Names.cpp
  Reasons.cpp
  Notes.cpp
  NameList.cpp
)
# Only these files instantiate the grammars (see CMakeLists.txt).
set(TALLYVOX_ENGINE_GRAMMAR_SOURCES SolveFloat.cpp SolveInt32.cpp SolveNarrow.cpp SolveInt64.cpp)
# What the engine links besides Boost's headers: ICU's common library for the
# Char view's Unicode general categories (u_charType, whose tables are compiled
# into the library: no data file is read). It is linked statically, so that
# neither program loads another shared library at start-up.
find_path(TALLYVOX_ICU_INCLUDE_DIR unicode/uchar.h REQUIRED)
find_library(TALLYVOX_ICU_UC_STATIC NAMES libicuuc.a REQUIRED)
set(TALLYVOX_ENGINE_LIBRARIES ${TALLYVOX_ICU_UC_STATIC})
