#include "JsonWriter.h"

namespace tallyvox::cli {

// The serializer is the one behind json::dump(); built once here, with its
// output adapter bound to `out`, it writes each string straight into it.
JsonStringWriter::JsonStringWriter(std::string& out)
    : m_value(std::string())
    , m_serializer(nlohmann::detail::output_adapter<char>(out), ' ', nlohmann::json::error_handler_t::replace)
{
}

void JsonStringWriter::Write(std::string_view text)
{
    m_value.get_ref<std::string&>().assign(text.data(), text.size());
    m_serializer.dump(m_value, false, false, 0);
}

} // namespace tallyvox::cli
