#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mervane {

// One element of a compound file, held in memory: a stream with its bytes,
// or a storage with its elements. Names compare as the file format does,
// without regard to ASCII case.
struct CompoundElement {
    std::string name;
    bool is_storage = false;
    std::string bytes;                      // of a stream
    std::vector<CompoundElement> children;  // of a storage, in no set order

    static CompoundElement Stream(std::string name, std::string bytes);
    static CompoundElement Storage(std::string name, std::vector<CompoundElement> children = {});

    const CompoundElement* Child(std::string_view child) const;
    CompoundElement* Child(std::string_view child);
    // Replaces the child of the same name, or adds the element.
    CompoundElement& Put(CompoundElement element);
    bool Remove(std::string_view child);
};

enum class StorageError {
    None,
    FileUnreadable,  // missing, a directory, no permission, a failed read
    NotCompound,     // empty, or not a compound file at all
    Damaged,         // a compound file whose structure does not hold together
    InvalidTree,     // a name or shape that a compound file cannot hold
    WriteFailed,     // the file could not be written; the old one is intact
};

struct StorageResult {
    StorageError error = StorageError::None;
    int system_error = 0;  // the errno value of a file failure
    std::string message;

    explicit operator bool() const noexcept { return error == StorageError::None; }
};

// Reads every element of a compound file into `root` (a storage). After a
// failure `root` is an empty storage.
StorageResult ReadCompoundFile(const std::string& path, CompoundElement& root);
StorageResult ReadCompoundBytes(std::string_view bytes, CompoundElement& root);

// Writes `root` (a storage; its own name is not stored) as a new compound
// file, replacing `path` only once it is complete (see ReplaceFile).
StorageResult WriteCompoundFile(const std::string& path, const CompoundElement& root);
StorageResult WriteCompoundBytes(const CompoundElement& root, std::string& bytes);

// Puts `element` into the storage at `where` (names from the root, created
// when missing) of the compound file at `path`, replacing an element of the
// same name; every other element stays. A missing file is created. A file
// that is not a readable compound file is left alone and reported.
StorageResult ReplaceCompoundElement(const std::string& path, std::span<const std::string> where,
                                     CompoundElement element);

}  // namespace mervane
