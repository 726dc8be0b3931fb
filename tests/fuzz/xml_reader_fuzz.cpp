// Fuzz target of the XML pull reader: any bytes are read node by node to the
// end, visiting every node's texts and attributes. Only the reader's own
// parse error is an expected outcome.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/xml/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    try {
        Zav::xml::reader reader(input);
        while (reader.read()) {
            (void)reader.name();
            (void)reader.value();
            (void)reader.depth();
            if (reader.node_type() != Zav::xml::reader::kElement)
                continue;
            const int count = reader.attribute_count();
            for (int i = 0; i < count; ++i)
                (void)reader.get_attribute(i);
            while (reader.move_to_next_attribute())
                (void)reader.value();
            reader.move_to_element();
        }
    } catch (const Zav::xml::reader::parse_error&) {
    }
    return 0;
}
