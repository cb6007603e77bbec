#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_buffer.h"

namespace mervane {

// What a save keeps of the file it replaces: the permission bits, the owner
// and the group. -1 leaves each to the process's defaults.
struct KeptAttributes {
    int mode = -1;
    long owner = -1;
    long group = -1;
};

// Every file the library reads or writes goes through this seam, so that
// tests can make any single call fail. Each operation returns 0 or an errno
// value; handles are the seam's own.
class FileSystem {
public:
    virtual ~FileSystem();

    // The whole content of a regular file. EISDIR for a directory, EINVAL
    // for anything else that is no regular file (a pipe, a device), which is
    // not even opened, EFBIG for content beyond MaxReadSize(), ENOMEM when
    // the bytes cannot be held; `bytes` is empty after a failure. The read
    // never holds more than MaxReadSize() and a byte. The bytes go straight
    // into `bytes`, but for a file that grew while it was read or shows no
    // size (as in /proc): that one is read in blocks, joined at its end.
    virtual int ReadWhole(const std::string& path, ByteBuffer& bytes) = 0;
    // The same, into a string.
    virtual int ReadWhole(const std::string& path, std::string& bytes) = 0;
    // Creates `path`, which must not exist yet (not even as a link), for
    // writing, with the attributes `kept`: the owner and group only as far
    // as the process may give them.
    virtual int CreateNew(const std::string& path, const KeptAttributes& kept, int* file) = 0;
    // Writes at most `size` bytes; *written may be fewer.
    virtual int Write(int file, const char* data, std::size_t size, std::size_t* written) = 0;
    virtual int Sync(int file) = 0;
    virtual int Close(int file) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int SyncFolder(const std::string& folder) = 0;
    virtual int Remove(const std::string& path) = 0;
    // What a save of `path` replaces: `target` is the file itself, or the
    // one a symbolic link leads to, and `kept` its attributes. ENOENT
    // when there is no file (target is then `path`), EACCES when this process
    // may not write to it, EISDIR for a folder, EINVAL for anything but a
    // regular file (a device, a pipe, a link that leads nowhere).
    virtual int Permissions(const std::string& path, std::string& target, KeptAttributes* kept) = 0;
};

// The real file system.
FileSystem& SystemFileSystem();
// The one in use: the real one unless a test installed another.
FileSystem& ActiveFileSystem();
// Installs `fs` (null restores the real one) and returns the former one.
FileSystem* SetActiveFileSystem(FileSystem* fs);

// The most a whole-file read takes in, 1 GiB unless changed: a regular file
// larger than that is refused by its size, and one that grows while it is
// read is refused once it passes the maximum.
constexpr std::size_t kDefaultMaxReadSize = std::size_t{1} << 30;
std::size_t MaxReadSize() noexcept;
// Sets the maximum (0 restores the default) and returns the former one.
std::size_t SetMaxReadSize(std::size_t size) noexcept;

// Reads the whole file through the active file system. A name holding a NUL
// byte names no file: EINVAL, as ReplaceFile gives it.
int ReadWholeFile(const std::string& path, ByteBuffer& bytes);
// The same, for callers that keep the bytes as a string.
int ReadWholeFile(const std::string& path, std::string& bytes);

// Makes `bytes` the content of `path` without ever leaving it half written:
// a new file of a short unique name beside it is written, synced and renamed
// over it, then the folder is synced. A name that is empty, ends in '/' or
// holds a NUL byte is refused (EINVAL) before anything is touched. A replaced
// file keeps its permissions, and its owner and group where the process may
// give them; one this process may not write to is refused, as a write in
// place would be; a symbolic link stays and the file it leads to is
// replaced. On a failure before the rename the new file is removed and
// `path` is untouched. Once the rename is done the save has happened: a
// failed folder sync after it only goes to the debug output.
int ReplaceFile(const std::string& path, std::string_view bytes);

// Text for an errno value from the seam.
std::string FileErrorText(int error);

}  // namespace mervane
