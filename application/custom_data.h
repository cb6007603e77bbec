#pragma once

#include <map>
#include <string>

#include "mervane/interfaces.h"

namespace mervane {

// What a user adds to the handbook without touching the handbook file: allied
// and enemy countries, default mission options and custom payloads per
// aircraft type and task, kept in one XML file ("MECustom.xml" by the tools'
// convention). One per process, made on first use.
class CApplicationCustomData : public IApplicationCustomData {
public:
    ~CApplicationCustomData() override;

    bool FinalConstruct() override;

    MVNPtr<IMissionOptions> GetDefaultMissionOptions() override;
    void SetDefaultMissionOptions(IMissionOptions* options) override;
    MVNPtr<IPlaneCustomData> GetPlaneCustomData(std::string planeCLSID) override;
    MVNPtr<ICountrySpecifications> GetAllies() override;
    bool SetAllies(ICountrySpecifications* list) override;
    MVNPtr<ICountrySpecifications> GetEnemies() override;
    bool SetEnemies(ICountrySpecifications* list) override;
    bool LoadCustomData(std::string file) override;

    // Both write through to the file; false when either pointer is null, the
    // handbook has no collecting task, the file does not hold the payload
    // (removal) or cannot be read or written. Memory changes only with the file.
    bool SaveCustomPayload(const std::string& planeClsid, ITask* task, IPayloadSpecification* payload);
    bool RemoveCustomPayload(const std::string& planeClsid, ITask* task, IPayloadSpecification* payload);

private:
    bool SetCountries(MVNPtr<ICountrySpecifications>& member, const char* section, ICountrySpecifications* list);

    std::map<std::string, MVNPtr<IPlaneCustomData>> planes_;
    MVNPtr<IMissionOptions> defaultOptions_;
    MVNPtr<ICountrySpecifications> allies_;
    MVNPtr<ICountrySpecifications> enemies_;
};

// The process-wide custom data, made on first use; never empty.
MVNPtr<IApplicationCustomData> GetApplicationCustomData();

// Gives back the library-wide reference and clears it, as the application
// does when it goes. The object lives on, kept by the reference its
// creation took; a later GetApplicationCustomData makes a new one.
void ReleaseApplicationCustomData();

// An application takes the custom data (as GetApplicationCustomData) and
// gives it back when it goes: the library-wide reference is given back once
// no application that took it is left.
MVNPtr<IApplicationCustomData> JoinApplicationCustomData();
void LeaveApplicationCustomData(IApplicationCustomData* data);

// Also gives back the reference each creation took, so custom data nobody
// else holds is freed: how a process that wants everything back (the tests,
// around each test) starts afresh.
void ReleaseEveryApplicationCustomData();

// A new list of the same countries in the same order, handed out with one
// reference; false when either pointer is null.
bool CopyCountrySpecifications(ICountrySpecifications* source, ICountrySpecifications** copy);

}  // namespace mervane
