/*
 * Checks that the custom plane data keeps one payload list per task. A task's list is made on the
 * first ask and handed back on every later ask. Membership is found by object identity across
 * every task's list, and removal needs a list that already exists.
 */
#include "forces/custom_plane_data.h"

#include <gtest/gtest.h>

#include "handbook/payload_specification.h"
#include "support/fake_elements.h"

namespace mervane {
namespace {

using namespace testing;

TEST(CustomPlaneDataTest, ATasksListIsMadeOnceAndHoldsItsPayloads)
{
    const MVNPtr<IPlaneCustomData> data(CreateCustomPlaneData(), adopt);
    // Adopting keeps the creator's single reference, so the count is 1.
    EXPECT_EQ(data->GetRef(), 1);
    const auto strike = MakeInstance<FakeTask>();
    const auto patrol = MakeInstance<FakeTask>();
    EXPECT_FALSE(data->GetPayloads(nullptr));

    const MVNPtr<IPayloadSpecifications> list = data->GetPayloads(strike.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 0);
    // The list is made once per task and the same object comes back, while another task gets a
    // list of its own.
    EXPECT_EQ(data->GetPayloads(strike.get()), list);
    EXPECT_NE(data->GetPayloads(patrol.get()), list);

    MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
    MVNPtr<IPayloadSpecification> twin(CreatePayloadSpecification(), adopt);
    twin->CLSID = payload->CLSID;
    EXPECT_FALSE(data->ContainsPayload(payload.get()));
    data->GetPayloads(patrol.get())->Add(payload.get());
    EXPECT_TRUE(data->ContainsPayload(payload.get()));
    EXPECT_FALSE(data->ContainsPayload(twin.get())) << "by object, not by CLSID";
    EXPECT_FALSE(data->ContainsPayload(nullptr));
}

TEST(CustomPlaneDataTest, RemovingNeedsATaskWithAList)
{
    const MVNPtr<IPlaneCustomData> data(CreateCustomPlaneData(), adopt);
    const auto task = MakeInstance<FakeTask>();
    MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
    // Removal answers false for a task with no list yet, or for a null task or payload, and true
    // as soon as the task has a list.
    EXPECT_FALSE(data->RemovePayload(task.get(), payload.get())) << "no list yet";
    data->GetPayloads(task.get())->Add(payload.get());
    EXPECT_FALSE(data->RemovePayload(nullptr, payload.get()));
    EXPECT_FALSE(data->RemovePayload(task.get(), nullptr));
    EXPECT_TRUE(data->RemovePayload(task.get(), payload.get()));
    EXPECT_FALSE(data->ContainsPayload(payload.get()));
    EXPECT_TRUE(data->RemovePayload(task.get(), payload.get())) << "also when it is not there";
}

}  // namespace
}  // namespace mervane
