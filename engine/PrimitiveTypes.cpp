/*
 * Translates between primitive types and their short names by searching the shared type table, so
 * a new row needs no change here.
 */
#include "PrimitiveTypes.h"

#include <algorithm>

namespace tallyvox {

std::string_view PrimitiveTypeName(PrimitiveType type)
{
    return InfoOf(type).name;
}

std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name)
{
    // Only the caller's characters are lowered; the table's names are already lower case. An
    // unknown or empty name yields nullopt.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const PrimitiveTypeInfo& info : PrimitiveTypes())
        if (info.name.size() == name.size()
            && std::equal(name.begin(), name.end(), info.name.begin(), [&](char a, char b) { return lower(a) == b; }))
            return info.type;
    return std::nullopt;
}

std::string PrimitiveTypeNames()
{
    std::string names;
    for (const PrimitiveTypeInfo& info : PrimitiveTypes()) {
        if (!names.empty())
            names += ", ";
        names += info.name;
    }
    return names;
}

} // namespace tallyvox
