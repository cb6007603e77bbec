/*
 * Records a probe's lifetime as "name: event" strings in an optional shared EventLog, at
 * construction, FinalConstruct, FinalRelease and destruction, so a test can check their order. The
 * hooks let a test act from inside FinalRelease or the destructor, and construct_answer sets what
 * FinalConstruct returns. NewProbe builds a Probe through MakeInstance; PlainProbe lacks IOther.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mervane/core/ptr.h"

namespace mervane::testing {

// Records the life events of probes, in order.
using EventLog = std::vector<std::string>;

class IProbe : public virtual IShared {
public:
    virtual const std::string& Name() const = 0;
};

class IOther : public virtual IShared {};

// An instrumented object; the hooks let a test act from inside teardown.
class Probe : public IProbe, public IOther {
public:
    Probe(EventLog* log, std::string name) : log_(log), name_(std::move(name)) { Record("construct"); }
    ~Probe() override
    {
        // The hook runs before "destroy" is logged, so anything it records appears ahead of that
        // entry.
        if (on_destroy)
            on_destroy(*this);
        Record("destroy");
    }

    bool FinalConstruct() override
    {
        Record("final construct");
        // A test sets construct_answer to false to make FinalConstruct report failure.
        return construct_answer;
    }
    void FinalRelease() override
    {
        Record("final release");
        if (on_final_release)
            on_final_release(*this);
    }

    const std::string& Name() const override { return name_; }

    bool construct_answer = true;
    std::function<void(Probe&)> on_final_release;
    std::function<void(Probe&)> on_destroy;

private:
    void Record(const char* event)
    {
        // With a null log the probe records nothing.
        if (log_)
            log_->push_back(name_ + ": " + event);
    }

    EventLog* log_;
    std::string name_;
};

inline MVNPtr<Probe> NewProbe(EventLog* log, std::string name)
{
    return MakeInstance<Probe>(log, std::move(name));
}

// Implements IProbe only, so casts to IOther fail.
class PlainProbe : public IProbe {
public:
    const std::string& Name() const override { return name_; }

private:
    std::string name_ = "plain";
};

}  // namespace mervane::testing
