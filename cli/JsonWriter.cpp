#include "JsonWriter.h"

#include <algorithm>

namespace tallyvox::cli {

// The serializer is the one behind json::dump(); built once here, with its
// output adapter bound to `out`, it writes each string straight into it.
JsonStringWriter::JsonStringWriter(std::string& out)
    : m_out(out)
    , m_value(std::string())
    , m_serializer(nlohmann::detail::output_adapter<char>(out), ' ', nlohmann::json::error_handler_t::replace)
{
}

void JsonStringWriter::Write(std::string_view text)
{
    // Printable ASCII other than the quote and the backslash is written as
    // it is; most texts are nothing else and need no decoding.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
    });
    if (plain) {
        m_out += '"';
        m_out += text;
        m_out += '"';
        return;
    }
    m_value.get_ref<std::string&>().assign(text.data(), text.size());
    m_serializer.dump(m_value, false, false, 0);
}

} // namespace tallyvox::cli
