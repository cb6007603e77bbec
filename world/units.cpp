/*
 * Builds each non-plane unit by giving it a fresh commander and position in FinalConstruct; ships
 * and heliports also report the groups linked to them through their registry.
 */
#include "world/units.h"

#include "world/linked_groups.h"

namespace mervane {

CCar::~CCar() = default;

bool CCar::FinalConstruct()
{
    // Without this, Commander and position_ stay empty.
    MakeCommanderAndPosition();
    return true;
}

CShip::~CShip() = default;

bool CShip::FinalConstruct()
{
    MakeCommanderAndPosition();
    return true;
}

MVNPtr<IGroups> CShip::GetGroups()
{
    return GroupsLinkedTo(registry_.get(), this);
}

CFortification::~CFortification() = default;

bool CFortification::FinalConstruct()
{
    MakeCommanderAndPosition();
    return true;
}

CHeliport::~CHeliport() = default;

bool CHeliport::FinalConstruct()
{
    MakeCommanderAndPosition();
    return true;
}

MVNPtr<IGroups> CHeliport::GetGroups()
{
    return GroupsLinkedTo(registry_.get(), this);
}

}  // namespace mervane
