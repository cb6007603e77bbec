#include "core/flat_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace mervane {
namespace {

// Dense runs, multiples of every power of two, negatives and the extremes
// all stay reachable while the table grows under them.
TEST(FlatTableTest, NumbersAgreeWithAModel)
{
    std::vector<std::int32_t> keys;
    for (std::int32_t i = 1; i <= 3000; ++i)
        keys.push_back(i);
    for (std::int32_t shift = 4; shift < 31; ++shift)
        for (std::int32_t k = 1; k <= 40; ++k)
            keys.push_back(static_cast<std::int32_t>((std::int64_t{k} << shift) & 0x7fffffff));
    for (std::int32_t i = 1; i <= 500; ++i)
        keys.push_back(-i * 977);
    keys.push_back(std::numeric_limits<std::int32_t>::min());
    keys.push_back(std::numeric_limits<std::int32_t>::max());
    keys.push_back(0);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(11));

    FlatTable<std::int32_t, std::int64_t> table;
    std::map<std::int32_t, std::int64_t> model;
    std::mt19937 random(5);
    for (std::int32_t key : keys) {
        if (model.count(key) == 0) {
            table.Add(key, std::int64_t{key} * 3);
            model.emplace(key, std::int64_t{key} * 3);
        }
        const std::int32_t probe = keys[random() % keys.size()];
        const std::int64_t* found = table.Find(probe);
        const auto expected = model.find(probe);
        ASSERT_EQ(found != nullptr, expected != model.end()) << probe;
        if (found) {
            ASSERT_EQ(*found, expected->second);
        }
    }
    std::size_t visited = 0;
    table.ForEach([&](std::int32_t key, std::int64_t value) {
        ++visited;
        EXPECT_EQ(model.at(key), value);
    });
    EXPECT_EQ(visited, model.size());
}

// Keyed by identity the table holds one reference to each key and value,
// the empty key included, and gives them back when it goes.
TEST(FlatTableTest, IdentityKeysHoldTheirObjects)
{
    std::vector<MVNPtr<IShared>> objects;
    for (int i = 0; i < 300; ++i)
        objects.push_back(MakeInstance<IShared>());
    {
        FlatTable<MVNPtr<IShared>, MVNPtr<IShared>> table;
        for (std::size_t i = 0; i < objects.size(); ++i)
            table.Add(objects[i], objects[(i + 1) % objects.size()]);
        table[MVNPtr<IShared>()] = objects[0];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const MVNPtr<IShared>* value = table.Find(objects[i].get());
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->get(), objects[(i + 1) % objects.size()].get());
        }
        EXPECT_EQ(table.Find(nullptr)->get(), objects[0].get());
        EXPECT_EQ(objects[1]->GetRef(), 3);  // ours, as key, as value
        EXPECT_EQ(objects[0]->GetRef(), 4);  // also the empty key's value

        FlatTable<MVNPtr<IShared>, MVNPtr<IShared>> moved(std::move(table));
        EXPECT_EQ(table.Find(objects[1].get()), nullptr);
        EXPECT_NE(moved.Find(objects[1].get()), nullptr);
        EXPECT_EQ(objects[1]->GetRef(), 3);
    }
    for (const MVNPtr<IShared>& object : objects)
        EXPECT_EQ(object->GetRef(), 1);
}

// IDs in order, IDs far ahead that the array later grows over, repeats of a
// gap and the largest ID: every one is found, once, through either part.
TEST(IdTableTest, AgreesWithAModel)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 200; id < 260; ++id)
        ids.push_back(id);  // ahead of the array, which reaches them later
    for (std::uint32_t id = 1; id <= 2000; ++id)
        ids.push_back(id % 7 == 3 ? id * 5 : id);
    for (std::uint32_t k = 0; k < 32; ++k)
        ids.push_back(std::uint32_t{1} << k);
    ids.push_back(std::numeric_limits<std::uint32_t>::max());
    ids.push_back(0);

    IdTable<std::int64_t> table;
    std::map<std::uint32_t, std::int64_t> model;
    for (std::uint32_t id : ids) {
        if (model.count(id) == 0) {
            table[id] = std::int64_t{id} + 1;
            model.emplace(id, std::int64_t{id} + 1);
        }
        for (std::uint32_t probe : {id, id + 1, id * 3, std::uint32_t{225}}) {
            const std::int64_t* found = table.Find(probe);
            const auto expected = model.find(probe);
            ASSERT_EQ(found != nullptr, expected != model.end()) << probe;
            if (found) {
                ASSERT_EQ(*found, expected->second);
            }
        }
    }
    EXPECT_EQ(table.Count(), model.size());
    std::map<std::uint32_t, std::int64_t> visited;
    table.ForEach([&](std::uint32_t id, std::int64_t value) { EXPECT_TRUE(visited.emplace(id, value).second); });
    EXPECT_EQ(visited, model);
}

}  // namespace
}  // namespace mervane
