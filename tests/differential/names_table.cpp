// The name table (engine/Names.h) as the differential test reads it: one
// JSON object per spelling a line may use, in the table's order, so that the
// test draws its names from the table itself and finds any row it has no C
// reference for.
#include "Names.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace {

const char* RoleName(tallyvox::NameRole role)
{
    using tallyvox::NameRole;
    switch (role) {
    case NameRole::Constant: return "constant";
    case NameRole::IntegerCall: return "integer";
    case NameRole::FloatCall: return "float";
    case NameRole::Sizeof: return "sizeof";
    case NameRole::Answer: return "answer";
    }
    return "?";
}

} // namespace

int main()
{
    for (const tallyvox::Spelling& spelling : tallyvox::Spellings()) {
        const tallyvox::Name& name = *spelling.name;
        nlohmann::ordered_json row;
        row["spelling"] = spelling.spelling;
        row["row"] = std::string(name.spelling);
        row["role"] = RoleName(name.role);
        row["arity"] = name.arity;
        row["integer"] = (name.kinds & tallyvox::integerNames) != 0;
        row["float"] = (name.kinds & tallyvox::floatNames) != 0;
        row["inFloat"] = spelling.inFloat;
        std::cout << row.dump() << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
