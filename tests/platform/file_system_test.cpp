#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "mervane/platform/file_content.h"
#include "platform/file_system.h"
#include "platform/xml_document.h"
#include "support/failing_allocations.h"
#include "support/failing_file_system.h"
#include "support/pipe_without_writer.h"
#include "support/process_fixture.h"
#include "support/temporary_folder.h"

namespace mervane {
namespace {

using testing::FailingFileSystem;
using testing::HeapPeak;
using testing::PipeWithoutWriter;
using testing::ScopedFileSystem;
using testing::TemporaryFolder;
using Call = FailingFileSystem::Call;
using Effect = FailingFileSystem::Effect;

int ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return static_cast<int>(info.st_mode & 07777);
}

TEST(ReplaceFileTest, CreatesAMissingFileAndLeavesNothingElse)
{
    TemporaryFolder folder;
    const std::string path = folder / "new.bin";
    ASSERT_EQ(ReplaceFile(path, std::string("a\0b", 3)), 0);
    EXPECT_EQ(TemporaryFolder::Read(path), std::string("a\0b", 3));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.bin"});
}

TEST(ReplaceFileTest, ReplacesContentAndKeepsThePermissions)
{
    TemporaryFolder folder;
    const std::string path = folder / "kept.bin";
    TemporaryFolder::Write(path, "a much longer old content");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(ReplaceFile(path, "new"), 0);
    EXPECT_EQ(TemporaryFolder::Read(path), "new");
    EXPECT_EQ(ModeOf(path), 0640);
    ASSERT_EQ(ReplaceFile(path, ""), 0);
    EXPECT_EQ(TemporaryFolder::Read(path), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.bin"});
}

TEST(ReplaceFileTest, AReadOnlyFileIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes every file";
    TemporaryFolder folder;
    const std::string path = folder / "read-only.bin";
    TemporaryFolder::Write(path, "kept");
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(ReplaceFile(path, "new"), EACCES);
    EXPECT_EQ(TemporaryFolder::Read(path), "kept");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"read-only.bin"});
}

TEST(ReplaceFileTest, RelativeNamesLandInTheirOwnFolder)
{
    TemporaryFolder folder;
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    int result = ReplaceFile("plain.txt", "x");
    ASSERT_EQ(::chdir(previous), 0);
    std::free(previous);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(TemporaryFolder::Read(folder / "plain.txt"), "x");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain.txt"});
}

TEST(ReplaceFileTest, RefusesWhatIsNoRegularFileAndAPathInAMissingFolder)
{
    TemporaryFolder folder;
    EXPECT_NE(ReplaceFile(folder.path() + "/", "x"), 0);
    EXPECT_EQ(ReplaceFile(folder / "missing/file", "x"), ENOENT);
    ::mkdir((folder / "sub").c_str(), 0755);
    EXPECT_EQ(ReplaceFile(folder / "sub", "x"), EISDIR);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(ReplaceFile(folder / "pipe", "x"), EINVAL);
    ASSERT_EQ(::symlink("nowhere", (folder / "dangling").c_str()), 0);
    EXPECT_EQ(ReplaceFile(folder / "dangling", "x"), EINVAL);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling", "pipe", "sub"}));
    struct stat info {};
    ASSERT_EQ(::lstat((folder / "dangling").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat((folder / "pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A save through a link replaces the file it leads to; the link stays.
TEST(ReplaceFileTest, SavingThroughALinkReplacesItsTarget)
{
    TemporaryFolder folder;
    ::mkdir((folder / "real").c_str(), 0755);
    const std::string target = folder / "real/data.bin";
    TemporaryFolder::Write(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::symlink("real/data.bin", (folder / "link.bin").c_str()), 0);
    ASSERT_EQ(ReplaceFile(folder / "link.bin", "new"), 0);
    EXPECT_EQ(TemporaryFolder::Read(target), "new");
    EXPECT_EQ(ModeOf(target), 0640);
    struct stat info {};
    ASSERT_EQ(::lstat((folder / "link.bin").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.bin", "real"}));
}

TEST(ReplaceFileTest, ShortWritesStillWriteEverything)
{
    TemporaryFolder folder;
    const std::string path = folder / "short.bin";
    std::string bytes;
    for (int i = 0; i < 50000; ++i)
        bytes += static_cast<char>(i * 7);
    FailingFileSystem fs(Call::Write, 3, Effect::ShortWrite);
    fs.SetWriteLimit(4096);
    {
        ScopedFileSystem scope(fs);
        ASSERT_EQ(ReplaceFile(path, bytes), 0);
    }
    EXPECT_TRUE(fs.Fired());
    EXPECT_EQ(TemporaryFolder::Read(path), bytes);
}

// Each call of a save made to fail: the old file keeps every byte and its
// permissions, and no temporary file stays behind.
TEST(ReplaceFileTest, EveryFailingCallLeavesTheOldFileWhole)
{
    const std::string old_bytes(10000, 'o');
    const std::string new_bytes(70000, 'n');  // 18 writes of 4096 bytes
    struct Case {
        Call call;
        int nth;
        Effect effect;
    };
    const Case cases[] = {
        {Call::Permissions, 1, Effect::Error}, {Call::CreateNew, 1, Effect::Error},
        {Call::Write, 1, Effect::Error},       {Call::Write, 9, Effect::Error},
        {Call::Write, 18, Effect::Error},      {Call::Write, 1, Effect::FullDisk},
        {Call::Write, 12, Effect::FullDisk},   {Call::Sync, 1, Effect::Error},
        {Call::Close, 1, Effect::Error},       {Call::Rename, 1, Effect::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "call " << static_cast<int>(c.call) << " #" << c.nth << " effect "
                                          << static_cast<int>(c.effect));
        TemporaryFolder folder;
        const std::string path = folder / "data.bin";
        TemporaryFolder::Write(path, old_bytes);
        ::chmod(path.c_str(), 0600);

        FailingFileSystem fs(c.call, c.nth, c.effect);
        fs.SetWriteLimit(4096);
        int result = 0;
        {
            ScopedFileSystem scope(fs);
            result = ReplaceFile(path, new_bytes);
        }
        EXPECT_TRUE(fs.Fired());
        EXPECT_NE(result, 0);
        EXPECT_EQ(TemporaryFolder::Read(path), old_bytes);
        EXPECT_EQ(ModeOf(path), 0600);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
    }
}

// Once the new file is renamed into place the save has happened: a folder
// sync failing after it is no failure of the save, only worth a word.
class ReplaceFileFolderSyncTest : public testing::ProcessTest {};

TEST_F(ReplaceFileFolderSyncTest, AFailureAfterTheRenameIsASaveWithAMessage)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.bin";
    TemporaryFolder::Write(path, "old");
    std::string debug;
    SetDebugSink([&](std::string_view text) { debug += text; });
    FailingFileSystem fs(Call::SyncFolder, 1);
    {
        ScopedFileSystem scope(fs);
        EXPECT_EQ(ReplaceFile(path, "new"), 0);
    }
    EXPECT_TRUE(fs.Fired());
    EXPECT_EQ(TemporaryFolder::Read(path), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
    EXPECT_NE(debug.find("\"" + path + "\""), std::string::npos) << debug;
    EXPECT_NE(debug.find(FileErrorText(EIO)), std::string::npos) << debug;
}

// The temporary name does not grow with the file's own, so every name the
// folder can hold can be saved; one past the limit is refused and leaves
// nothing behind.
TEST(ReplaceFileTest, NamesUpToTheLimitOfTheFolderCanBeSaved)
{
    TemporaryFolder folder;
    for (std::size_t length : {std::size_t{1}, std::size_t{200}, std::size_t{234}, std::size_t{235},
                               std::size_t{250}, std::size_t{255}}) {
        const std::string name(length, 'n');
        const std::string path = folder / name;
        EXPECT_EQ(ReplaceFile(path, "first"), 0) << length;
        EXPECT_EQ(ReplaceFile(path, "second"), 0) << length;
        EXPECT_EQ(TemporaryFolder::Read(path), "second") << length;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name}) << length;
        ::unlink(path.c_str());
    }
    EXPECT_EQ(ReplaceFile(folder / std::string(256, 'n'), "x"), ENAMETOOLONG);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

// Root saving over a file of another user leaves it that user's, with the
// same mode (the set-ID bits included, which a change of owner clears).
TEST(ReplaceFileTest, ASaveByRootKeepsTheOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives files away";
    TemporaryFolder folder;
    for (int mode : {0640, 06750}) {
        const std::string path = folder / "theirs.mis";
        TemporaryFolder::Write(path, "old");
        ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        ASSERT_EQ(ReplaceFile(path, "new"), 0);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 4242u) << mode;
        EXPECT_EQ(info.st_gid, 4343u) << mode;
        EXPECT_EQ(static_cast<int>(info.st_mode & 07777), mode);
        EXPECT_EQ(TemporaryFolder::Read(path), "new");
    }
    // A new file is the process's own.
    const std::string fresh = folder / "mine.mis";
    ASSERT_EQ(ReplaceFile(fresh, "new"), 0);
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
}

// The temporary file is made exclusively: a link at its name is never
// followed.
TEST(FileSystemTest, CreateNewFollowsNoLink)
{
    TemporaryFolder folder;
    TemporaryFolder::Write(folder / "victim", "kept");
    ASSERT_EQ(::symlink("victim", (folder / "planted").c_str()), 0);
    ASSERT_EQ(::symlink("absent", (folder / "dangling").c_str()), 0);
    int file = -1;
    EXPECT_EQ(SystemFileSystem().CreateNew(folder / "planted", {}, &file), EEXIST);
    EXPECT_EQ(SystemFileSystem().CreateNew(folder / "dangling", {}, &file), EEXIST);
    EXPECT_EQ(file, -1);
    EXPECT_EQ(TemporaryFolder::Read(folder / "victim"), "kept");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling", "planted", "victim"}));
}

TEST(ReadWholeFileTest, ReadsFilesAndRefusesFolders)
{
    TemporaryFolder folder;
    std::string bytes = "stale";
    EXPECT_EQ(ReadWholeFile(folder / "missing", bytes), ENOENT);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(ReadWholeFile(folder.path(), bytes), EISDIR);

    std::string big(200000, 'b');
    TemporaryFolder::Write(folder / "big", big);
    ASSERT_EQ(ReadWholeFile(folder / "big", bytes), 0);
    EXPECT_EQ(bytes, big);

    // A file that shows no size is read to its end all the same.
    ASSERT_EQ(ReadWholeFile("/proc/self/cmdline", bytes), 0);
    EXPECT_FALSE(bytes.empty());
}

// Only regular files are read: a pipe or a device is refused at once, without
// waiting for a writer or reading a byte, whatever the maximum.
TEST(ReadWholeFileTest, PipesAndDevicesAreRefusedAtOnce)
{
    TemporaryFolder folder;
    std::string bytes = "stale";
    {
        PipeWithoutWriter pipe(folder / "pipe");
        EXPECT_EQ(ReadWholeFile(pipe.path(), bytes), EINVAL);
        EXPECT_FALSE(pipe.Released()) << "the read waited for a writer";
        EXPECT_EQ(bytes, "");
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "piped", 5), 5);
    ::close(fds[1]);
    EXPECT_EQ(ReadWholeFile("/proc/self/fd/" + std::to_string(fds[0]), bytes), EINVAL);
    char left[8];
    EXPECT_EQ(::read(fds[0], left, sizeof left), 5) << "the pipe was read";
    ::close(fds[0]);
    for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
        EXPECT_EQ(ReadWholeFile(device, bytes), EINVAL) << device;
        EXPECT_EQ(bytes, "") << device;
    }
}

// Restores the default maximum when the test ends, however it ends.
struct ScopedMaxReadSize {
    explicit ScopedMaxReadSize(std::size_t size) { SetMaxReadSize(size); }
    ~ScopedMaxReadSize() { SetMaxReadSize(0); }
};

TEST(ReadWholeFileTest, ReadsUpToTheMaximumAndRefusesWhatLiesBeyond)
{
    EXPECT_EQ(MaxReadSize(), kDefaultMaxReadSize);
    TemporaryFolder folder;
    TemporaryFolder::Write(folder / "at", std::string(1000, 'a'));
    TemporaryFolder::Write(folder / "over", std::string(1001, 'o'));
    const ScopedMaxReadSize bound(1000);

    std::string bytes;
    ASSERT_EQ(ReadWholeFile(folder / "at", bytes), 0);
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(ReadWholeFile(folder / "over", bytes), EFBIG);
    EXPECT_EQ(bytes, "");
    // A file that shows no size is read block by block, up to the maximum.
    EXPECT_EQ(ReadWholeFile("/proc/self/maps", bytes), EFBIG);
    EXPECT_EQ(bytes, "");

    SetMaxReadSize(0);
    EXPECT_EQ(MaxReadSize(), kDefaultMaxReadSize);
    ASSERT_EQ(ReadWholeFile(folder / "over", bytes), 0);
}

// A pipe with a writer waiting in open() for a reader to come.
class WaitingWriter {
public:
    explicit WaitingWriter(std::string path) : path_(std::move(path))
    {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            std::abort();
        writer_ = std::thread([this] {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            released_ = true;
            if (fd >= 0)
                ::close(fd);  // without writing: the pipe may have no reader left
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~WaitingWriter()
    {
        // A reader that opens and waits for the writer to close lets it go.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0)
            ::close(fd);
        ::unlink(path_.c_str());
    }
    WaitingWriter(const WaitingWriter&) = delete;
    WaitingWriter& operator=(const WaitingWriter&) = delete;

    const std::string& path() const { return path_; }
    bool Released() const { return released_; }

private:
    std::string path_;
    std::atomic<bool> released_{false};
    std::thread writer_;
};

// A pipe that is refused is not even opened: a writer that waits for a
// reader goes on waiting rather than being let go onto a pipe closed at once.
TEST(ReadWholeFileTest, AWriterWaitingOnARefusedPipeGoesOnWaiting)
{
    TemporaryFolder folder;
    WaitingWriter pipe(folder / "pipe");
    ByteBuffer buffer("stale");
    EXPECT_EQ(ReadWholeFile(pipe.path(), buffer), EINVAL);
    EXPECT_TRUE(buffer.empty());
    std::string text = "stale";
    EXPECT_FALSE(ReadFileContent(pipe.path(), text));
    EXPECT_EQ(text, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pipe.Released());
}

// What a read holds at most: the file's bytes once, and never more than the
// maximum and a byte, however much a file without a size (/proc/self/pagemap
// reads on for hundreds of GiB) would give.
TEST(ReadWholeFileTest, AReadHoldsTheBytesOnceAndNeverMoreThanTheMaximum)
{
    TemporaryFolder folder;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::string content(8 * kMiB, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 31 + i / 4096);
    TemporaryFolder::Write(folder / "file", content);
    struct Case {
        const char* what;
        std::string path;
        std::size_t max;  // 0: the default
        bool read;
        std::size_t most;
    };
    const Case cases[] = {
        {"a file at its size", folder / "file", 0, true, content.size()},
        {"a file without a size", "/proc/self/pagemap", 4 * kMiB, false, 4 * kMiB},
    };
    for (const Case& c : cases) {
        const ScopedMaxReadSize bound(c.max);
        for (const bool as_string : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (as_string ? ", into a string" : ", into a buffer"));
            std::size_t most = 0;
            std::string text;
            ByteBuffer buffer;
            bool read = false;
            {
                const HeapPeak peak;
                read = as_string ? ReadFileContent(c.path, text) : ReadWholeFile(c.path, buffer) == 0;
                most = peak.Bytes();
            }
            EXPECT_EQ(read, c.read);
            const std::string_view bytes = as_string ? std::string_view(text) : buffer.view();
            EXPECT_TRUE(c.read ? bytes == content : bytes.empty());
            // The file's bytes and what the read keeps on the side.
            EXPECT_LT(most, c.most + c.most / 16);
        }
    }
}

// The same at the default maximum: the read of /proc/self/pagemap is
// refused once it passes 1 GiB, before it takes more room.
TEST(ReadWholeFileTest, AFileWithoutASizeIsRefusedAtTheDefaultMaximum)
{
    std::string bytes;
    std::size_t most = 0;
    {
        const HeapPeak peak;
        EXPECT_FALSE(ReadFileContent("/proc/self/pagemap", bytes));
        most = peak.Bytes();
    }
    EXPECT_EQ(bytes, "");
    EXPECT_LT(most, kDefaultMaxReadSize + kDefaultMaxReadSize / 10);
}

// A file that grows while it is read: read whole as long as it stays within
// the maximum, refused once it passes it, with no more room taken than the
// maximum and a byte. The file grows (sparsely, at once) as soon as the read
// opens it; a read that ends before it grows is made again.
TEST(ReadWholeFileTest, AFileThatGrowsWhileItIsReadStaysWithinTheMaximum)
{
    constexpr std::size_t kMax = std::size_t{8} << 20;
    const ScopedMaxReadSize bound(kMax);
    std::string start(kMax / 4 * 3, '\0');
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = static_cast<char>(1 + i % 251);
    struct Read {
        bool read = false;
        std::string bytes;
        std::size_t most = 0;
    };
    auto readGrowing = [&](std::size_t grown) {
        TemporaryFolder folder;
        const std::string path = folder / "growing";
        TemporaryFolder::Write(path, start);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        EXPECT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
        std::thread grower([&] {
            char event[sizeof(inotify_event) + 256];
            if (::read(watch, event, sizeof event) > 0) {
                EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(grown)), 0);
            }
        });
        Read result;
        {
            const HeapPeak peak;
            result.read = ReadFileContent(path, result.bytes);
            result.most = peak.Bytes();
        }
        grower.join();
        ::close(watch);
        return result;
    };
    struct Case {
        const char* what;
        std::size_t grown;
        bool read;
    };
    const Case cases[] = {
        {"within the maximum", kMax - 100, true},
        {"past the maximum", 4 * kMax, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read result = readGrowing(c.grown);
        for (int again = 0; again < 20 && result.read && result.bytes.size() == start.size(); ++again)
            result = readGrowing(c.grown);
        EXPECT_EQ(result.read, c.read);
        if (c.read) {
            // Its first bytes, then the zeros it grew by.
            ASSERT_EQ(result.bytes.size(), c.grown);
            EXPECT_TRUE(result.bytes.compare(0, start.size(), start) == 0);
            EXPECT_EQ(result.bytes.find_first_not_of('\0', start.size()), std::string::npos);
        } else {
            EXPECT_TRUE(result.bytes.empty()) << result.bytes.size();
            EXPECT_LT(result.most, kMax + kMax / 16);
        }
    }
}

// The bytes arrive in storage that is not cleared first: every byte read is
// there, and nothing past the file's end is taken for content.
TEST(ReadWholeFileTest, ReadsIntoABufferExactlyTheFilesBytes)
{
    TemporaryFolder folder;
    const ScopedMaxReadSize bound(70000);
    struct Case {
        const char* what;
        std::string content;
        int error;
    };
    std::string every_byte;
    for (int i = 0; i < 70000; ++i)
        every_byte += static_cast<char>(i * 7 + i / 256);
    const Case cases[] = {
        {"empty", "", 0},
        {"one byte", "x", 0},
        {"NUL bytes", std::string("\0a\0", 3), 0},
        {"exactly the maximum", every_byte, 0},
        {"one byte over", every_byte + "!", EFBIG},
    };
    for (const Case& c : cases) {
        TemporaryFolder::Write(folder / "file", c.content);
        ByteBuffer bytes("stale");
        EXPECT_EQ(ReadWholeFile(folder / "file", bytes), c.error) << c.what;
        EXPECT_EQ(bytes.view(), c.error == 0 ? c.content : "") << c.what;
    }
}

TEST(ByteBufferTest, GrowsKeepsAndDropsBytesWithoutLosingAny)
{
    ByteBuffer bytes;
    EXPECT_TRUE(bytes.empty());
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string part = std::to_string(i) + ",";
        bytes.Append(part.data(), part.size());
        expected += part;
    }
    EXPECT_EQ(bytes.view(), expected);

    bytes.DropFront(4);  // "0,1,"
    bytes.Shrink(bytes.size() - 4);  // "999,"
    EXPECT_EQ(bytes.view(), expected.substr(4, expected.size() - 8));
    bytes.Append("end", 3);  // growing keeps only what is left
    EXPECT_EQ(bytes.view(), expected.substr(4, expected.size() - 8) + "end");

    ByteBuffer moved(std::move(bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(moved.view().substr(0, 4), "2,3,");
    bytes = std::move(moved);
    EXPECT_EQ(bytes.view().substr(0, 4), "2,3,");
    bytes.DropFront(bytes.size() + 10);
    EXPECT_TRUE(bytes.empty());
    bytes.clear();
    EXPECT_EQ(bytes.view(), "");
}

TEST(ReadWholeFileTest, AFileWithoutReadPermissionFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TemporaryFolder folder;
    TemporaryFolder::Write(folder / "locked", "secret");
    ::chmod((folder / "locked").c_str(), 0);
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(folder / "locked", bytes), EACCES);
}

// XML documents load and save through the same seam.
TEST(XmlDocumentFileTest, AFailedSaveKeepsTheOldDocument)
{
    TemporaryFolder folder;
    const std::string path = folder / "doc.xml";
    XmlDocument document;
    document.CreateDocumentElement("Old");
    ASSERT_TRUE(document.SaveFile(path.c_str()));
    const std::string old_bytes = TemporaryFolder::Read(path);

    document.CreateDocumentElement("New");
    for (Call call : {Call::CreateNew, Call::Write, Call::Sync, Call::Rename}) {
        FailingFileSystem fs(call, 1);
        ScopedFileSystem scope(fs);
        EXPECT_FALSE(document.SaveFile(path.c_str()));
        EXPECT_TRUE(fs.Fired());
    }
    EXPECT_EQ(TemporaryFolder::Read(path), old_bytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.xml"});

    ASSERT_TRUE(document.SaveFile(path.c_str()));
    XmlDocument loaded;
    FailingFileSystem counting;
    {
        ScopedFileSystem scope(counting);
        ASSERT_TRUE(loaded.LoadFile(path.c_str()));
    }
    EXPECT_EQ(counting.Count(Call::ReadWhole), 1);
    EXPECT_EQ(loaded.DocumentElement().Name(), "New");

    FailingFileSystem failing(Call::ReadWhole, 1);
    ScopedFileSystem scope(failing);
    EXPECT_FALSE(loaded.LoadFile(path.c_str()));
}

}  // namespace
}  // namespace mervane
