#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace mervane::testing {

// The real file system, except that one chosen call fails: the `nth` call
// (counted from 1) of one kind of operation. A write can also fail by
// writing only part of what it was given, or nothing, as a full disk does.
class FailingFileSystem : public FileSystem {
public:
    enum class Call { None, ReadWhole, CreateNew, Write, Sync, Close, Rename, SyncFolder, Remove, Permissions };
    enum class Effect { Error, ShortWrite, FullDisk };

    FailingFileSystem() = default;
    FailingFileSystem(Call call, int nth, Effect effect = Effect::Error, int error = EIO)
        : call_(call), nth_(nth), effect_(effect), error_(error)
    {
    }

    // Every write hands on at most `limit` bytes (0: no limit), as a real
    // write may: the caller must go on with the rest.
    void SetWriteLimit(std::size_t limit) { write_limit_ = limit; }

    // How many calls of a kind were made so far.
    int Count(Call call) const { return counts_[static_cast<int>(call)]; }
    bool Fired() const { return fired_; }

    int ReadWhole(const std::string& path, ByteBuffer& bytes) override
    {
        if (Fails(Call::ReadWhole)) {
            bytes.clear();
            return error_;
        }
        return real().ReadWhole(path, bytes);
    }
    int ReadWhole(const std::string& path, std::string& bytes) override
    {
        if (Fails(Call::ReadWhole)) {
            bytes.clear();
            return error_;
        }
        return real().ReadWhole(path, bytes);
    }
    int CreateNew(const std::string& path, const KeptAttributes& kept, int* file) override
    {
        return Fails(Call::CreateNew) ? error_ : real().CreateNew(path, kept, file);
    }
    int Write(int file, const char* data, std::size_t size, std::size_t* written) override
    {
        if (write_limit_ != 0 && size > write_limit_)
            size = write_limit_;
        if (Fails(Call::Write)) {
            switch (effect_) {
            case Effect::Error:
                *written = 0;
                return error_;
            case Effect::ShortWrite:
                return real().Write(file, data, size / 2, written);
            case Effect::FullDisk:
                // What fitted went out; from now on nothing does.
                full_ = true;
                return real().Write(file, data, size / 3, written);
            }
        }
        if (full_) {
            *written = 0;
            return ENOSPC;
        }
        return real().Write(file, data, size, written);
    }
    int Sync(int file) override { return Fails(Call::Sync) ? error_ : real().Sync(file); }
    int Close(int file) override
    {
        // A failed close still lets go of the file, as on Linux.
        int result = real().Close(file);
        return Fails(Call::Close) ? error_ : result;
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        return Fails(Call::Rename) ? error_ : real().Rename(from, to);
    }
    int SyncFolder(const std::string& folder) override
    {
        return Fails(Call::SyncFolder) ? error_ : real().SyncFolder(folder);
    }
    int Remove(const std::string& path) override { return Fails(Call::Remove) ? error_ : real().Remove(path); }
    int Permissions(const std::string& path, std::string& target, KeptAttributes* kept) override
    {
        return Fails(Call::Permissions) ? error_ : real().Permissions(path, target, kept);
    }

private:
    static FileSystem& real() { return SystemFileSystem(); }

    bool Fails(Call call)
    {
        int count = ++counts_[static_cast<int>(call)];
        if (call != call_ || count != nth_)
            return false;
        fired_ = true;
        return true;
    }

    Call call_ = Call::None;
    int nth_ = 0;
    Effect effect_ = Effect::Error;
    int error_ = EIO;
    int counts_[10] = {};
    bool fired_ = false;
    bool full_ = false;
    std::size_t write_limit_ = 0;
};

// Installs a file system for the life of the scope.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& fs) : previous_(SetActiveFileSystem(&fs)) {}
    ~ScopedFileSystem() { SetActiveFileSystem(previous_); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};

}  // namespace mervane::testing
