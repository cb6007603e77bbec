/*
 * Tests how a tree of storages and streams (CompoundElement) is written to compound-file bytes or
 * files, read back, and edited by replacing one element in an existing file. SameTree compares
 * trees recursively by name, kind and bytes. Pattern and SampleTree build stream contents on both
 * sides of the small-to-big sector switch. Layout edits written bytes at known header and
 * directory offsets, so Damaged and ChainedDirectory can make corrupt or very deep files. A
 * FailingFileSystem installed through ScopedFileSystem makes a chosen call fail, to show that a
 * failed save leaves the old file and no temporary behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mervane/platform/debug_output.h"
#include "platform/compound_file.h"
#include "support/failing_file_system.h"
#include "support/process_fixture.h"
#include "support/temporary_folder.h"

namespace mervane {
namespace {

using testing::FailingFileSystem;
using testing::ScopedFileSystem;
using testing::TemporaryFolder;
using Call = FailingFileSystem::Call;

// Some tests install a file system or a debug sink of their own.
class CompoundFileTest : public testing::ProcessTest {};

// The bytes depend only on the index and the seed: i=0, seed=1 gives 17, and i=1, seed=1 gives
// 131+17=148. The i/251 term shifts the sequence every 251 bytes, so the stream does not repeat
// with a period of 256, and different seeds give different streams.
std::string Pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(seed) * 17 + i / 251) & 0xff);
    return bytes;
}

// Nested storages, an empty one, and streams around the size where the
// format moves them from small to big sectors.
CompoundElement SampleTree()
{
    CompoundElement root = CompoundElement::Storage("");
    root.Put(CompoundElement::Stream("Talvex_Mission", "<Talvex_Mission/>"));
    root.Put(CompoundElement::Storage("Empty"));
    root.Put(CompoundElement::Storage(
        "Outer", {CompoundElement::Stream("zero", ""), CompoundElement::Stream("one", "1"),
                  CompoundElement::Storage("Inner", {CompoundElement::Stream("4095", Pattern(4095, 1)),
                                                     CompoundElement::Stream("4096", Pattern(4096, 2)),
                                                     CompoundElement::Storage("Empty too")}),
                  CompoundElement::Stream("4097", Pattern(4097, 3))}));
    // 3 << 20 is 3 MiB, far beyond the small-sector streams.
    root.Put(CompoundElement::Stream("large", Pattern(3 << 20, 4)));
    return root;
}

// Equal trees: the same names, kinds and bytes, in any order.
::testing::AssertionResult SameTree(const CompoundElement& expected, const CompoundElement& actual,
                                    const std::string& where = "/")
{
    // Checks the kind, the bytes and the child count, then looks up each expected child by name in
    // the actual node. The equal counts plus finding every expected child mean no extra children
    // exist.
    if (expected.is_storage != actual.is_storage)
        return ::testing::AssertionFailure() << where << ": kind differs";
    if (expected.bytes != actual.bytes)
        return ::testing::AssertionFailure() << where << ": bytes differ (" << expected.bytes.size() << " vs "
                                             << actual.bytes.size() << ")";
    if (expected.children.size() != actual.children.size())
        return ::testing::AssertionFailure() << where << ": " << actual.children.size() << " children, expected "
                                             << expected.children.size();
    for (const CompoundElement& child : expected.children) {
        const CompoundElement* other = actual.Child(child.name);
        if (!other || other->name != child.name)
            return ::testing::AssertionFailure() << where << ": no \"" << child.name << "\"";
        // The failure path grows one level at a time, for example "/Outer/Inner/", so a message
        // names the element that differs.
        if (auto same = SameTree(child, *other, where + child.name + "/"); !same)
            return same;
    }
    return ::testing::AssertionSuccess();
}

// A write failure is recorded as a non-fatal test failure with its message, and the bytes are
// still returned, so the caller's read then fails as well.
std::string Written(const CompoundElement& root)
{
    std::string bytes;
    StorageResult result = WriteCompoundBytes(root, bytes);
    EXPECT_TRUE(result) << result.message;
    return bytes;
}

TEST_F(CompoundFileTest, RoundTripKeepsNamesKindsAndBytes)
{
    const CompoundElement tree = SampleTree();
    CompoundElement read;
    StorageResult result = ReadCompoundBytes(Written(tree), read);
    ASSERT_TRUE(result) << result.message;
    EXPECT_TRUE(SameTree(tree, read));
    const CompoundElement* empty = read.Child("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->is_storage);
    EXPECT_TRUE(empty->children.empty());
    const CompoundElement* zero = read.Child("Outer")->Child("zero");
    ASSERT_NE(zero, nullptr);
    EXPECT_FALSE(zero->is_storage);
}

TEST_F(CompoundFileTest, AnEmptyRootIsAValidFile)
{
    // Starts as a stream named "junk" so the test shows that reading replaces the target
    // completely, kind included.
    CompoundElement read = CompoundElement::Stream("junk", "x");
    StorageResult result = ReadCompoundBytes(Written(CompoundElement::Storage("")), read);
    ASSERT_TRUE(result) << result.message;
    EXPECT_TRUE(read.is_storage);
    EXPECT_TRUE(read.children.empty());
}

TEST_F(CompoundFileTest, FileRoundTripAndLookupIgnoreAsciiCase)
{
    TemporaryFolder folder;
    const std::string path = folder / "tree.cfb";
    ASSERT_TRUE(WriteCompoundFile(path, SampleTree()));
    CompoundElement read;
    ASSERT_TRUE(ReadCompoundFile(path, read));
    EXPECT_TRUE(SameTree(SampleTree(), read));
    EXPECT_EQ(read.Child("talvex_mission"), read.Child("Talvex_Mission"));
    // Only the written file is in the folder: no temporary file is left next to it.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"tree.cfb"});
}

TEST_F(CompoundFileTest, RefusesTreesAFileCannotHold)
{
    struct Case {
        const char* what;
        CompoundElement root;
    };
    const std::string long_name(32, 'n');
    const Case cases[] = {
        {"a stream as root", CompoundElement::Stream("root", "x")},
        {"an empty name", CompoundElement::Storage("", {CompoundElement::Stream("", "x")})},
        {"a name of 32 characters", CompoundElement::Storage("", {CompoundElement::Stream(long_name, "x")})},
        {"a slash", CompoundElement::Storage("", {CompoundElement::Stream("a/b", "x")})},
        {"an exclamation mark", CompoundElement::Storage("", {CompoundElement::Stream("a!", "x")})},
        {"bad UTF-8", CompoundElement::Storage("", {CompoundElement::Stream("\xff", "x")})},
        {"names differing in case",
         CompoundElement::Storage("", {CompoundElement::Storage("deep", {CompoundElement::Stream("Name", "1"),
                                                                         CompoundElement::Stream("NAME", "2")})})},
    };
    for (const Case& c : cases) {
        // Each refused write must leave the output string exactly as it was.
        std::string bytes = "untouched";
        StorageResult result = WriteCompoundBytes(c.root, bytes);
        EXPECT_EQ(result.error, StorageError::InvalidTree) << c.what;
        EXPECT_FALSE(result.message.empty()) << c.what;
        EXPECT_EQ(bytes, "untouched") << c.what;
    }
    // 31 characters, some beyond ASCII, fit.
    std::string fits = std::string(29, 'n') + "\xc3\xa9\xc3\xa9";
    CompoundElement root = CompoundElement::Storage("", {CompoundElement::Stream(fits, "x")});
    CompoundElement read;
    ASSERT_TRUE(ReadCompoundBytes(Written(root), read));
    EXPECT_TRUE(SameTree(root, read));
}

TEST_F(CompoundFileTest, ReplacingAnElementKeepsEveryOther)
{
    TemporaryFolder folder;
    const std::string path = folder / "tree.cfb";
    ASSERT_TRUE(WriteCompoundFile(path, SampleTree()));
    ::chmod(path.c_str(), 0604);

    const std::vector<std::string> where{"Outer", "Inner"};
    StorageResult result = ReplaceCompoundElement(path, where, CompoundElement::Stream("4096", "replaced"));
    ASSERT_TRUE(result) << result.message;
    // A storage on the way that does not exist yet is made.
    const std::vector<std::string> fresh{"Fresh"};
    ASSERT_TRUE(ReplaceCompoundElement(path, fresh, CompoundElement::Storage("Leaf")));

    CompoundElement expected = SampleTree();
    expected.Child("Outer")->Child("Inner")->Put(CompoundElement::Stream("4096", "replaced"));
    expected.Put(CompoundElement::Storage("Fresh", {CompoundElement::Storage("Leaf")}));
    CompoundElement read;
    ASSERT_TRUE(ReadCompoundFile(path, read));
    EXPECT_TRUE(SameTree(expected, read));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);

    // A stream in the way is no storage.
    const std::vector<std::string> through_stream{"Talvex_Mission"};
    // Talvex_Mission is a stream, so a path through it is refused as InvalidTree.
    EXPECT_EQ(ReplaceCompoundElement(path, through_stream, CompoundElement::Stream("x", "")).error,
              StorageError::InvalidTree);
}

TEST_F(CompoundFileTest, ReplacingInAMissingFileMakesIt)
{
    TemporaryFolder folder;
    const std::string path = folder / "new.cfb";
    // An empty path puts the element directly under the root, and the missing file is created
    // holding only it.
    ASSERT_TRUE(ReplaceCompoundElement(path, {}, CompoundElement::Stream("Talvex_Mission", "m")));
    CompoundElement read;
    ASSERT_TRUE(ReadCompoundFile(path, read));
    EXPECT_TRUE(SameTree(CompoundElement::Storage("", {CompoundElement::Stream("Talvex_Mission", "m")}), read));
}

TEST_F(CompoundFileTest, ReplacingInAFileThatIsNoCompoundFileLeavesIt)
{
    TemporaryFolder folder;
    const std::string path = folder / "notes.txt";
    TemporaryFolder::Write(path, "plain text, not a compound file");
    // The file is refused as NotCompound and its text stays as it was.
    StorageResult result = ReplaceCompoundElement(path, {}, CompoundElement::Stream("s", "x"));
    EXPECT_EQ(result.error, StorageError::NotCompound);
    EXPECT_EQ(TemporaryFolder::Read(path), "plain text, not a compound file");
}

// Every failing call of a save, of a whole file or of one element: the old
// file is what it was, and no temporary file is left.
TEST_F(CompoundFileTest, AFailingSaveLeavesTheOldFileByteForByte)
{
    TemporaryFolder folder;
    const std::string path = folder / "tree.cfb";
    CompoundElement old_tree = CompoundElement::Storage("", {CompoundElement::Stream("Talvex_Mission", Pattern(9000, 1)),
                                                             CompoundElement::Storage("Talvex_World_States")});
    ASSERT_TRUE(WriteCompoundFile(path, old_tree));
    const std::string old_bytes = TemporaryFolder::Read(path);

    CompoundElement new_tree = old_tree;
    new_tree.Put(CompoundElement::Stream("Talvex_Mission", Pattern(100000, 2)));
    using Effect = FailingFileSystem::Effect;
    struct Case {
        Call call;
        int nth;
        Effect effect;
    };
    // Each case fails the nth call of one kind, with a plain error or with a full disk. The 12th
    // and 25th writes land in the middle of a save, not only at its start.
    const Case cases[] = {
        {Call::Permissions, 1, Effect::Error}, {Call::CreateNew, 1, Effect::Error},
        {Call::Write, 1, Effect::Error},       {Call::Write, 12, Effect::Error},
        {Call::Write, 25, Effect::Error},      {Call::Write, 5, Effect::FullDisk},
        {Call::Sync, 1, Effect::Error},        {Call::Close, 1, Effect::Error},
        {Call::Rename, 1, Effect::Error},      {Call::ReadWhole, 1, Effect::Error},
    };
    for (bool whole : {true, false}) {
        for (const Case& c : cases) {
            if (whole && c.call == Call::ReadWhole)
                continue;  // a whole file is written without reading the old one
            SCOPED_TRACE(::testing::Message() << (whole ? "whole file, " : "one element, ") << "call "
                                              << static_cast<int>(c.call) << " #" << c.nth);
            // Each pass gets a fresh FailingFileSystem, so every case counts its calls from zero.
            FailingFileSystem fs(c.call, c.nth, c.effect);
            fs.SetWriteLimit(4096);
            StorageResult result;
            {
                ScopedFileSystem scope(fs);
                // The whole-file path writes new_tree; the element path adds an "Extra" stream to
                // the existing file.
                result = whole ? WriteCompoundFile(path, new_tree)
                               : ReplaceCompoundElement(path, {}, CompoundElement::Stream("Extra", Pattern(100000, 3)));
            }
            // Fired shows the chosen call was actually reached, so no case passes without going
            // through its failure.
            EXPECT_TRUE(fs.Fired());
            EXPECT_FALSE(result);
            EXPECT_FALSE(result.message.empty());
            // Compared with == inside EXPECT_TRUE, so a mismatch does not print the whole file.
            EXPECT_TRUE(TemporaryFolder::Read(path) == old_bytes);
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"tree.cfb"});
        }
    }
    // Without a failure both go through.
    ASSERT_TRUE(ReplaceCompoundElement(path, {}, CompoundElement::Stream("Talvex_Mission", "short")));
    CompoundElement read;
    ASSERT_TRUE(ReadCompoundFile(path, read));
    EXPECT_EQ(read.Child("Talvex_Mission")->bytes, "short");
    ASSERT_NE(read.Child("Talvex_World_States"), nullptr);
}

// ---- bad input

// Offsets into a file this layer wrote (512-byte sectors).
class Layout {
public:
    // Holds a reference, so Set changes the caller's string directly.
    explicit Layout(std::string& bytes) : bytes_(bytes) {}

    std::uint32_t Get(std::size_t at) const
    {
        auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + i])); };
        // Little-endian 32-bit read: the bytes 01 02 00 00 give 0x0201, which is 513.
        return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    }
    void Set(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    // Where the table entry of a sector lies (the first table sectors are
    // listed in the header).
    std::size_t TableEntry(std::uint32_t sector) const
    {
        // The header from 0x4c lists table sectors, and each 512-byte table sector holds 128
        // four-byte entries. Sector 130 is found in the second listed table sector at offset 8.
        // The +1 skips the 512-byte header that precedes sector 0.
        std::uint32_t table_sector = Get(0x4c + 4 * (sector / 128));
        return (table_sector + 1) * 512 + 4 * (sector % 128);
    }
    // The directory entry of that name (ASCII names only).
    std::size_t Entry(const std::string& name) const { return Find(name).first; }
    std::uint32_t Index(const std::string& name) const { return Find(name).second; }
    std::uint32_t Get16(std::size_t at) const
    {
        return static_cast<unsigned char>(bytes_[at]) | static_cast<unsigned char>(bytes_[at + 1]) << 8;
    }

private:
    std::pair<std::size_t, std::uint32_t> Find(const std::string& name) const
    {
        // Follows the directory chain from the first directory sector stored at 0x30 through the
        // sector table. The walk stops at the end markers from 0xfffffffa up, or after 100 hops,
        // so a looped chain cannot hang the helper.
        std::uint32_t sector = Get(0x30);
        std::uint32_t index = 0;
        for (int hops = 0; sector < 0xfffffffa && hops < 100; ++hops, sector = Get(TableEntry(sector))) {
            // Four 128-byte entries per 512-byte sector. Index counts entries across all sectors,
            // which makes it the entry's directory number.
            for (std::size_t at = (sector + 1) * 512; at < (sector + 2) * 512; at += 128, ++index) {
                std::string entry_name;
                // The name is two bytes per character with its byte length, terminator included,
                // at 0x40. Taking every second byte reads ASCII names only, and the i + 2 bound
                // drops the terminator.
                for (std::size_t i = 0; i + 2 < Get16(at + 0x40); i += 2)
                    entry_name += bytes_[at + i];
                if (entry_name == name)
                    return {at, index};
            }
        }
        // A non-fatal failure: the lookup returns offset 0, so any damage after a missed lookup
        // writes into the header.
        ADD_FAILURE() << "no entry " << name;
        return {0, 0};
    }

    std::string& bytes_;
};

// Always writes the same tree: a 20000-byte stream, a 300-byte stream, and a storage with one
// leaf. The damage callback then edits those bytes through Layout.
std::string Damaged(void (*damage)(std::string&, Layout&))
{
    CompoundElement root = CompoundElement::Storage("");
    root.Put(CompoundElement::Stream("big", Pattern(20000, 5)));
    root.Put(CompoundElement::Stream("small", Pattern(300, 6)));
    root.Put(CompoundElement::Storage("dir", {CompoundElement::Stream("leaf", "leaf")}));
    std::string bytes = Written(root);
    Layout layout(bytes);
    damage(bytes, layout);
    return bytes;
}

TEST_F(CompoundFileTest, BadBytesFailClearly)
{
    struct Case {
        const char* what;
        std::string bytes;
        StorageError error;
    };
    const std::string valid = Damaged([](std::string&, Layout&) {});
    const Case cases[] = {
        {"empty", "", StorageError::NotCompound},
        {"text", "<?xml version=\"1.0\"?><Talvex_Mission/>", StorageError::NotCompound},
        {"a short header", valid.substr(0, 100), StorageError::NotCompound},
        {"the header alone", valid.substr(0, 512), StorageError::Damaged},
        {"cut in the middle", valid.substr(0, valid.size() / 2), StorageError::Damaged},
        {"a big stream's chain loops",
         Damaged([](std::string&, Layout& l) {
             // 0x74 holds a stream's first sector. The loop sends the link of the chain's second
             // sector back to the start.
             std::uint32_t start = l.Get(l.Entry("big") + 0x74);
             std::uint32_t second = l.Get(l.TableEntry(start));
             l.Set(l.TableEntry(second), start);
         }),
         StorageError::Damaged},
        {"a big stream's chain points past the end",
         Damaged([](std::string&, Layout& l) { l.Set(l.TableEntry(l.Get(l.Entry("big") + 0x74)), 0x00ffffff); }),
         StorageError::Damaged},
        {"the directory chain loops",
         Damaged([](std::string&, Layout& l) { l.Set(l.TableEntry(l.Get(0x30)), l.Get(0x30)); }),
         StorageError::Damaged},
        {"a stream larger than the file",
         Damaged([](std::string&, Layout& l) { l.Set(l.Entry("big") + 0x78, 0x7ffffff0); }), StorageError::Damaged},
        {"a small stream larger than the file",
         Damaged([](std::string&, Layout& l) { l.Set(l.Entry("small") + 0x78, 0xfffffff0); }),
         StorageError::Damaged},
        {"a small stream starting past the end",
         Damaged([](std::string&, Layout& l) { l.Set(l.Entry("small") + 0x74, 0x00fffff0); }),
         StorageError::Damaged},
        {"a storage that holds itself",
         Damaged([](std::string&, Layout& l) { l.Set(l.Entry("dir") + 0x4c, l.Index("dir")); }),
         StorageError::Damaged},
        {"the root has siblings",
         Damaged([](std::string&, Layout& l) { l.Set((l.Get(0x30) + 1) * 512 + 0x44, 1); }), StorageError::Damaged},
        {"an absurd sector size", Damaged([](std::string& b, Layout&) { b[0x1e] = 30; }), StorageError::Damaged},
        {"an absurd table size",
         Damaged([](std::string&, Layout& l) { l.Set(0x2c, 0x7fffffff); }), StorageError::Damaged},
    };
    for (const Case& c : cases) {
        // Starts with a stale child: every failure must leave the target an empty storage.
        CompoundElement root = CompoundElement::Storage("", {CompoundElement::Stream("stale", "x")});
        StorageResult result = ReadCompoundBytes(c.bytes, root);
        EXPECT_EQ(result.error, c.error) << c.what << ": " << result.message;
        EXPECT_FALSE(result.message.empty()) << c.what;
        EXPECT_TRUE(root.is_storage && root.children.empty()) << c.what;
    }
    CompoundElement root;
    // The undamaged bytes read fine, so each case above fails because of its damage alone.
    EXPECT_TRUE(ReadCompoundBytes(valid, root));
}

TEST_F(CompoundFileTest, BadFilesFailClearly)
{
    TemporaryFolder folder;
    CompoundElement root;
    StorageResult missing = ReadCompoundFile(folder / "missing.cfb", root);
    EXPECT_EQ(missing.error, StorageError::FileUnreadable);
    EXPECT_EQ(missing.system_error, ENOENT);
    EXPECT_NE(missing.message.find("missing.cfb"), std::string::npos);

    // Reading a folder path is FileUnreadable with EISDIR.
    StorageResult directory = ReadCompoundFile(folder.path(), root);
    EXPECT_EQ(directory.error, StorageError::FileUnreadable);
    EXPECT_EQ(directory.system_error, EISDIR);

    TemporaryFolder::Write(folder / "empty.cfb", "");
    EXPECT_EQ(ReadCompoundFile(folder / "empty.cfb", root).error, StorageError::NotCompound);

    // No read permission (as root, simulated through the seam).
    TemporaryFolder::Write(folder / "locked.cfb", Written(SampleTree()));
    ::chmod((folder / "locked.cfb").c_str(), 0);
    FailingFileSystem fs(Call::ReadWhole, 1, FailingFileSystem::Effect::Error, EACCES);
    std::unique_ptr<ScopedFileSystem> scope;
    // Running as root, chmod 0 does not block reading, so the seam injects EACCES. For other
    // users, the real permission check fails the read.
    if (::geteuid() == 0)
        scope = std::make_unique<ScopedFileSystem>(fs);
    StorageResult locked = ReadCompoundFile(folder / "locked.cfb", root);
    EXPECT_EQ(locked.error, StorageError::FileUnreadable);
    EXPECT_EQ(locked.system_error, EACCES);
}

TEST_F(CompoundFileTest, LibgsfComplaintsGoToTheDebugOutput)
{
    std::vector<std::string> lines;
    DebugSink previous = SetDebugSink([&](std::string_view text) { lines.emplace_back(text); });
    CompoundElement root;
    // An entry of unknown type makes libgsf warn.
    std::string bytes = Damaged([](std::string& b, Layout& l) { b[l.Entry("dir") + 0x42] = 9; });
    StorageResult result = ReadCompoundBytes(bytes, root);
    SetDebugSink(std::move(previous));
    EXPECT_EQ(result.error, StorageError::Damaged);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("libgsf"), std::string::npos) << lines.back();
}

// A file whose directory is one long chain: siblings linked one to the next,
// or storages each holding the next. 4096-byte sectors: the sector table
// first, then the directory.
std::string ChainedDirectory(std::uint32_t count, bool nested)
{
    // The header takes one 4096-byte sector, each directory sector holds 32 entries, and each
    // table sector holds 1024 links. For count 2000: 2001 entries, 63 directory sectors and 1
    // table sector, so the file is 65 sectors.
    constexpr std::size_t kSector = 4096;
    const std::size_t entries = count + 1;
    const std::size_t directory_sectors = (entries + 31) / 32;
    const std::size_t table_sectors = (directory_sectors + 1 + 1023) / 1024;
    std::string bytes((1 + table_sectors + directory_sectors) * kSector, '\0');
    Layout l(bytes);
    const unsigned char signature[8] = {0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1};
    bytes.replace(0, 8, reinterpret_cast<const char*>(signature), 8);
    l.Set(0x18, 0x0004003e);
    l.Set(0x1c, 0x000cfffe);  // byte order, sector shift 12
    l.Set(0x20, 6);           // small sector shift
    // The table sectors come first, so the directory starts at sector table_sectors, the value
    // also stored at 0x30.
    l.Set(0x2c, static_cast<std::uint32_t>(table_sectors));
    l.Set(0x30, static_cast<std::uint32_t>(table_sectors));
    l.Set(0x38, 4096);
    l.Set(0x3c, 0xfffffffe);
    l.Set(0x44, 0xfffffffe);
    for (std::size_t i = 0; i < 109; ++i)
        l.Set(0x4c + 4 * i, i < table_sectors ? static_cast<std::uint32_t>(i) : 0xffffffff);
    auto table = [&](std::size_t sector, std::uint32_t value) { l.Set(kSector * (1 + sector / 1024) + 4 * (sector % 1024), value); };
    // Table sectors get their own marker, directory sectors link to the next one in order with the
    // last ending the chain, and the rest of the table is marked free.
    for (std::size_t s = 0; s < table_sectors + directory_sectors; ++s)
        table(s, s < table_sectors ? 0xfffffffd : (s + 1 < table_sectors + directory_sectors ? static_cast<std::uint32_t>(s + 1) : 0xfffffffe));
    for (std::size_t s = table_sectors + directory_sectors; s < table_sectors * 1024; ++s)
        table(s, 0xffffffff);
    for (std::size_t e = 0; e < directory_sectors * 32; ++e) {
        const std::size_t at = kSector * (1 + table_sectors) + e * 128;
        // Every entry starts with all three link fields empty. Unused entries past count stay that
        // way and only fill out the last directory sector.
        l.Set(at + 0x44, 0xffffffff);
        l.Set(at + 0x48, 0xffffffff);
        l.Set(at + 0x4c, 0xffffffff);
        if (e >= entries)
            continue;
        const std::string name = e == 0 ? "Root Entry" : "e" + std::to_string(e);
        for (std::size_t i = 0; i < name.size(); ++i)
            bytes[at + 2 * i] = name[i];
        l.Set(at + 0x40, static_cast<std::uint32_t>(2 * name.size() + 2));
        // Entry 0 is the root. The others are all storages when nested, or all streams when flat.
        bytes[at + 0x42] = static_cast<char>(e == 0 ? 5 : (nested ? 1 : 2));
        const auto next = e + 1 < entries ? static_cast<std::uint32_t>(e + 1) : 0xffffffff;
        // The root, or every entry when nested, links the next entry as its child; otherwise each
        // links the next as its sibling. Either way, the chain is one link per entry.
        l.Set(at + (e == 0 || nested ? 0x4c : 0x48), next);
        l.Set(at + 0x74, 0xfffffffe);
    }
    return bytes;
}

// libgsf opens a directory by recursion, a frame per link: a deep one would
// exhaust the stack, so it is refused before libgsf sees it.
TEST_F(CompoundFileTest, ADirectoryTooDeepForLibgsfIsRefused)
{
    for (bool nested : {false, true}) {
        CompoundElement root;
        // Storages nest at most 256 deep, wherever they come from.
        StorageResult fits = ReadCompoundBytes(ChainedDirectory(nested ? 200 : 2000, nested), root);
        ASSERT_TRUE(fits) << fits.message;
        EXPECT_EQ(root.children.size(), 1u + (nested ? 0 : 1999));
        StorageResult deep = ReadCompoundBytes(ChainedDirectory(100000, nested), root);
        EXPECT_EQ(deep.error, StorageError::Damaged) << deep.message;
        // A refused read still leaves the target an empty storage.
        EXPECT_TRUE(root.children.empty());
    }
    // Nor is a tree written that would read back that deep.
    CompoundElement wide = CompoundElement::Storage("");
    // 5000 root children are refused at write time as InvalidTree; 4000 are written and read back
    // whole, so the limit lies between them.
    for (int i = 0; i < 5000; ++i)
        wide.children.push_back(CompoundElement::Stream(std::to_string(i), ""));
    std::string bytes;
    EXPECT_EQ(WriteCompoundBytes(wide, bytes).error, StorageError::InvalidTree);
    wide.children.resize(4000);
    ASSERT_TRUE(WriteCompoundBytes(wide, bytes));
    CompoundElement read;
    ASSERT_TRUE(ReadCompoundBytes(bytes, read));
    EXPECT_EQ(read.children.size(), 4000u);
}

// libgsf is set up on first use from whichever thread comes first; reads and
// writes on several threads at once each get their own result.
TEST_F(CompoundFileTest, ThreadsReadAndWriteAtOnce)
{
    // Four files and eight threads, two per file. Each thread runs 20 rounds of reading, checking
    // the stream, writing again, and comparing with the original bytes, so writing the same tree
    // must give the same bytes each time.
    std::vector<std::string> files(4);
    for (std::size_t i = 0; i < files.size(); ++i) {
        CompoundElement root = CompoundElement::Storage("", {CompoundElement::Stream("s", Pattern(5000, static_cast<int>(i)))});
        files[i] = Written(root);
    }
    std::vector<int> good(files.size() * 2, 0);
    std::vector<std::thread> threads;
    // Each thread updates only its own counter in good, so the counters need no lock.
    for (std::size_t t = 0; t < good.size(); ++t) {
        threads.emplace_back([&, t] {
            const std::size_t i = t % files.size();
            for (int round = 0; round < 20; ++round) {
                CompoundElement root;
                std::string again;
                if (ReadCompoundBytes(files[i], root) && root.Child("s") &&
                    root.Child("s")->bytes == Pattern(5000, static_cast<int>(i)) && WriteCompoundBytes(root, again) &&
                    again == files[i])
                    ++good[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Every round of every thread must succeed; one failed read, mismatch or differing rewrite
    // lowers that thread's count below 20.
    for (int count : good)
        EXPECT_EQ(count, 20);
}

}  // namespace
}  // namespace mervane
