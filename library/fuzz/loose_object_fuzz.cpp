// Loose object files (zlib-compressed "kind size\0content"): decoding must give an object or an error,
// and the object's own parser must hold up on whatever content came out.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "object_db/inflater.h"
#include "object_db/loose.h"
#include "object_db/object/parsing.h"
#include "object_db/tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Inflater inflater;
    auto object = object_db::loose::decode_loose_object(fuzz::as_text(data, size), "fuzz", inflater);
    if (!object)
        return 0;
    size_t total = object->data.size();
    switch (object->kind) {
    case ObjectKind::Commit:
        if (auto headers = object_db::object::parsing::parse_commit_headers(object->data))
            total += headers->parents.size();
        break;
    case ObjectKind::Tag:
        if (auto headers = object_db::object::parsing::parse_tag_headers(object->data))
            total += headers->name.size();
        break;
    case ObjectKind::Tree: {
        ::parsing::ByteCursor cursor{object->data, 0};
        for (auto entry = object_db::tree::parse_tree_entry(cursor); entry && *entry;
             entry = object_db::tree::parse_tree_entry(cursor))
            total += (*entry)->name.size();
        break;
    }
    case ObjectKind::Blob:
        break;
    }
    return total == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    return seed_loose_objects();
}
