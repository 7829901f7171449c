// Arbitrary bytes as the chord database text: the parser must give a tree or a reason,
// never crash, and every position it keeps must pass the record's checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screeens/chords/ChordsDb.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    ChordTree tree = ChordsDb::parse(text, &error);
    if (!error.empty() && !tree.children.empty()) std::abort();
    for (const auto& key : tree.children)
        for (const auto& type : key.children)
            for (const auto& chord : type->chords) {
                CHordVO copy = *chord;
                if (!copy.validateAndKey() || copy.uniqKey != chord->uniqKey) std::abort();
            }
    return 0;
}
