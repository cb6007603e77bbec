#pragma once

#include <cstdint>
#include <string>

#include "world/element_mixins.h"
#include "world/life_events.h"
#include "world/unit_impl.h"
#include "mervane/interfaces.h"

namespace mervane {

// Counts the board numbers stored into planes, any plane: what is worked out
// from board numbers can tell whether it still holds.
std::uint64_t BoardNumberWrites() noexcept;
void CountBoardNumberWrite() noexcept;

// IPlane and IPlaneInit both name SetFuelQuantity and SetBoardNum with
// other results, so each interface gets its own layer that forwards to T.

template <class T>
class Plane : public IUnitImpl<T, IPlane> {
public:
    std::int32_t GetBoardNum() override { return boardNum_; }
    std::int32_t SetBoardNum(std::int32_t boardNum) override
    {
        boardNum_ = boardNum;
        CountBoardNumberWrite();
        return boardNum_;
    }
    void SetFuelQuantity(float quantity) override { static_cast<T*>(this)->ApplyFuelQuantity(quantity); }

protected:
    std::int32_t boardNum_ = 0;
};

template <class T>
class PlaneInit : public IPlaneInit {
public:
    // The plane's fuel rules; true when the value given (negative read as
    // 0) is now the plane's fuel.
    bool SetFuelQuantity(float quantity) override { return static_cast<T*>(this)->ApplyFuelQuantity(quantity); }
    bool SetBoardNum(std::int32_t boardNum) override
    {
        static_cast<T*>(this)->Plane<T>::SetBoardNum(boardNum);
        return true;
    }
};

// Aeroplanes and helicopters alike: a payload of launchers on numbered
// pylons, fuel and a board number, kept within the specification's weight
// limits.
class CPlane : public Plane<CPlane>,
               public ILifeEventsNotificatorImpl<CPlane>,
               public PlaneInit<CPlane>,
               public IWorldIDKeeper,
               public IMissionIDKeeperImpl<CPlane>,
               public IAttributesKeeperImpl<CPlane> {
public:
    ~CPlane() override;

    bool FinalConstruct() override;

    // By the runway categories of the plane's specification.
    bool CanLandAt(IWorldObject* object) override;
    bool CanTakeOffFrom(IWorldObject* object) override;

    MVNPtr<IPayloadSpecification> CreateCustomPayload(std::string name) override;
    MVNPtr<IPayloadSpecification> GetPayload() override;
    // Raises _com_error(1), keeping the old payload, when the new one makes
    // the plane too heavy.
    void SetPayload(IPayloadSpecification* payload) override;
    float GetFuelQuantity() override;
    MVNPtr<IPayloadSpecifications> GetPayloads(ITask* task) override;
    float GetTotalWeight() override;
    MVNPtr<ICategories> GetPayloadCategories() override;
    std::int32_t GetLateralBalance() override;
    bool UnmountLauncher(std::int32_t pylon) override;
    bool MountLauncher(std::int32_t pylon, ILauncherSpecification* launcher) override;

    bool ApplyFuelQuantity(float quantity);
    // SetPayload without the weight rule, for readers: the rule guards
    // editing, and what a mission stored is taken as it stands.
    void RestorePayload(IPayloadSpecification* payload);

    // A plane leaving the mission lets go of the net player flying it: the
    // two hold each other.
    bool NotifyRemoved() override;

private:
    // Raises _com_error(1) when the specification is not a plane's.
    MVNPtr<IPlaneSpecification> PlaneSpecification() const;
    bool WithinTakeOffWeight(IPlaneSpecification& specification);
    bool CanUse(IWorldObject* object, bool landing);
    // The payload to change: a payload set from outside is shared (the
    // handbook's, or a custom one other planes carry), so it is copied first.
    IPayloadSpecification& OwnPayload();

    MVNPtr<IPayloadSpecification> payload_;
    bool payloadIsOwn_ = false;
    float fuelQuantity_ = 0.0f;
    std::int32_t reserved_ = 0;
};

}  // namespace mervane
