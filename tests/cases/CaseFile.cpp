/*
 * Reads expected results from text files and compares them with what a front end gave. Parser
 * takes a file line by line: Tokens splits a line, ReadLine picks a directive, a table row or a
 * single case, Value expands the texts, and Add checks the finished case before storing it. The
 * named texts and the open table live in the parser, so the order of lines counts. Fail ends the
 * reading with MalformedCases, naming file and line. Quoted and NotesValue write texts in the form
 * the files use, and Compare turns each mismatch into a message.
 */
#include "CaseFile.h"

#include "Views.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace tallyvox::test {

std::optional<std::string> Case::Get(const std::string& key) const
{
    // Add refuses a key given twice, so the first match is the only one. No value means the case
    // says nothing about the key, which differs from an empty value.
    for (const Expected& e : expected)
        if (e.key == key)
            return e.value;
    return std::nullopt;
}

std::string Case::Where() const
{
    return file + ":" + std::to_string(lineNumber) + " " + std::string(PrimitiveTypeName(type)) + " "
        + Quoted(line);
}

std::optional<std::size_t> ViewOfKey(const std::string& key)
{
    for (const ViewInfo& view : views)
        if (key == view.jsonKey)
            return view.index;
    return std::nullopt;
}

std::string Quoted(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // A plain char may be signed: the byte 0xc3 would be negative, pass as less than 0x20 and
        // shift into a negative index.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        default:
            // Exactly two digits are written and Unescape reads at most two, so the byte 1 before
            // the letter a becomes \x01a and reads back as those two characters.
            if (byte < 0x20 || byte >= 0x7f) {
                out += "\\x";
                out += digits[byte >> 4];
                out += digits[byte & 15];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Joins the pairs in the form CheckNotes accepts, in their given order: a kind k at 3 and then at
// 7 gives "k@3,k@7". Compare matches the whole text, so order counts.
std::string NotesValue(const std::vector<std::pair<std::string, std::size_t>>& notes)
{
    if (notes.empty())
        return "none";
    std::string value;
    for (const auto& [kind, at] : notes)
        value += (value.empty() ? "" : ",") + kind + "@" + std::to_string(at);
    return value;
}

std::string NotesValue(const Notes& notes)
{
    std::vector<std::pair<std::string, std::size_t>> pairs;
    for (const Note& note : notes)
        pairs.emplace_back(std::string(JsonCodeOf(note.kind)), note.at);
    return NotesValue(pairs);
}

namespace {

const char* const errorCodes[] = {"syntax", "division by zero", "too long"};

// One parser serves one file: Read moves the cases out, and line number and names are not reset.
class Parser {
public:
    Parser(std::string file) : m_file(std::move(file)) {}

    std::vector<Case> Read()
    {
        std::ifstream in(m_file, std::ios::binary);
        if (!in)
            throw MalformedCases(m_file + ":0: cannot read the case file");
        std::string text;
        while (std::getline(in, text)) {
            // Counted before the line is read, so that Fail names the line at hand, from 1.
            ++m_lineNumber;
            ReadLine(Tokens(text));
        }
        if (!m_columns.empty())
            Fail("the table started at line " + std::to_string(m_tableLine) + " has no \"end\"");
        if (m_cases.empty())
            Fail("no cases");
        return std::move(m_cases);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const
    {
        throw MalformedCases(m_file + ":" + std::to_string(m_lineNumber) + ": " + message);
    }

    // The line split at blanks outside quotes, up to a "#" outside quotes.
    std::vector<std::string> Tokens(const std::string& text) const
    {
        // Quotes stay in the tokens, because Value tells a quoted text from a bare word by them.
        // The text k="a # b" c#d gives the tokens k="a # b" and c.
        std::vector<std::string> tokens;
        std::size_t i = 0;
        while (true) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
                ++i;
            if (i == text.size() || text[i] == '#')
                return tokens;
            std::string token;
            bool quoted = false;
            for (; i < text.size(); ++i) {
                const char c = text[i];
                if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '#'))
                    break;
                token += c;
                // An escaped character is taken along with its backslash, so \" inside quotes does
                // not close them.
                if (c == '\\' && quoted && i + 1 < text.size())
                    token += text[++i];
                else if (c == '"')
                    quoted = !quoted;
            }
            if (quoted)
                Fail("a quote is not closed");
            tokens.push_back(token);
        }
    }

    void ReadLine(const std::vector<std::string>& tokens)
    {
        if (tokens.empty())
            return;
        // The directives are tested before the open table, so "let" also works between rows. Rows
        // cannot be mistaken for them, since a row starts with a quote or a $.
        const std::string& first = tokens[0];
        if (first == "let") {
            if (tokens.size() != 2)
                Fail("\"let\" takes one name=text");
            const std::size_t equals = tokens[1].find('=');
            if (equals == std::string::npos || equals == 0)
                Fail("\"let\" takes name=text");
            // Expanded at once: the text can use names defined above it, and a later "let" of the
            // same name changes only the lines after it.
            m_names[tokens[1].substr(0, equals)] = Value(tokens[1].substr(equals + 1));
        } else if (first == "columns") {
            if (!m_columns.empty())
                Fail("a table inside a table");
            if (tokens.size() < 2)
                Fail("\"columns\" without columns");
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                const std::size_t colon = tokens[i].find(':');
                if (colon == std::string::npos)
                    Fail("a column is type:key, not \"" + tokens[i] + "\"");
                const std::string key = tokens[i].substr(colon + 1);
                CheckKey(key);
                m_columns.push_back({TypeOf(tokens[i].substr(0, colon)), key});
            }
            m_tableLine = m_lineNumber;
        } else if (first == "end") {
            if (m_columns.empty() || tokens.size() != 1)
                Fail("\"end\" without a table");
            m_columns.clear();
        } else if (!m_columns.empty()) {
            ReadRow(tokens);
        } else {
            ReadCase(tokens);
        }
    }

    // types "line" key=value ...
    void ReadCase(const std::vector<std::string>& tokens)
    {
        if (tokens.size() < 3)
            Fail("a case is: types, the line, then what it gives (key=value)");
        std::vector<PrimitiveType> types;
        std::stringstream names(tokens[0]);
        for (std::string name; std::getline(names, name, ',');)
            types.push_back(TypeOf(name));
        const std::string line = Line(tokens[1]);
        std::vector<Expected> expected;
        for (std::size_t i = 2; i < tokens.size(); ++i)
            expected.push_back(Pair(tokens[i]));
        for (const PrimitiveType type : types)
            Add(type, line, expected);
    }

    // "line" value ...: one value (or key=value) per column.
    void ReadRow(const std::vector<std::string>& tokens)
    {
        if (tokens.size() != m_columns.size() + 1)
            Fail("the row has " + std::to_string(tokens.size() - 1) + " values for "
                + std::to_string(m_columns.size()) + " columns");
        const std::string line = Line(tokens[0]);
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const std::string& cell = tokens[i + 1];
            // A cell such as error=syntax replaces the column's key for this row. A cell that
            // starts with a quote or $ stays a value, even with = inside it; tokens are never
            // empty, so cell[0] exists.
            const bool pair = cell.find('=') != std::string::npos && cell[0] != '"' && cell[0] != '$';
            Add(m_columns[i].type, line, {pair ? Pair(cell) : Expected{m_columns[i].key, Value(cell)}});
        }
    }

    void Add(PrimitiveType type, const std::string& line, const std::vector<Expected>& expected)
    {
        Case c{m_file, m_lineNumber, type, line, expected};
        std::map<std::string, int> seen;
        for (const Expected& e : expected)
            if (++seen[e.key] > 1)
                Fail("\"" + e.key + "\" given twice");
        const std::string error = c.Error();
        if (seen.count("error")) {
            bool known = false;
            for (const char* code : errorCodes)
                known = known || error == code;
            if (!known)
                Fail("unknown error \"" + error + "\" (syntax, \"division by zero\" or \"too long\")");
        }
        for (const char* key : {"remainder", "reason"})
            if (seen.count(key) && error != "syntax")
                Fail("\"" + std::string(key) + "\" without error=syntax");
        // A reason needs error=syntax by the check above, so a name does too: a name alone, or
        // with a reason beside "too long", is refused.
        if (seen.count("name") && !seen.count("reason"))
            Fail("\"name\" without reason");
        if (seen.count("notes") && !error.empty())
            Fail("\"notes\" beside an error: only a line that evaluates has notes");
        if (const auto notes = c.Get("notes"))
            CheckNotes(*notes);
        m_cases.push_back(std::move(c));
    }

    // "none", or kind@at pairs separated by commas, each kind a JSON code of
    // the notes' table.
    void CheckNotes(const std::string& value) const
    {
        if (value == "none")
            return;
        std::stringstream pairs(value);
        for (std::string pair; std::getline(pairs, pair, ',');) {
            const std::size_t atSign = pair.find('@');
            const std::string kind = pair.substr(0, atSign);
            bool known = false;
            for (const NoteKindInfo& info : noteKinds)
                known = known || kind == info.jsonCode;
            if (!known)
                Fail("unknown kind of note \"" + kind + "\"");
            const std::string at = atSign == std::string::npos ? std::string() : pair.substr(atSign + 1);
            if (at.empty() || at.find_first_not_of("0123456789") != std::string::npos)
                Fail("a note is kind@position, not \"" + pair + "\"");
        }
        // getline yields no empty piece after a last comma and none at all for an empty text, so
        // the loop lets both through and they are refused here.
        if (value.empty() || value.back() == ',')
            Fail("a note is kind@position, not \"" + value + "\"");
    }

    void CheckKey(const std::string& key) const
    {
        // Checked at reading time because Compare looks an unknown key up among the views, and can
        // skip views of a failing line: a misspelt key could pass there without a word.
        if (!ViewOfKey(key) && key != "error" && key != "remainder" && key != "reason" && key != "name"
            && key != "notes")
            Fail("unknown key \"" + key + "\"");
    }

    Expected Pair(const std::string& token) const
    {
        const std::size_t equals = token.find('=');
        if (equals == std::string::npos || token[0] == '"')
            Fail("expected key=value, not " + token);
        Expected e{token.substr(0, equals), Value(token.substr(equals + 1))};
        CheckKey(e.key);
        return e;
    }

    PrimitiveType TypeOf(const std::string& name) const
    {
        const auto type = PrimitiveTypeFromName(name);
        // The name has to be spelt just as PrimitiveTypeName gives it; another spelling that the
        // lookup takes is refused.
        if (!type || name != PrimitiveTypeName(*type))
            Fail("unknown type \"" + name + "\"");
        return *type;
    }

    std::string Line(const std::string& token) const
    {
        if (token.empty() || (token[0] != '"' && token[0] != '$'))
            Fail("the line is a quoted text, not " + token);
        return Value(token);
    }

    // A bare word, or parts joined by "+".
    std::string Value(const std::string& token) const
    {
        if (token.empty())
            Fail("an empty value (write \"\")");
        // A bare word is taken whole, so 1+2*3 stays that text; + and * only join and repeat once
        // the value starts with a quote, $ or ieee(.
        if (token[0] != '"' && token[0] != '$' && token.rfind("ieee(", 0) != 0)
            return token;
        // With x standing for c, "ab"*2+$x first gives abab, then c, so ababc. Each pass reads one
        // part, repeats it if a count follows, and needs the end or another + after it.
        std::string value;
        std::size_t i = 0;
        while (true) {
            std::string part;
            if (token[i] == '"') {
                part = Unescape(token, i);
            } else if (token[i] == '$') {
                std::size_t end = ++i;
                while (end < token.size() && (std::isalnum(static_cast<unsigned char>(token[end])) || token[end] == '_'))
                    ++end;
                const auto named = m_names.find(token.substr(i, end - i));
                if (named == m_names.end())
                    Fail("no text named \"" + token.substr(i, end - i) + "\"");
                part = named->second;
                i = end;
            } else if (token.compare(i, 5, "ieee(") == 0) {
                const std::size_t close = token.find(')', i);
                if (close == std::string::npos)
                    Fail("ieee( is not closed");
                part = Ieee(token.substr(i + 5, close - i - 5));
                i = close + 1;
            } else {
                Fail("cannot read the value " + token);
            }
            // The count covers just the part before it: "a"+"b"*3 gives abbb, and *0 gives
            // nothing.
            if (i < token.size() && token[i] == '*') {
                std::size_t end = ++i;
                while (end < token.size() && std::isdigit(static_cast<unsigned char>(token[end])))
                    ++end;
                if (end == i)
                    Fail("\"*\" without a count in " + token);
                const std::size_t count = std::stoul(token.substr(i, end - i));
                std::string repeated;
                for (std::size_t n = 0; n < count; ++n)
                    repeated += part;
                part = repeated;
                i = end;
            }
            value += part;
            if (i == token.size())
                return value;
            // A + at the very end is refused too, so the next pass always finds a character at
            // token[i].
            if (token[i] != '+' || i + 1 == token.size())
                Fail("parts of a value are joined by \"+\": " + token);
            ++i;
        }
    }

    // The quoted string at token[i], with i moved past it.
    std::string Unescape(const std::string& token, std::size_t& i) const
    {
        std::string out;
        // i enters on the opening quote and leaves just after the closing one, where Value looks
        // for * or +.
        for (++i; i < token.size() && token[i] != '"'; ++i) {
            if (token[i] != '\\') {
                out += token[i];
                continue;
            }
            if (++i == token.size())
                break;
            const char c = token[i];
            switch (c) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 'v': out += '\v'; break;
            case 'f': out += '\f'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case '\\': case '"': case '\'': case '?': out += c; break;
            case 'x': {
                // Takes one or two digits, unlike C++, where \x takes all that follow: \x41B is A
                // and then B.
                std::size_t end = i + 1;
                while (end < token.size() && end < i + 3 && std::isxdigit(static_cast<unsigned char>(token[end])))
                    ++end;
                if (end == i + 1)
                    Fail("\\x without digits");
                out += static_cast<char>(std::stoi(token.substr(i + 1, end - i - 1), nullptr, 16));
                i = end - 1;
                break;
            }
            default:
                Fail(std::string("unknown escape \\") + c);
            }
        }
        if (i == token.size())
            Fail("a quote is not closed");
        ++i;
        return out;
    }

    std::string Ieee(const std::string& pattern) const
    {
        // The length counts 0x too: 10 characters give 32 bits and 18 give 64.
        if (pattern.size() < 3 || pattern.compare(0, 2, "0x") != 0 || (pattern.size() != 10 && pattern.size() != 18))
            Fail("ieee() takes 0x and 8 or 16 hexadecimal digits, not " + pattern);
        std::string out = "*Bitwise* binary: 0b";
        for (std::size_t i = 2; i < pattern.size(); ++i) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
            const char* digits = "0123456789abcdef";
            // The place in digits is the digit's value: a stands at 10 and is written from the
            // highest bit down as 1010.
            const char* at = std::char_traits<char>::find(digits, 16, c);
            if (!at)
                Fail("ieee() takes hexadecimal digits, not " + pattern);
            const int digit = static_cast<int>(at - digits);
            for (int bit = 3; bit >= 0; --bit)
                out += (digit >> bit) & 1 ? '1' : '0';
        }
        return out;
    }

    // The type and default key for the cells below one heading; a key=value cell keeps the type
    // and changes the key.
    struct Column {
        PrimitiveType type;
        std::string key;
    };

    std::string m_file;
    int m_lineNumber = 0;
    std::map<std::string, std::string> m_names;
    // Empty outside a table; ReadLine and Read take that as the sign, which is why "columns"
    // without columns is refused.
    std::vector<Column> m_columns;
    int m_tableLine = 0;
    std::vector<Case> m_cases;
};

} // namespace

std::vector<Case> ReadCases(const std::string& path)
{
    // A new parser for each call, so names from one file are unknown in the next.
    return Parser(path).Read();
}

std::vector<std::string> CaseFiles(const std::string& list)
{
    std::vector<std::string> files;
    std::stringstream stream(list);
    // Empty pieces are dropped: "a||b|" gives a and b.
    for (std::string file; std::getline(stream, file, '|');)
        if (!file.empty())
            files.push_back(file);
    return files;
}

std::string CaseFileTestName(const std::string& path)
{
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
    // dir/bit-ops.v1.txt becomes bit_ops, cut at the first dot.
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::vector<std::string> Compare(const Case& c, const Observed& observed, bool viewsOnFailure)
{
    std::vector<std::string> differences;
    const std::string error = c.Error();
    // A wrong error does not end the comparison: the expectations below are still checked, so one
    // failure shows them all.
    if (observed.error != error)
        differences.push_back("gives " + (observed.error.empty() ? std::string("a value") : "error=" + Quoted(observed.error))
            + ", expected " + (error.empty() ? std::string("a value") : "error=" + Quoted(error)));
    for (const Expected& e : c.expected) {
        if (e.key == "error")
            continue;
        std::optional<std::string> got;
        if (e.key == "remainder") {
            got = observed.remainder;
        } else if (e.key == "notes") {
            if (!observed.notes)
                continue; // this front end gives no kinds and positions
            got = observed.notes;
        } else if (e.key == "reason" || e.key == "name") {
            // The reason decides for both keys: a front end that gives a reason but no name has a
            // missing name reported.
            if (!observed.reason)
                continue; // this front end gives no codes
            got = e.key == "reason" ? observed.reason : observed.name;
        } else {
            // Goes by the expected error, not the observed one: views are still compared when a
            // line fails unexpectedly, and skipped for an expected failure unless `viewsOnFailure`
            // asks for them.
            if (!error.empty() && !viewsOnFailure)
                continue;
            const auto text = observed.texts.find(e.key);
            if (text != observed.texts.end())
                got = text->second;
        }
        if (!got)
            differences.push_back(e.key + " is missing, expected " + Quoted(e.value));
        else if (*got != e.value)
            differences.push_back(e.key + "=" + Quoted(*got) + ", expected " + Quoted(e.value));
    }
    return differences;
}

} // namespace tallyvox::test
