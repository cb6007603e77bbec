// Writes the sample compound file that check_interop.py expects, and unpacks
// a compound file into a folder tree (storages as folders, streams as files),
// so that another tool's reading and writing can be compared with ours.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/compound_file.h"

namespace {

using namespace mervane;

// The same bytes check_interop.py computes.
std::string Pattern(std::size_t size, int seed)
{
    // The buffer starts zero-filled and every byte is then overwritten, so a size of 0 yields an
    // empty string. Each byte mixes its index with the seed and keeps only the low eight bits, so
    // the streams built from seeds 1 to 6 all differ.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(seed) * 17 + i / 251) & 0xff);
    return bytes;
}

// The tree holds empty storages at two depths, an empty stream, and streams of 1, 4095, 4096 and
// 4097 bytes. It also holds one stream of 3 << 20 = 3,145,728 bytes, so a reader must get every
// one of these sizes right.
CompoundElement Sample()
{
    using E = CompoundElement;
    return E::Storage("", {E::Stream("Talvex_Mission", Pattern(300, 6)), E::Storage("Empty"),
                           E::Storage("Outer", {E::Stream("zero", ""), E::Stream("one", Pattern(1, 1)),
                                                E::Storage("Inner", {E::Stream("4095", Pattern(4095, 2)),
                                                                     E::Stream("4096", Pattern(4096, 3)),
                                                                     E::Storage("Empty too")}),
                                                E::Stream("4097", Pattern(4097, 4))}),
                           E::Stream("large", Pattern(3 << 20, 5))});
}

// mkdir fails when the folder already exists, so the target folder must be new. Any failing child
// stops the walk and returns false, which can leave a partly written tree behind.
bool Unpack(const CompoundElement& storage, const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0755) != 0)
        return false;
    for (const CompoundElement& child : storage.children) {
        const std::string path = folder + "/" + child.name;
        if (child.is_storage) {
            if (!Unpack(child, path))
                return false;
        } else if (!(std::ofstream(path, std::ios::binary) << child.bytes)) {
            // A failed open or write is reported only for a stream with bytes; for an empty stream
            // the failure is let through.
            if (!child.bytes.empty())
                return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exits with 0 after writing the sample tree to the named file, or prints the library's
    // message and exits with 1.
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        StorageResult result = WriteCompoundFile(argv[2], Sample());
        if (!result)
            std::fprintf(stderr, "%s\n", result.message.c_str());
        return result ? 0 : 1;
    }
    // The file is read whole before anything is unpacked, so a read error leaves no folder behind.
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) {
        CompoundElement root;
        StorageResult result = ReadCompoundFile(argv[2], root);
        if (!result) {
            std::fprintf(stderr, "%s\n", result.message.c_str());
            return 1;
        }
        return Unpack(root, argv[3]) ? 0 : 1;
    }
    // Any other mode or argument count prints usage and exits with 2.
    std::fprintf(stderr, "usage: compound_tool write FILE | unpack FILE FOLDER\n");
    return 2;
}
