/*
 * Builds launcher specifications and their drawn elements. FinalConstruct gives each object its
 * own lists, and the getters hand back those same lists, so whatever a caller adds through them
 * stays with the object. CreateDrawElement and CreateDrawArgument make new objects each time and
 * add them to no list.
 */
#include "handbook/launcher_specification.h"

#include "world/position.h"

namespace mervane {

CLauncherSpecification::~CLauncherSpecification() = default;

bool CLauncherSpecification::FinalConstruct()
{
    Weight = 0.0f;
    drawElements_ = MakeInstance<CLauncherElementSpecifications>();
    requiredDevices_ = MVNPtr<IWorldObjectSpecifications>(CreateWorldObjectSpecifications(), adopt);
    return true;
}

MVNPtr<IWorldObjectSpecifications> CLauncherSpecification::GetRequiredDevices()
{
    return requiredDevices_;
}

std::string CLauncherSpecification::GetTextureName()
{
    // An unset texture name falls back on Name plus ".dds": a launcher named "Rack" with no
    // texture name gives "Rack.dds".
    if (textureName_.empty())
        return Name + ".dds";
    return textureName_;
}

void CLauncherSpecification::SetTextureName(std::string name)
{
    textureName_ = std::move(name);
}

MVNPtr<ILauncherElementSpecification> CLauncherSpecification::CreateDrawElement()
{
    return MakeInstance<CLauncherElement>();
}

MVNPtr<ILauncherElementSpecifications> CLauncherSpecification::GetDrawElements()
{
    return drawElements_;
}

CLauncherSpecifications::~CLauncherSpecifications() = default;

bool CLauncherSpecifications::Contains(ILauncherSpecification* launcher)
{
    // A null launcher answers false without reaching Holds.
    return launcher && Holds(launcher);
}

CLauncherElement::~CLauncherElement() = default;

bool CLauncherElement::FinalConstruct()
{
    Position = MVNPtr<IPosition>(CreatePosition(), adopt);
    drawArguments_ = MakeInstance<CDrawArguments>();
    return true;
}

MVNPtr<IDrawArgument> CLauncherElement::CreateDrawArgument()
{
    return MakeInstance<CDrawArgument>();
}

MVNPtr<IDrawArguments> CLauncherElement::GetDrawArguments()
{
    return drawArguments_;
}

CLauncherElementSpecifications::~CLauncherElementSpecifications() = default;
CDrawArgument::~CDrawArgument() = default;
CDrawArguments::~CDrawArguments() = default;

ILauncherSpecification* CreateLauncherSpecification()
{
    return CreateInstance<CLauncherSpecification>();
}

}  // namespace mervane
