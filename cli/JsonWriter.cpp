#include "JsonWriter.h"

#include <algorithm>
#include <array>

namespace tallyvox::cli {

namespace {

// Printable ASCII other than the quote and the backslash: JSON takes these
// bytes as they are, and most texts hold nothing else.
constexpr std::array<bool, 256> PlainBytes()
{
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte <= 0x7e; ++byte)
        plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return plain;
}
constexpr std::array<bool, 256> plainBytes = PlainBytes();

} // namespace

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
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return plainBytes[static_cast<unsigned char>(c)];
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
