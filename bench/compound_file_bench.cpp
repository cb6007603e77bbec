// Compound files written and read through the storage layer, beside a plain
// file of the same bytes written with the same flush to disk (write, fsync,
// rename, fsync of the folder) and read back whole. Compare the large stream
// with its plain file for the layer's overhead (goal: within 2x), and the
// small-stream runs with each other for linearity in the number of streams.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/compound_file.h"

namespace {

using namespace mervane;

// The single stream of the large tree and its plain twin: 20 << 20 is 20,971,520 bytes.
constexpr std::size_t kLargeSize = 20 << 20;
// Bytes per small stream; the small plain runs write range(0) times this as one file, so the
// 2000-stream run compares with a 600,000-byte file.
constexpr std::size_t kSmallSize = 300;

// Fills `size` bytes with no random generator: byte i is the index times a fixed multiplier plus
// `seed`, shifted right by 13 and cut to a char, so the same arguments always give the same
// content.
std::string Bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
    return bytes;
}

// A root storage with an empty name holding one stream of kLargeSize bytes, seeded 1 like the
// buffer PlainWrite and PlainReadBack write.
CompoundElement LargeTree()
{
    return CompoundElement::Storage("", {CompoundElement::Stream("Talvex_Mission", Bytes(kLargeSize, 1))});
}

// `count` streams named "1" to `count` under one root, the stream at position i seeded with i.
CompoundElement SmallTree(std::int64_t count)
{
    CompoundElement root = CompoundElement::Storage("");
    // The count comes from state.range(0), so the reserve covers every push below.
    root.children.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
        root.children.push_back(CompoundElement::Stream(std::to_string(i + 1), Bytes(kSmallSize, static_cast<unsigned>(i))));
    return root;
}

// Sums only the stream bytes directly under the root, leaving out names and whatever structure the
// layer adds, so the reported rate counts the same payload as the plain file.
std::size_t TotalBytes(const CompoundElement& root)
{
    std::size_t total = 0;
    for (const CompoundElement& child : root.children)
        total += child.bytes.size();
    return total;
}

// The process id keeps concurrent runs of the benchmark from sharing files.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("compound_bench_") + std::to_string(getpid()) + "_" + name))
        .string();
}

// The plain baseline: the bytes into a new file, synced, renamed over the
// target, and the folder synced.
bool PlainSave(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    // O_TRUNC empties a temporary left by an earlier failed run before the new bytes go in.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // write may take fewer bytes than asked, so the loop resumes from `done`; a return of 0 or
    // less ends the save as a failure instead of looping.
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // close runs even when fsync fails, and `ok` keeps the first failure.
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // The rename happens only once the data is synced and closed, so the target is either the old
    // file or the complete new one.
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    // Syncing the folder makes the rename itself durable; the folder is opened even after a
    // failure, so it is closed below whenever that open succeeded.
    int folder = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ok = ok && folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    return ok;
}

bool PlainRead(const std::string& path, std::string& bytes)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The buffer is sized by seeking to the end, and pread reads from offset 0 whatever that seek
    // left; a short read counts as failure.
    bytes.resize(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
    bool ok = ::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}

// Rewrites the same path on every iteration and removes it afterwards; throughput counts only the
// stream payload bytes.
void Write(benchmark::State& state, const CompoundElement& tree, const char* name)
{
    const std::string path = TempPath(name);
    for (auto _ : state) {
        if (!WriteCompoundFile(path, tree))
            state.SkipWithError("the compound file was not written");
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(tree)));
}

void Read(benchmark::State& state, const CompoundElement& tree, const char* name)
{
    const std::string path = TempPath(name);
    // The file to read is written once, before the timed loop starts.
    if (!WriteCompoundFile(path, tree))
        state.SkipWithError("the compound file was not written");
    for (auto _ : state) {
        // A fresh root on each iteration, so every read builds the whole tree anew; a child count
        // unlike the tree's counts as a failed read.
        CompoundElement root;
        if (!ReadCompoundFile(path, root) || root.children.size() != tree.children.size())
            state.SkipWithError("the compound file did not read back");
        benchmark::DoNotOptimize(root);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(tree)));
}

void PlainWrite(benchmark::State& state, std::size_t size, const char* name)
{
    const std::string path = TempPath(name);
    // Generated once, outside the loop, with seed 1 as in LargeTree.
    const std::string bytes = Bytes(size, 1);
    for (auto _ : state) {
        if (!PlainSave(path, bytes))
            state.SkipWithError("the plain file was not written");
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void PlainReadBack(benchmark::State& state, std::size_t size, const char* name)
{
    const std::string path = TempPath(name);
    if (!PlainSave(path, Bytes(size, 1)))
        state.SkipWithError("the plain file was not written");
    for (auto _ : state) {
        // A new buffer each time, as a load gets.
        std::string bytes;
        if (!PlainRead(path, bytes))
            state.SkipWithError("the plain file did not read back");
        benchmark::DoNotOptimize(bytes.data());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Each tree is built while the arguments are evaluated, before the timed loop starts.
void BM_LargeStreamWrite(benchmark::State& state) { Write(state, LargeTree(), "large_write"); }
void BM_LargeStreamRead(benchmark::State& state) { Read(state, LargeTree(), "large_read"); }
void BM_LargePlainWrite(benchmark::State& state) { PlainWrite(state, kLargeSize, "plain_write"); }
void BM_LargePlainRead(benchmark::State& state) { PlainReadBack(state, kLargeSize, "plain_read"); }

void BM_SmallStreamsWrite(benchmark::State& state) { Write(state, SmallTree(state.range(0)), "small_write"); }
void BM_SmallStreamsRead(benchmark::State& state) { Read(state, SmallTree(state.range(0)), "small_read"); }
void BM_SmallPlainWrite(benchmark::State& state)
{
    PlainWrite(state, static_cast<std::size_t>(state.range(0)) * kSmallSize, "small_plain_write");
}
void BM_SmallPlainRead(benchmark::State& state)
{
    PlainReadBack(state, static_cast<std::size_t>(state.range(0)) * kSmallSize, "small_plain_read");
}

BENCHMARK(BM_LargeStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlainRead)->Unit(benchmark::kMillisecond);
// The stream counts double at each step, so a linear cost doubles the time per step; the plain
// file is measured only at the largest count, as a reference.
BENCHMARK(BM_SmallStreamsWrite)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallPlainWrite)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallStreamsRead)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallPlainRead)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
