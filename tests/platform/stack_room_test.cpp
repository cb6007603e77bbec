/*
 * Checks that WithStackRoom lets a recursion run kDeep levels, each holding a 256-byte frame, both
 * on the test's own thread and on a thread created with a 256 KB stack. It also checks that a
 * _com_error thrown near the bottom reaches the outermost caller. g_live counts the Live objects
 * still alive, so it shows whether every level's destructor ran during unwinding.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>

#include "mervane/platform/com_error.h"
#include "platform/stack_room.h"

namespace mervane {
namespace {

// About 60 MB of stack in all: several times a thread's usual 8 MB.
constexpr int kDeep = 200000;

// Goes up once per level entered and down once per level left; zero after Descend returns or
// throws means no level was skipped in unwinding.
int g_live = 0;

struct Live {
    Live() { ++g_live; }
    ~Live() { --g_live; }
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
};

// Counts the levels below, each with a frame of some size; raises at
// `failAt` when that is reached.
int Descend(int level, int failAt)
{
    Live live;
    // volatile keeps the array in the frame, so each level really uses its share of stack.
    volatile char frame[256];
    frame[0] = static_cast<char>(level);
    if (level == failAt)
        throw _com_error(7);
    if (level == kDeep)
        return frame[0] == static_cast<char>(level) ? 1 : 0;
    int below = 0;
    // Every deeper call runs inside WithStackRoom, and an exception from below must pass back out
    // through it.
    WithStackRoom([&] { below = Descend(level + 1, failAt); });
    return below + 1;
}

TEST(StackRoom, RecursionGoesFarDeeperThanTheThreadsStackAndRaisesBackToTheCaller)
{
    // Levels start at 1, so failAt 0 never matches and the count comes back as kDeep.
    EXPECT_EQ(Descend(1, 0), kDeep);
    EXPECT_EQ(g_live, 0);
    try {
        // Throws one level above the bottom, after almost all the stack room has been taken.
        Descend(1, kDeep - 1);
        ADD_FAILURE() << "no error came back";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), 7);
    }
    EXPECT_EQ(g_live, 0) << "every level unwound";
}

TEST(StackRoom, AHostThreadWithASmallStackGoesDeepToo)
{
    struct Outcome {
        int levels = 0;
    } outcome;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* raw) -> void* {
                      static_cast<Outcome*>(raw)->levels = Descend(1, 0);
                      return nullptr;
                  },
                  &outcome),
              0);
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
    EXPECT_EQ(outcome.levels, kDeep);
}

}  // namespace
}  // namespace mervane
