/*
 * Checks IdentitySet, a set of IShared addresses, against a std::set model under random inserts
 * and erases, then checks that Reserve keeps the held ids, and finally covers empty and cleared
 * sets. Insert's result is compared with whether std::set took the id as new, Size with the
 * model's size, and Contains with a membership count.
 */
#include "mervane/core/identity_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace mervane {
namespace {

// Removal shifts entries back along their probe runs; a model set checked
// after every step catches an entry the shift made unreachable.
TEST(IdentitySetTest, AgreesWithAModelThroughInsertsAndErases)
{
    // Addresses only, never dereferenced: a packed array gives clustered ids.
    std::vector<IShared> objects(3000);
    // The fixed seed 7 repeats the same id sequence on every run, so a failing step can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, objects.size() - 1);
    IdentitySet set;
    std::set<const IShared*> model;
    for (int step = 0; step < 40000; ++step) {
        const IShared* id = &objects[pick(random)];
        // About one step in three erases, so the set grows toward the pool while erases hit both
        // held and absent ids.
        if (random() % 3 == 0) {
            set.Erase(id);
            model.erase(id);
        } else {
            ASSERT_EQ(set.Insert(id), model.insert(id).second) << "Insert tells whether the id was new";
        }
        ASSERT_EQ(set.Size(), model.size());
        // The probe is drawn separately from the id just changed, so absent ids are queried as
        // well as held ones.
        const IShared* probe = &objects[pick(random)];
        ASSERT_EQ(set.Contains(probe), model.count(probe) != 0);
    }
    // A final sweep over every address catches an entry lost without any random probe touching it.
    for (const IShared& object : objects)
        ASSERT_EQ(set.Contains(&object), model.count(&object) != 0);
}

TEST(IdentitySetTest, ReservingRoomKeepsEveryIdAndItsAnswers)
{
    std::vector<IShared> objects(2000);
    IdentitySet set;
    // Sizes run from 0 and 1, below the 250 held ids, through 64 and 65 to sizes above them; every
    // size must leave the same answers.
    for (std::size_t reserve : {0u, 1u, 64u, 65u, 1000u, 3000u}) {
        SCOPED_TRACE(reserve);
        set.Clear();
        for (std::size_t k = 0; k < 500; k += 2)
            set.Insert(&objects[k]);
        set.Reserve(reserve);
        EXPECT_EQ(set.Size(), 250u);
        for (std::size_t k = 0; k < objects.size(); ++k) {
            // Held ids are the even indices below 500, 250 in all: index 4 is held, while 5 and
            // 502 are not.
            const bool held = k < 500 && k % 2 == 0;
            ASSERT_EQ(set.Contains(&objects[k]), held) << k;
            // Inserting every id afterwards returns true only for the unheld ones and ends with
            // all 2000 held.
            ASSERT_EQ(set.Insert(&objects[k]), !held) << k;
        }
        EXPECT_EQ(set.Size(), objects.size());
    }
}

TEST(IdentitySetTest, EmptyAndClearedSetsHoldNothing)
{
    IShared a;
    IdentitySet set;
    EXPECT_FALSE(set.Contains(&a));
    // Erasing from an empty set does nothing and leaves Size at zero.
    set.Erase(&a);
    EXPECT_EQ(set.Size(), 0u);
    set.Insert(&a);
    // A second Insert of the same address leaves Size at one.
    set.Insert(&a);
    EXPECT_EQ(set.Size(), 1u);
    // A cleared set holds nothing but still takes new inserts.
    set.Clear();
    EXPECT_FALSE(set.Contains(&a));
    set.Insert(&a);
    EXPECT_TRUE(set.Contains(&a));
}

}  // namespace
}  // namespace mervane
