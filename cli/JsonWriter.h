// Writes JSON strings into a text with nlohmann's serializer: the escaping
// and the replacement of bytes that are not UTF-8 are the library's own,
// while no JSON value is built or allocated per string.
#ifndef TALLYVOX_CLI_JSONWRITER_H
#define TALLYVOX_CLI_JSONWRITER_H

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tallyvox::cli {

class JsonStringWriter {
public:
    // Appends to `out`, which must outlive the writer.
    explicit JsonStringWriter(std::string& out);

    // Appends `text` as one JSON string, quotes included, exactly as
    // nlohmann::json(text).dump(-1, ' ', false, error_handler_t::replace)
    // writes it: control characters escaped, every byte that is not part of
    // valid UTF-8 replaced by U+FFFD, other characters as they are.
    void Write(std::string_view text);

private:
    std::string& m_out;
    nlohmann::json m_value; // a string value, refilled for each text
    nlohmann::detail::serializer<nlohmann::json> m_serializer;
};

} // namespace tallyvox::cli

#endif
