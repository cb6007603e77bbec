/*
 * Gives the custom data tests a fixture that loads a handbook into a fresh world service and then
 * fetches the process-wide custom data, with helpers that find tasks, planes and launchers, build
 * payloads and read names or file text back. SetUp loads handbook.xml, and a test may call
 * LoadHandBook again to switch handbooks. The custom data file's path lies in a temporary folder
 * the fixture owns, and CopyOfSample fills it from the sample.
 */
#pragma once

// A handbook with the aircraft tasks and their collecting task 15, a custom
// data file in a fresh folder, and what the tests read out of both.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "application/custom_data.h"
#include "handbook/payload_specification.h"
#include "handbook/service.h"
#include "mervane/interfaces.h"
#include "support/lists.h"
#include "support/process_fixture.h"
#include "support/temporary_folder.h"

namespace mervane::testing {

inline std::string ApplicationData(const std::string& name)
{
    return std::string(MERVANE_TEST_DATA) + "/application/" + name;
}

class CustomDataTest : public ProcessTest {
protected:
    void SetUp() override { LoadHandBook("handbook.xml"); }

    void LoadHandBook(const std::string& name)
    {
        // Both process-wide objects are released first, so the handbook goes into a new service
        // and the custom data fetched after it is new as well.
        ReleaseApplicationCustomData();
        ReleaseWorldService();
        service = GetWorldService();
        ASSERT_TRUE(service->LoadHandBook(ApplicationData(name)));
        data = GetApplicationCustomData();
    }

    // The sample custom data file, copied into the folder.
    std::string CopyOfSample()
    {
        TemporaryFolder::Write(file, ReadFile(ApplicationData("custom.xml")));
        return file;
    }

    // Tasks are looked up only among those of category 2.
    MVNPtr<ITask> Task(std::int32_t id) { return service->GetTasksByCategoryId(2)->FindByID(id); }
    MVNPtr<IPlaneSpecification> Plane(const std::string& clsid)
    {
        return MVNPtr<IPlaneSpecification>(service->FindObject(clsid));
    }
    MVNPtr<ILauncherSpecification> Launcher(const std::string& clsid)
    {
        return MVNPtr<ILauncherSpecification>(service->FindObject(clsid));
    }

    // A payload of launchers by pylon, in that order.
    MVNPtr<IPayloadSpecification> Payload(const std::string& clsid, const std::string& name,
                                          const std::vector<std::pair<std::int32_t, std::string>>& items = {})
    {
        // adopt takes over the reference CreatePayloadSpecification hands back instead of adding
        // one.
        MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
        payload->CLSID = clsid;
        payload->Name = name;
        // Items are added in the order the vector lists them.
        for (const auto& [pylon, launcher] : items)
            payload->AddItem(pylon, Launcher(launcher).get());
        return payload;
    }

    std::vector<std::string> Payloads(const std::string& plane, std::int32_t task)
    {
        // Names of the payloads the custom data keeps for that plane under that task.
        return Names(data->GetPlaneCustomData(plane)->GetPayloads(Task(task).get()));
    }

    std::string Text() const { return ReadFile(file); }

    // The folder is declared before file, so it already exists when file's initializer joins its
    // path.
    TemporaryFolder folder;
    std::string file = folder / "MECustom.xml";
    MVNPtr<IWLService> service;
    MVNPtr<IApplicationCustomData> data;
};

}  // namespace mervane::testing
