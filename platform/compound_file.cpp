/*
 * Converts between compound files and CompoundElement trees of named storages and streams, using
 * libgsf for the format itself. Reading checks the signature, the header and the directory depth
 * before libgsf sees the bytes. Reader then copies every stream into memory under a budget equal
 * to the file's size, and any libgsf complaint raised meanwhile counts as damage. Writing
 * validates names, duplicates and depth in CheckTree, builds the whole file in a memory sink
 * through libgsf, and only then copies or stores the bytes. ReplaceCompoundElement reads the file
 * (or starts empty if it does not exist), edits one element and rewrites the file whole.
 */
#include "platform/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/compound_directory_check.h"
#include "platform/file_system.h"
#include "platform/gsf_setup.h"

namespace mervane {

namespace {

// Storages nest no deeper than this; deeper trees are taken as damaged.
constexpr int kMaxDepth = 256;
// A compound file's header sector; nothing shorter can be one.
constexpr std::size_t kHeaderSize = 512;
constexpr unsigned char kSignature[8] = {0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1};

std::uint32_t Le32(std::string_view bytes, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

std::uint32_t Le16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// What libgsf does not check, or checks only after it has leaked memory: the
// sector sizes, and a root entry with siblings (libgsf builds them as further
// roots it never frees).
bool PlausibleHeader(std::string_view bytes)
{
    const std::uint32_t shift = Le16(bytes, 0x1e);
    // A shift of 9 or 12 means sectors of 512 or 4096 bytes.
    if ((shift != 9 && shift != 12) || Le16(bytes, 0x20) != 6)
        return false;
    // The root entry lies at the start of the directory's first sector: sector 0 with shift 9 puts
    // it at (0 + 1) << 9 = 512. It is checked only when its 128 bytes lie inside the file.
    const std::uint64_t root = (static_cast<std::uint64_t>(Le32(bytes, 0x30)) + 1) << shift;
    if (root + 128 <= bytes.size()) {
        constexpr std::uint32_t kNoStream = 0xffffffff;
        if (Le32(bytes, root + 0x44) != kNoStream || Le32(bytes, root + 0x48) != kNoStream)
            return false;
    }
    return true;
}

// GPtr drops a GObject reference with g_object_unref when it goes out of scope.
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectRelease>;

struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names match without regard to ASCII case; all other bytes must be identical.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

StorageResult Failure(StorageError error, std::string message, int system_error = 0)
{
    return StorageResult{error, system_error, std::move(message)};
}

// ---- reading

class Reader {
public:
    explicit Reader(std::size_t budget) : budget_(budget) {}

    StorageResult Walk(GsfInfile* storage, CompoundElement& into, int depth)
    {
        if (depth > kMaxDepth)
            return Failure(StorageError::Damaged, "storages nest too deeply");
        int count = gsf_infile_num_children(storage);
        // gsf_infile_num_children gives a negative count for something that is not a storage.
        if (count < 0)
            return Failure(StorageError::Damaged, "a storage that is not one");
        into.children.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            GPtr<GsfInput> child(gsf_infile_child_by_index(storage, i));
            if (!child)
                return Failure(StorageError::Damaged, "an element that cannot be opened");
            const char* name = gsf_input_name(child.get());
            CompoundElement element;
            element.name = name ? name : "";
            // An element counts as a storage when libgsf opens it as an infile that reports a
            // child count, even a count of zero. Anything else is read as a stream.
            int grandchildren = GSF_IS_INFILE(child.get()) ? gsf_infile_num_children(GSF_INFILE(child.get())) : -1;
            if (grandchildren >= 0) {
                element.is_storage = true;
                StorageResult result = Walk(GSF_INFILE(child.get()), element, depth + 1);
                // An error leaves `into` partly filled; ReadCompoundBytes resets the root on any
                // failure.
                if (!result)
                    return result;
            } else {
                StorageResult result = ReadStream(child.get(), element);
                if (!result)
                    return result;
            }
            into.children.push_back(std::move(element));
        }
        return {};
    }

private:
    StorageResult ReadStream(GsfInput* stream, CompoundElement& into)
    {
        gsf_off_t size = gsf_input_size(stream);
        // Streams share no sectors, so together they never exceed the file;
        // a larger claim is damage, refused before anything is allocated.
        if (size < 0 || static_cast<std::uint64_t>(size) > budget_)
            return Failure(StorageError::Damaged, "stream \"" + into.name + "\" is larger than the file");
        // For a 10000-byte file, streams of 6000 and 3000 bytes pass and leave a budget of 1000,
        // so a further 2000-byte stream is refused.
        budget_ -= static_cast<std::size_t>(size);
        into.bytes.reserve(static_cast<std::size_t>(size));
        while (into.bytes.size() < static_cast<std::size_t>(size)) {
            // Reads go in parts of at most 1 MiB, and each part is copied out before the next
            // read.
            std::size_t part = std::min<std::size_t>(static_cast<std::size_t>(size) - into.bytes.size(), 1 << 20);
            // Without a buffer libgsf hands out its own view of the bytes,
            // straight into the file's when the sectors lie in a row.
            const guint8* bytes = gsf_input_read(stream, part, nullptr);
            if (!bytes)
                return Failure(StorageError::Damaged, "stream \"" + into.name + "\" cannot be read whole");
            into.bytes.append(reinterpret_cast<const char*>(bytes), part);
        }
        return {};
    }

    std::size_t budget_;
};

// ---- writing

bool ValidName(std::string_view name)
{
    // g_utf8_validate rejects malformed UTF-8 before the loop steps through the characters with
    // g_utf8_next_char.
    if (name.empty() || !g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr))
        return false;
    // At most 31 UTF-16 units; the format's separators are not allowed.
    std::size_t units = 0;
    for (const char* p = name.data(); p < name.data() + name.size(); p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        if (c == '/' || c == '\\' || c == ':' || c == '!' || c < 0x20)
            return false;
        // A character above U+FFFF takes two UTF-16 units, so 30 ASCII letters plus one such
        // character come to 32 units and fail.
        units += c >= 0x10000 ? 2 : 1;
    }
    return units <= 31;
}

// The format's order of names: shorter first, then by upper-case letters.
bool FormatOrder(const CompoundElement* a, const CompoundElement* b)
{
    // The lengths compared are the UTF-8 byte counts of the names.
    if (a->name.size() != b->name.size())
        return a->name.size() < b->name.size();
    return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(), b->name.end(),
                                        [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

// The children in reverse format order: libgsf files each new child into a
// sorted list from its head, which costs one step when it comes first.
std::vector<const CompoundElement*> WritingOrder(const CompoundElement& storage)
{
    std::vector<const CompoundElement*> order;
    order.reserve(storage.children.size());
    for (const CompoundElement& child : storage.children)
        order.push_back(&child);
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return FormatOrder(b, a); });
    return order;
}

// `chain` receives how deep libgsf's walk of the written directory goes below
// this storage: its elements form one chain, and a storage's own chain hangs
// from its place in it.
StorageResult CheckTree(const CompoundElement& storage, int depth, std::size_t& chain)
{
    if (depth > kMaxDepth)
        return Failure(StorageError::InvalidTree, "storages nest too deeply");
    std::size_t below = 0;
    for (const CompoundElement& child : storage.children) {
        if (!ValidName(child.name))
            return Failure(StorageError::InvalidTree, "\"" + child.name + "\" is no valid element name");
        // Names are checked before descending, and a failure deep in the tree returns at once.
        if (child.is_storage) {
            std::size_t child_chain = 0;
            StorageResult result = CheckTree(child, depth + 1, child_chain);
            if (!result)
                return result;
            below = std::max(below, child_chain);
        }
    }
    // For example, three children, one of them a storage whose own chain is 5, give a chain of 3 +
    // 5 = 8.
    chain = storage.children.size() + below;
    // Equal names lie side by side in format order.
    std::vector<const CompoundElement*> order = WritingOrder(storage);
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (SameName(order[i - 1]->name, order[i]->name))
            return Failure(StorageError::InvalidTree, "two elements named \"" + order[i]->name + "\"");
    }
    return {};
}

bool WriteChildren(GsfOutfile* storage, const CompoundElement& element)
{
    for (const CompoundElement* each : WritingOrder(element)) {
        const CompoundElement& child = *each;
        // Children go out in WritingOrder, and the last argument makes libgsf create a storage
        // instead of a stream.
        GPtr<GsfOutput> out(gsf_outfile_new_child(storage, child.name.c_str(), child.is_storage));
        if (!out)
            return false;
        bool ok = child.is_storage
                      ? WriteChildren(GSF_OUTFILE(out.get()), child)
                      : child.bytes.empty() || gsf_output_write(out.get(), child.bytes.size(),
                                                                reinterpret_cast<const guint8*>(child.bytes.data()));
        // Closing finishes the element in its parent; it must run either way.
        if (!gsf_output_close(out.get()) || !ok)
            return false;
    }
    return true;
}

// Builds the file in memory and hands its bytes to `use`.
template <class Use>
StorageResult Serialize(const CompoundElement& root, Use&& use)
{
    if (!root.is_storage)
        return Failure(StorageError::InvalidTree, "the root of a compound file is a storage");
    std::size_t chain = 0;
    if (StorageResult checked = CheckTree(root, 0, chain); !checked)
        return checked;
    // The root entry is one more frame; a deeper file would not read back.
    if (chain + 1 > kMaxDirectoryDepth)
        return Failure(StorageError::InvalidTree, "too many elements for one compound file to read back");
    EnsureGsf();
    // memory is declared before file, so file is released first; both are released on every return
    // path.
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    GPtr<GsfOutfile> file(gsf_outfile_msole_new(memory.get()));
    if (!file)
        return Failure(StorageError::WriteFailed, "cannot start a compound file");
    bool ok = WriteChildren(file.get(), root);
    // Closing the compound file writes its tables and closes the memory sink.
    ok = gsf_output_close(GSF_OUTPUT(file.get())) && ok;
    if (!ok)
        return Failure(StorageError::WriteFailed, "cannot build the compound file");
    // These bytes belong to the memory sink, so `use` must copy them before Serialize returns and
    // memory is released.
    auto* bytes = reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get())));
    auto size = static_cast<std::size_t>(gsf_output_size(memory.get()));
    return use(std::string_view(bytes, size));
}

}  // namespace

// ---- CompoundElement

CompoundElement CompoundElement::Stream(std::string name, std::string bytes)
{
    CompoundElement element;
    element.name = std::move(name);
    element.bytes = std::move(bytes);
    return element;
}

CompoundElement CompoundElement::Storage(std::string name, std::vector<CompoundElement> children)
{
    CompoundElement element;
    element.name = std::move(name);
    element.is_storage = true;
    element.children = std::move(children);
    return element;
}

const CompoundElement* CompoundElement::Child(std::string_view child) const
{
    for (const CompoundElement& element : children) {
        if (SameName(element.name, child))
            return &element;
    }
    return nullptr;
}

CompoundElement* CompoundElement::Child(std::string_view child)
{
    // The non-const lookup reuses the const one; the cast only removes a constness that *this does
    // not have here.
    return const_cast<CompoundElement*>(std::as_const(*this).Child(child));
}

CompoundElement& CompoundElement::Put(CompoundElement element)
{
    // A child with the same name, ignoring ASCII case, is replaced in place and takes the new
    // element's spelling; otherwise the element is appended. The returned reference points into
    // children and may not survive a later append to that vector.
    if (CompoundElement* existing = Child(element.name))
        return *existing = std::move(element);
    return children.emplace_back(std::move(element));
}

bool CompoundElement::Remove(std::string_view child)
{
    // Only the first child with that name is removed.
    auto found = std::find_if(children.begin(), children.end(),
                              [&](const CompoundElement& element) { return SameName(element.name, child); });
    if (found == children.end())
        return false;
    children.erase(found);
    return true;
}

// ---- reading and writing

StorageResult ReadCompoundBytes(std::string_view bytes, CompoundElement& root)
{
    // The root is emptied first, so every failure below leaves an empty storage behind.
    root = CompoundElement::Storage("");
    if (bytes.empty())
        return Failure(StorageError::NotCompound, "the file is empty");
    // Anything shorter than a header sector, or lacking the signature, is NotCompound; damage
    // found past this point is Damaged.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return Failure(StorageError::NotCompound, "not a compound file");
    if (!PlausibleHeader(bytes))
        return Failure(StorageError::Damaged, "damaged compound file: impossible header or root entry");
    if (std::string why; !DirectoryWithinDepth(bytes, why))
        return Failure(StorageError::Damaged, "damaged compound file: " + why);
    EnsureGsf();
    // FALSE keeps the bytes owned by the caller, and the input only views them, so `bytes` must
    // outlive the input, the file and the walk.
    GPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!input)
        return Failure(StorageError::Damaged, "cannot read the bytes");
    // The complaint count is taken before libgsf opens the file, so any complaint raised while
    // opening or walking it shows up as a difference.
    const unsigned complaints = ThreadGsfComplaints().count;
    GError* raw_error = nullptr;
    GPtr<GsfInfile> file(gsf_infile_msole_new(input.get(), &raw_error));
    std::unique_ptr<GError, ErrorRelease> error(raw_error);
    if (!file) {
        std::string why = error && error->message ? error->message : "unknown damage";
        return Failure(StorageError::Damaged, "damaged compound file: " + why);
    }
    StorageResult result = Reader(bytes.size()).Walk(file.get(), root, 0);
    // libgsf skips some damage with no more than a complaint (an entry that
    // refers back into the tree, an unknown entry type): that is damage too.
    if (result && ThreadGsfComplaints().count != complaints)
        result = Failure(StorageError::Damaged, "damaged compound file: " + ThreadGsfComplaints().last);
    if (!result)
        root = CompoundElement::Storage("");
    return result;
}

StorageResult ReadCompoundFile(const std::string& path, CompoundElement& root)
{
    root = CompoundElement::Storage("");
    ByteBuffer bytes;
    // ReadWholeFile's error code is passed on as system_error, which ReplaceCompoundElement checks
    // for ENOENT.
    if (int error = ReadWholeFile(path, bytes); error != 0)
        return Failure(StorageError::FileUnreadable, "cannot read \"" + path + "\": " + FileErrorText(error), error);
    StorageResult result = ReadCompoundBytes(bytes.view(), root);
    // Errors that come from the bytes get the path put in front of their message.
    if (!result)
        result.message = "\"" + path + "\": " + result.message;
    return result;
}

StorageResult WriteCompoundBytes(const CompoundElement& root, std::string& bytes)
{
    return Serialize(root, [&](std::string_view built) {
        bytes.assign(built);
        return StorageResult{};
    });
}

StorageResult WriteCompoundFile(const std::string& path, const CompoundElement& root)
{
    return Serialize(root, [&](std::string_view built) {
        if (int error = ReplaceFile(path, built); error != 0)
            return Failure(StorageError::WriteFailed, "cannot write \"" + path + "\": " + FileErrorText(error), error);
        return StorageResult{};
    });
}

StorageResult ReplaceCompoundElement(const std::string& path, std::span<const std::string> where,
                                     CompoundElement element)
{
    CompoundElement root;
    StorageResult read = ReadCompoundFile(path, root);
    // A missing file is not an error here: ReadCompoundFile has left root as an empty storage, and
    // the file is created from it.
    if (!read && read.system_error != ENOENT)
        return read;
    CompoundElement* storage = &root;
    // Missing storages along `where` are created on the way. An existing stream with one of those
    // names stops the edit before anything is written.
    for (const std::string& name : where) {
        CompoundElement* next = storage->Child(name);
        if (!next)
            next = &storage->Put(CompoundElement::Storage(name));
        else if (!next->is_storage)
            return Failure(StorageError::InvalidTree, "\"" + name + "\" is a stream, not a storage");
        storage = next;
    }
    // An element with the same name in the final storage is replaced, and the whole file is then
    // rewritten.
    storage->Put(std::move(element));
    return WriteCompoundFile(path, root);
}

}  // namespace mervane
