// Evaluates lines in one primitive type, as the window and the command-line
// tool do, and prints per line one JSON object: the outcome ("ok", "syntax",
// "division by zero", "too long"), on success the value's bit pattern in
// hexadecimal and the notes (kind, position, length, text), for the notes'
// differential test (notes.py). Usage: notes_driver TYPE < lines
#include "Evaluation.h"
#include "Notes.h"
#include "PrimitiveTypes.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const auto type = argc == 2 ? tallyvox::PrimitiveTypeFromName(argv[1]) : std::nullopt;
    if (!type) {
        std::fprintf(stderr, "usage: notes_driver TYPE < lines\n");
        return 2;
    }
    std::ios::sync_with_stdio(false);
    tallyvox::EquationSolver solver;
    std::string line;
    while (std::getline(std::cin, line)) {
        const tallyvox::Evaluation e = tallyvox::EvaluateEquation(solver, *type, line);
        nlohmann::ordered_json out;
        if (e.status == tallyvox::SolveStatus::Success) {
            out["status"] = "ok";
            char bits[24];
            std::snprintf(bits, sizeof bits, "%llx", static_cast<unsigned long long>(e.bits));
            out["bits"] = bits;
            out["notes"] = nlohmann::ordered_json::array();
            for (const tallyvox::Note& note : e.notes)
                out["notes"].push_back({{"kind", std::string(tallyvox::JsonCodeOf(note.kind))}, {"at", note.at},
                    {"length", note.length}, {"text", note.text}});
        } else {
            out["status"] = std::string(tallyvox::TextsOf(e.status).jsonCode);
            if (!e.notes.empty())
                out["notes after a failure"] = e.notes.size();
        }
        std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
