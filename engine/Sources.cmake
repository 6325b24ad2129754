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
  NameList.cpp
)
# Only these files instantiate the grammars (see CMakeLists.txt).
set(TALLYVOX_ENGINE_GRAMMAR_SOURCES SolveFloat.cpp SolveInt32.cpp SolveNarrow.cpp SolveInt64.cpp)
