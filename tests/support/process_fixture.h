#pragma once

// The library keeps a few objects per process. Tests run one after another
// in one process, in any order, so a test that touches one of them starts
// from and leaves behind the state a new process has.

#include <gtest/gtest.h>

#include "application/custom_data.h"
#include "handbook/service.h"
#include "mission/world.h"
#include "mervane/platform/debug_output.h"
#include "platform/file_system.h"
#include "world/services.h"

namespace mervane::testing {

// Puts every process-wide object back as a new process has it: one line
// each, and a new one (the custom data) joins with one line more.
inline void ResetProcessWideObjects()
{
    // The world first: what it frees may still ask for the handbook.
    ReleaseEveryWorld();
    ReleaseEveryApplicationCustomData();
    ReleaseEveryWorldService();
    SetDebugSink({});
    InstallCurrentMissionSource(nullptr);
    SetActiveFileSystem(nullptr);
    SetMaxReadSize(0);
}

// Base of every test that touches a process-wide object. The reset runs in
// the constructor and the destructor, so it also covers what a derived
// fixture makes in its own constructor or keeps in its members.
class ProcessTest : public ::testing::Test {
protected:
    ProcessTest() { ResetProcessWideObjects(); }
    ~ProcessTest() override { ResetProcessWideObjects(); }
};

}  // namespace mervane::testing
