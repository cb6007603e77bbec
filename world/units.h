#pragma once

// The unit classes other than the plane: ground vehicles, ships,
// fortifications and heliports. Each owns a commander and a position from
// its FinalConstruct on.

#include "world/element_mixins.h"
#include "world/life_events.h"
#include "world/unit_impl.h"
#include "mervane/interfaces.h"

namespace mervane {

class CCar : public IUnitImpl<CCar, ICar>,
             public ILifeEventsNotificatorImpl<CCar>,
             public IWorldIDKeeper,
             public IAttributesKeeperImpl<CCar>,
             public IMissionIDKeeperImpl<CCar> {
public:
    ~CCar() override;

    bool FinalConstruct() override;
};

class CShip : public IUnitImpl<CShip, IShip>,
              public ILifeEventsNotificatorImpl<CShip>,
              public IWorldIDKeeper,
              public IMissionIDKeeperImpl<CShip>,
              public IAttributesKeeperImpl<CShip> {
public:
    ~CShip() override;

    bool FinalConstruct() override;

    // The groups based at the ship; empty pointer while it is in no mission.
    MVNPtr<IGroups> GetGroups() override;
};

class CFortification : public ILifeEventsNotificatorImpl<CFortification>,
                       public IWorldIDKeeper,
                       public IUnitImpl<CFortification, IFortification>,
                       public IMissionIDKeeperImpl<CFortification>,
                       public IAttributesKeeperImpl<CFortification> {
public:
    ~CFortification() override;

    bool FinalConstruct() override;
};

class CHeliport : public ILifeEventsNotificatorImpl<CHeliport>,
                  public IWorldIDKeeper,
                  public IUnitImpl<CHeliport, IHeliport>,
                  public IMissionIDKeeperImpl<CHeliport>,
                  public IAttributesKeeperImpl<CHeliport> {
public:
    ~CHeliport() override;

    bool FinalConstruct() override;

    // The groups based at the heliport; empty pointer while it is in no
    // mission.
    MVNPtr<IGroups> GetGroups() override;
};

}  // namespace mervane
