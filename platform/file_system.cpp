#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "mervane/platform/debug_output.h"
#include "mervane/platform/file_content.h"

namespace mervane {

FileSystem::~FileSystem() = default;

namespace {

int Errno() { return errno != 0 ? errno : EIO; }

int Refusal(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return S_ISREG(info.st_mode) ? 0 : EINVAL;
}

// The two forms a whole file is read into. MakeRoom gives `size` bytes of
// room after whatever is there (nothing, when a read begins) and Keep takes
// the first `size` of them as content.
char* MakeRoom(ByteBuffer& bytes, std::size_t size)
{
    bytes.Reserve(size);
    return bytes.End();
}

char* MakeRoom(std::string& bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes.data();
}

void Keep(ByteBuffer& bytes, std::size_t size) { bytes.Grow(size); }
void Keep(std::string& bytes, std::size_t size) { bytes.resize(size); }

void Reserve(ByteBuffer& bytes, std::size_t size) { bytes.Reserve(size); }
void Reserve(std::string& bytes, std::size_t size) { bytes.reserve(size); }

void Append(ByteBuffer& bytes, std::string_view more) { bytes.Append(more.data(), more.size()); }
void Append(std::string& bytes, std::string_view more) { bytes.append(more); }

// Lets go of the storage too: a string that grows may take twice its old
// room, where one that starts empty takes what it is asked for.
void Release(ByteBuffer& bytes) { bytes.clear(); }
void Release(std::string& bytes) { std::string().swap(bytes); }

// Reads into `size` bytes at `at` until they are full or the file ends.
int Fill(int fd, char* at, std::size_t size, std::size_t& filled, bool& ended)
{
    filled = 0;
    ended = false;
    while (filled < size) {
        const ssize_t n = ::read(fd, at + filled, size - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Errno();
        if (n == 0) {
            ended = true;
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    return 0;
}

// Reads all of the open file `fd` into `bytes`, or refuses it once it holds
// more than `limit` bytes. The file is read at its size, with a byte to spare
// to see its end. What it gained meanwhile, or all of a file that shows no
// size (as in /proc), goes to blocks that are kept as they are filled: room
// never grows by copying, and never past the limit and a byte.
template <class Bytes>
int ReadAll(int fd, Bytes& bytes, std::size_t limit)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Errno();
    // The name may lead elsewhere since it was looked at.
    if (const int error = Refusal(info); error != 0)
        return error;
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        return EFBIG;
    limit = std::min(limit, std::numeric_limits<std::size_t>::max() - 1);  // room for a byte more
    constexpr std::size_t kLeastBlock = std::size_t{1} << 16;
    constexpr std::size_t kMostBlock = std::size_t{1} << 26;
    // Some files without a size read only in whole records, never one byte.
    const std::size_t size =
        info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : std::min(kLeastBlock, limit + 1);
    std::size_t total = 0;
    bool ended = false;
    if (const int error = Fill(fd, MakeRoom(bytes, size), size, total, ended); error != 0)
        return error;
    Keep(bytes, total);
    if (ended)
        return 0;

    std::vector<ByteBuffer> blocks;
    while (!ended) {
        if (total > limit)
            return EFBIG;
        const std::size_t room = std::min(limit + 1 - total, std::clamp(total, kLeastBlock, kMostBlock));
        ByteBuffer& block = blocks.emplace_back();
        block.Reserve(room);
        std::size_t filled = 0;
        if (const int error = Fill(fd, block.End(), room, filled, ended); error != 0)
            return error;
        block.Grow(filled);
        total += filled;
    }
    // Joined in exactly the room they need, each part let go once it is
    // copied.
    Bytes whole;
    Reserve(whole, total);
    Append(whole, std::string_view(bytes.data(), bytes.size()));
    Release(bytes);
    for (ByteBuffer& block : blocks) {
        Append(whole, block.view());
        block.clear();
    }
    bytes = std::move(whole);
    return 0;
}

// Reads the whole file at `path`, which is opened only when it is a regular
// file: opening a pipe would release a writer that waits for a reader, and
// the pipe would be closed on it at once.
template <class Bytes>
int ReadFile(const std::string& path, Bytes& bytes)
{
    Release(bytes);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Errno();
    if (const int error = Refusal(info); error != 0)
        return error;
    // Should the name lead to a pipe by the time it is opened, the open
    // does not wait for a writer.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Errno();
    int error = 0;
    try {
        error = ReadAll(fd, bytes, MaxReadSize());
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    ::close(fd);
    if (error != 0)
        Release(bytes);
    return error;
}

class RealFileSystem final : public FileSystem {
public:
    int ReadWhole(const std::string& path, ByteBuffer& bytes) override { return ReadFile(path, bytes); }
    int ReadWhole(const std::string& path, std::string& bytes) override { return ReadFile(path, bytes); }

    int CreateNew(const std::string& path, const KeptAttributes& kept, int* file) override
    {
        int fd;
        do
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return Errno();
        // The owner first: a change of owner clears the set-user-ID and
        // set-group-ID bits that the mode then gives back.
        KeepOwner(fd, kept);
        if (kept.mode >= 0 && ::fchmod(fd, static_cast<mode_t>(kept.mode)) != 0) {
            int error = Errno();
            ::close(fd);
            ::unlink(path.c_str());
            return error;
        }
        *file = fd;
        return 0;
    }

    int Write(int file, const char* data, std::size_t size, std::size_t* written) override
    {
        *written = 0;
        ssize_t n;
        do
            n = ::write(file, data, size);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return Errno();
        *written = static_cast<std::size_t>(n);
        return 0;
    }

    int Sync(int file) override { return ::fsync(file) == 0 ? 0 : Errno(); }

    int Close(int file) override
    {
        // Linux frees the descriptor even when close reports EINTR.
        return ::close(file) == 0 || errno == EINTR ? 0 : Errno();
    }

    int Rename(const std::string& from, const std::string& to) override
    {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
    }

    int SyncFolder(const std::string& folder) override
    {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return Errno();
        int error = ::fsync(fd) == 0 ? 0 : Errno();
        ::close(fd);
        return error;
    }

    int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : Errno(); }

    int Permissions(const std::string& path, std::string& target, KeptAttributes* kept) override
    {
        target = path;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return Errno();
        if (S_ISLNK(info.st_mode)) {
            std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), std::free);
            if (!resolved)
                return errno == ENOENT ? EINVAL : Errno();
            target = resolved.get();
            if (::stat(target.c_str(), &info) != 0)
                return Errno();
        }
        if (S_ISDIR(info.st_mode))
            return EISDIR;
        if (!S_ISREG(info.st_mode))
            return EINVAL;
        if (::access(target.c_str(), W_OK) != 0)
            return Errno();
        kept->mode = static_cast<int>(info.st_mode & 07777);
        kept->owner = static_cast<long>(info.st_uid);
        kept->group = static_cast<long>(info.st_gid);
        return 0;
    }

private:
    // Gives the new file the old one's owner and group where the process may:
    // root gives both, another user at most a group of its own.
    static void KeepOwner(int fd, const KeptAttributes& kept)
    {
        struct stat info {};
        if ((kept.owner < 0 && kept.group < 0) || ::fstat(fd, &info) != 0)
            return;
        const uid_t owner = kept.owner < 0 ? info.st_uid : static_cast<uid_t>(kept.owner);
        const gid_t group = kept.group < 0 ? info.st_gid : static_cast<gid_t>(kept.group);
        if (owner == info.st_uid && group == info.st_gid)
            return;
        if (::fchown(fd, owner, group) != 0 && group != info.st_gid)
            static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), group));
    }
};

std::atomic<FileSystem*> g_active{nullptr};
std::atomic<std::size_t> g_maxRead{kDefaultMaxReadSize};

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name in the folder of `path` that no other save uses, of a bounded length
// whatever the length of the file's own name.
std::string TemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    // From the kernel: a generator of the standard library would need a
    // large state per thread, or a large frame to seed it.
    std::uint32_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        random = 0;
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name += ".mervane-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
    name += '-';
    name += std::to_string(random & 0xffffff);
    name += ".tmp";
    return name;
}

}  // namespace

FileSystem& SystemFileSystem()
{
    static RealFileSystem real;
    return real;
}

FileSystem& ActiveFileSystem()
{
    FileSystem* fs = g_active.load(std::memory_order_acquire);
    return fs ? *fs : SystemFileSystem();
}

FileSystem* SetActiveFileSystem(FileSystem* fs)
{
    FileSystem* old = g_active.exchange(fs, std::memory_order_acq_rel);
    return old ? old : &SystemFileSystem();
}

std::size_t MaxReadSize() noexcept { return g_maxRead.load(std::memory_order_relaxed); }

std::size_t SetMaxReadSize(std::size_t size) noexcept
{
    return g_maxRead.exchange(size ? size : kDefaultMaxReadSize, std::memory_order_relaxed);
}

namespace {

// The system takes a name up to its first NUL byte: a name holding one would
// reach another file than the one asked for.
bool IsFileName(const std::string& path) { return path.find('\0') == std::string::npos; }

template <class Bytes>
int ReadWholeFileAs(const std::string& path, Bytes& bytes)
{
    if (!IsFileName(path)) {
        bytes.clear();
        return EINVAL;
    }
    return ActiveFileSystem().ReadWhole(path, bytes);
}

}  // namespace

int ReadWholeFile(const std::string& path, ByteBuffer& bytes) { return ReadWholeFileAs(path, bytes); }

int ReadWholeFile(const std::string& path, std::string& bytes) { return ReadWholeFileAs(path, bytes); }

int ReplaceFile(const std::string& path, std::string_view bytes)
{
    if (path.empty() || path.back() == '/' || !IsFileName(path))
        return EINVAL;
    FileSystem& fs = ActiveFileSystem();

    std::string target;
    KeptAttributes kept;
    int error = fs.Permissions(path, target, &kept);
    if (error == ENOENT) {
        target = path;
        kept = {};
    } else if (error != 0) {
        return error;
    }

    std::string temporary;
    int file = -1;
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryName(target);
        error = fs.CreateNew(temporary, kept, &file);
        if (error != EEXIST || attempt == 16)
            break;
    }
    if (error != 0)
        return error;

    auto abandon = [&](int failure) {
        if (file >= 0)
            fs.Close(file);
        fs.Remove(temporary);
        return failure;
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        std::size_t written = 0;
        error = fs.Write(file, data, left, &written);
        if (error != 0)
            return abandon(error);
        // No progress at all means nothing more fits.
        if (written == 0 || written > left)
            return abandon(ENOSPC);
        data += written;
        left -= written;
    }
    if ((error = fs.Sync(file)) != 0)
        return abandon(error);
    error = fs.Close(file);
    file = -1;
    if (error != 0)
        return abandon(error);
    if ((error = fs.Rename(temporary, target)) != 0)
        return abandon(error);
    // The new content is in place whole; only its survival of a power cut
    // is in doubt.
    if ((error = fs.SyncFolder(FolderOf(target))) != 0)
        DebugOutput("saved \"" + target + "\", but its folder could not be synced: " + FileErrorText(error) + "\n");
    return 0;
}

bool ReplaceFileContent(std::string path, std::string_view bytes) { return ReplaceFile(path, bytes) == 0; }

bool ReadFileContent(std::string path, std::string& bytes)
{
    if (ReadWholeFile(path, bytes) == 0)
        return true;
    bytes.clear();  // whatever file system the seam holds
    return false;
}

std::string FileErrorText(int error)
{
    char buffer[256];
    // The GNU form returns the text, which may not be the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace mervane
