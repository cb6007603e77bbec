#pragma once

#include <string>

#include "handbook/specification_impl.h"
#include "mervane/interfaces.h"

namespace mervane {

// A weapon launcher. It is also a world object whose specification is the
// launcher itself, so a target or a stored mission can name it like any
// other world object. That self-reference is not counted (a counted one
// would keep every launcher alive for ever), so Specification must never be
// reassigned on a launcher.
class CLauncherSpecification : public IWorldObjectSpecificationImpl<ILauncherSpecification>,
                               public IWorldObject,
                               public IWorldTypeIDKeeper,
                               public IDrawElementsKeeper {
public:
    ~CLauncherSpecification() override;

    bool FinalConstruct() override;
    void FinalRelease() override;

    MVNPtr<IWorldObjectSpecifications> GetRequiredDevices() override;
    std::string GetTextureName() override;
    void SetTextureName(std::string name) override;

    MVNPtr<ILauncherElementSpecification> CreateDrawElement() override;
    MVNPtr<ILauncherElementSpecifications> GetDrawElements() override;

private:
    std::string textureName_;
    MVNPtr<ILauncherElementSpecifications> drawElements_;
    MVNPtr<IWorldObjectSpecifications> requiredDevices_;
};

class CLauncherSpecifications : public ILauncherSpecifications {
public:
    ~CLauncherSpecifications() override;

    bool Contains(ILauncherSpecification* launcher) override;
};

// One drawn part of a launcher, with its offset and draw arguments.
class CLauncherElement : public ILauncherElementSpecification {
public:
    ~CLauncherElement() override;

    bool FinalConstruct() override;

    MVNPtr<IDrawArgument> CreateDrawArgument() override;
    MVNPtr<IDrawArguments> GetDrawArguments() override;

private:
    MVNPtr<IDrawArguments> drawArguments_;
};

class CLauncherElementSpecifications : public ILauncherElementSpecifications {
public:
    ~CLauncherElementSpecifications() override;
};

class CDrawArgument : public IDrawArgument {
public:
    ~CDrawArgument() override;
};

class CDrawArguments : public IDrawArguments {
public:
    ~CDrawArguments() override;
};

// The result holds one reference.
ILauncherSpecification* CreateLauncherSpecification();

}  // namespace mervane
