// Opens arbitrary bytes as a compound file and reads every element. Bytes
// that do not open must give a failure; a file that opens must write back to
// one that reads the same. Nothing may crash, hang or allocate past the
// input's size.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/compound_file.h"

namespace {

using namespace mervane;

using fuzz::Require;

bool Same(const CompoundElement& a, const CompoundElement& b)
{
    if (a.is_storage != b.is_storage || a.bytes != b.bytes || a.children.size() != b.children.size())
        return false;
    for (const CompoundElement& child : a.children) {
        const CompoundElement* other = b.Child(child.name);
        if (!other || other->name != child.name || !Same(child, *other))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CompoundElement root;
    StorageResult read = ReadCompoundBytes(bytes, root);
    if (!read) {
        Require(!read.message.empty(), "a failure without a message");
        Require(root.is_storage && root.children.empty(), "a failed read left elements");
        return 0;
    }
    std::string written;
    StorageResult write = WriteCompoundBytes(root, written);
    // A damaged file may carry names a new file cannot hold.
    if (write.error == StorageError::InvalidTree)
        return 0;
    Require(static_cast<bool>(write), "a file that read cannot be written back");
    CompoundElement again;
    Require(static_cast<bool>(ReadCompoundBytes(written, again)), "a written file does not read");
    Require(Same(root, again), "a written file reads differently");
    return 0;
}
