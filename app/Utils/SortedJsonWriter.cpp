/*
 * Builds the whole text in one string by recursion: writeValue appends a value, calls itself one
 * level deeper for members and elements, and leaves keys and string values to writeString. A
 * container indents its children and its closing bracket but not its opening one, which continues
 * the line the caller began. So {"a":[1]} puts "a" : [ after two spaces, 1 after four and ] after
 * two.
 */
#include "Utils/SortedJsonWriter.h"

#include <string>

namespace {

void indent(std::string& out, int level) {
    out.append(static_cast<size_t>(level) * 2, ' ');
}

void writeString(std::string& out, const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char byte : text) {
        // Where char is signed, bytes of multi-byte UTF-8 characters are negative; without the
        // cast they would pass the c < 0x20 test and be escaped instead of copied.
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += byte;
            }
        }
    }
    out += '"';
}

void writeValue(std::string& out, const nlohmann::json& value, int level) {
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        // An empty container returns early, since the general path would put its brackets on
        // separate lines.
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        // The library's objects are ordered maps: iteration is already in ascending key order.
        for (const auto& [key, member] : value.items()) {
            // The comma goes before every member but the first, which leaves none after the last.
            if (!first)
                out += ",\n";
            first = false;
            indent(out, level + 1);
            writeString(out, key);
            out += " : ";
            writeValue(out, member, level + 1);
        }
        out += '\n';
        indent(out, level);
        out += '}';
        return;
    }
    case nlohmann::json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const nlohmann::json& element : value) {
            if (!first)
                out += ",\n";
            first = false;
            indent(out, level + 1);
            writeValue(out, element, level + 1);
        }
        out += '\n';
        indent(out, level);
        out += ']';
        return;
    }
    case nlohmann::json::value_t::string:
        writeString(out, value.get_ref<const std::string&>());
        return;
    default:
        // Numbers, booleans and null as the library writes them.
        out += value.dump();
    }
}

} // namespace

QByteArray SortedJsonWriter::write(const nlohmann::json& value) {
    std::string out;
    writeValue(out, value, 0);
    return QByteArray::fromStdString(out);
}
