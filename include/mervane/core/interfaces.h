/*
 * Declares mixin interfaces that each derive virtually from IShared, so one object can implement
 * several of them and still keep a single IShared part, which means a single identity for MVNPtr
 * comparisons and hashing. Some carry plain public fields with zero, false or empty defaults;
 * others carry only pure-virtual methods. Each one declares an overriding destructor with no body
 * here.
 */
#pragma once

// The small interfaces that many others share: identity keepers, the mission
// element service, attributes, life events, positions and time spans.

#include <cstdint>
#include <string>

#include "mervane/core/fwd.h"
#include "mervane/core/ptr.h"

namespace mervane {

class MERVANE_API IWorldTypeIDKeeper : public virtual IShared {
public:
    ~IWorldTypeIDKeeper() override;

    std::int32_t WorldTypeID = 0;
};

class MERVANE_API IWorldIDKeeper : public virtual IShared {
public:
    ~IWorldIDKeeper() override;

    // This is the value that IPrecipitations::FindByID matches against.
    std::int32_t WorldID = 0;
};

class MERVANE_API IMapObject : public virtual IShared {
public:
    ~IMapObject() override;

    bool Visible = false;
};

class MERVANE_API IWorldObject : public virtual IShared {
public:
    ~IWorldObject() override;

    // Starts empty, so reaching through it with -> throws _com_error until it is assigned.
    MVNPtr<IWorldObjectSpecification> Specification;
};

// Binds a mission element to its mission's runtime registry.
class MERVANE_API IMissionElementService : public virtual IShared {
public:
    ~IMissionElementService() override;

    virtual MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() = 0;
    virtual void SetRuntimeBossInfo(IRuntimeBossInfo* info) = 0;
};

class MERVANE_API ICampaignElementService : public virtual IShared {
public:
    ~ICampaignElementService() override;

    MVNPtr<ICampaignBossInfo> CampaignBossInfo;
};

class MERVANE_API IAttributesKeeper : public virtual IShared {
public:
    ~IAttributesKeeper() override;

    virtual std::string GetAttribute(std::string name) = 0;
    virtual void SetAttribute(std::string name, std::string value) = 0;
    // Returns the value as plain IShared. To get a specific interface, the caller converts it to
    // MVNPtr<U>; the conversion runs the remembered dynamic cast and gives an empty pointer if the
    // object does not implement U.
    virtual MVNPtr<IShared> GetObjectAttribute(std::string name) = 0;
    virtual void SetObjectAttribute(std::string name, IShared* value) = 0;
};

class MERVANE_API IMissionIDKeeper : public virtual IShared {
public:
    ~IMissionIDKeeper() override;

    virtual std::int32_t GetMissionID() = 0;
};

class MERVANE_API IReadOnlyService : public virtual IShared {
public:
    ~IReadOnlyService() override;

    virtual bool IsReadOnly() = 0;
    virtual bool SetReadOnly(bool readOnly) = 0;
};

// Declared for callers; nothing in the library implements these two.
class MERVANE_API ILifeEvents : public virtual IShared {
public:
    ~ILifeEvents() override;

    virtual bool OnLifeEvent(IShared* sender) = 0;
};

class MERVANE_API IShootEvents : public virtual IShared {
public:
    ~IShootEvents() override;

    virtual bool OnShoot(IShared* sender) = 0;
};

class MERVANE_API ILifeEventsSubscriber : public virtual IShared {
public:
    ~ILifeEventsSubscriber() override;

    virtual bool OnDamaged(IShared* sender) = 0;
    virtual bool OnRemoved(IShared* sender) = 0;
    virtual bool OnDestroyed(IShared* sender) = 0;
};

class MERVANE_API ILifeEventsNotificator : public virtual IShared {
public:
    ~ILifeEventsNotificator() override;

    virtual bool Unsubscribe(ILifeEventsSubscriber* subscriber) = 0;
    virtual bool Subscribe(ILifeEventsSubscriber* subscriber) = 0;
    virtual bool NotifyDamaged() = 0;
    virtual bool NotifyRemoved() = 0;
    virtual bool NotifyDestroyed() = 0;
};

// Latitude and Longitude are planar map coordinates in metres.
class MERVANE_API IPosition : public virtual IShared {
public:
    ~IPosition() override;

    double Latitude = 0.0;
    double Longitude = 0.0;
    double Altitude = 0.0;
    float Course = 0.0f;
    float Pitch = 0.0f;
    float Bank = 0.0f;
};

class MERVANE_API ITimePeriod : public virtual IShared {
public:
    ~ITimePeriod() override;

    // Plain fields: nothing here keeps From at or below To.
    double From = 0.0;
    double To = 0.0;
};

}  // namespace mervane
