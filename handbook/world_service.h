#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "handbook/service.h"
#include "mervane/interfaces.h"

namespace mervane {

struct HandBookStorage;

// The process-wide handbook: every specification a scenario may contain,
// listed and looked up by CLSID, name or world id.
class CWorldService : public IWLService, public IMEHandBookInit, public IWorldHandBook {
public:
    CWorldService();
    ~CWorldService() override;

    bool FinalConstruct() override;
    void FinalRelease() override;

    // IWLService
    MVNPtr<ICountrySpecifications> GetCountrySpecifications() override;
    MVNPtr<IAirportSpecifications> GetAirportSpecifications() override;
    MVNPtr<ISkills> GetSkills() override;
    MVNPtr<ITasks> GetTasksByCategoryId(std::int32_t id) override;
    MVNPtr<IRouteTasks> GetRouteTasksByCategoryId(std::int32_t id) override;
    MVNPtr<ISeasons> GetSeasons() override;
    MVNPtr<IPlaceSpecification> GetTargetPointSpecification() override;
    double GetTimeOfDayBegin() override;
    double GetTimeOfDayEnd() override;
    MVNPtr<ILandObjectSpecification> FindLandObjectSpecificationById(std::int32_t worldId) override;
    void RegisterLandObjectSpecificationById(std::int32_t worldId, ILandObjectSpecification* specification) override;
    MVNPtr<ILandObjectSpecification> FindLandObjectSpecification(std::string clsid) override;
    void RegisterLandObjectSpecification(std::string clsid, ILandObjectSpecification* specification) override;
    MVNPtr<ICategory> FindCategoryById(std::int32_t id) override;
    void RegisterCategoryById(std::int32_t id, ICategory* category) override;
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories() override;
    MVNPtr<IRouteTasks> GetRouteTaskCategoryTasks(IRouteTaskCategory* category) override;
    MVNPtr<IGroupLogic> FindGroupLogic(std::string clsid) override;
    MVNPtr<ITasks> GetCategoryTasks(ICategory* category) override;
    MVNPtr<IRouteTasks> GetCategoryRouteTasks(ICategory* category) override;
    MVNPtr<IWorldObjectSpecifications> GetCategorySpecifications(ICategory* category) override;
    MVNPtr<IPlaneSpecification> FindPlaneSpecification(std::string name) override;
    void RegisterPlaneSpecification(std::string name, IPlaneSpecification* specification) override;
    MVNPtr<ICarSpecification> FindCarSpecification(std::string name) override;
    void RegisterCarSpecification(std::string name, ICarSpecification* specification) override;
    MVNPtr<IShipSpecification> FindShipSpecification(std::string name) override;
    void RegisterShipSpecification(std::string name, IShipSpecification* specification) override;
    MVNPtr<IHeliportSpecification> FindHeliportSpecification(std::string name) override;
    void RegisterHeliportSpecification(std::string name, IHeliportSpecification* specification) override;
    MVNPtr<IFortificationSpecification> FindFortificationSpecification(std::string name) override;
    void RegisterFortificationSpecification(std::string name, IFortificationSpecification* specification) override;
    MVNPtr<IUnitSpecifications> GetCarSpecifications() override;
    MVNPtr<IUnitSpecifications> GetShipSpecifications() override;
    MVNPtr<IUnitSpecifications> GetHeliportSpecifications() override;
    MVNPtr<IPlaneSpecification> FindHelicopterSpecification(std::string name) override;
    void RegisterHelicopterSpecification(std::string name, IPlaneSpecification* specification) override;
    MVNPtr<ITask> FindTask(std::string clsid) override;
    void RegisterTask(std::string clsid, ITask* task) override;
    MVNPtr<ITask> FindTaskById(std::int32_t worldId) override;
    void RegisterTaskById(std::int32_t worldId, ITask* task) override;
    MVNPtr<ISkill> FindSkillById(std::int32_t worldId) override;
    void RegisterSkillById(std::int32_t worldId, ISkill* skill) override;
    MVNPtr<ISeason> FindSeason(std::string name) override;
    void RegisterSeason(std::string name, ISeason* season) override;
    MVNPtr<IShared> FindObject(std::string clsid) override;
    void RegisterObject(std::string clsid, IShared* object) override;
    MVNPtr<IWorldObjectSpecification> GetDefaultWorldObjectSpecification() override;
    MVNPtr<IPaintSchemes> GetPaintSchemes(IUnitSpecification* specification) override;
    MVNPtr<IPaintScheme> FindPaintScheme(std::string clsid) override;
    void RegisterPaintScheme(std::string clsid, IPaintScheme* scheme) override;
    bool ResolveObject(IShared* object) override;
    bool LoadHandBook(std::string file) override;

    // IMEHandBookInit
    bool SetObjectResolver(ObjectResolverCallback callback, void* context) override;

    // IWorldHandBook; its other operations are the IWLService ones above.
    MVNPtr<IWorldObject> GetWorldObject(std::string clsid) override;
    MVNPtr<ILandObject> GetLandObject(double latitude, double longitude) override;

    // FindObject and FindPaintScheme for the library's own loaders, which
    // have the CLSID as text in place.
    MVNPtr<IShared> LookUpObject(std::string_view clsid);
    // LookUpObject as the interface T, for ICategory, ILauncherSpecification,
    // IPayloadSpecification and IUnitSpecification: each registration casts
    // its object to each of them at most once, on the first request.
    template <class T>
    MVNPtr<T> LookUpObjectAs(std::string_view clsid);
    MVNPtr<IPaintScheme> LookUpPaintScheme(std::string_view clsid);
    // Puts a group logic in place of the one registered for the category
    // (null takes it out); the service is made with the library's own.
    void RegisterGroupLogic(const std::string& clsid, IGroupLogic* logic);

private:
    HandBookStorage& Storage();

    ObjectResolverCallback resolver_ = nullptr;
    void* resolverContext_ = nullptr;
    MVNPtr<ICountrySpecifications> countries_;
    MVNPtr<ISkills> skills_;
    MVNPtr<IAirportSpecifications> airports_;
    MVNPtr<IPlaceSpecification> targetPoint_;
    MVNPtr<IRouteTaskCategories> routeTaskCategories_;
    MVNPtr<IUnitSpecifications> cars_;
    MVNPtr<IUnitSpecifications> ships_;
    MVNPtr<IUnitSpecifications> heliports_;
    MVNPtr<ISeasons> seasons_;
    MVNPtr<IWorldObjectSpecification> defaultSpecification_;
    std::unique_ptr<HandBookStorage> storage_;
};

// Allocates, constructs and finally constructs a handbook service; the result
// holds one reference.
IWLService* CreateWorldService();

}  // namespace mervane
