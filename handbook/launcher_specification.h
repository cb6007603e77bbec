#pragma once

#include <string>

#include "handbook/specification_impl.h"
#include "mervane/interfaces.h"

namespace mervane {

// A weapon launcher. It is also a world object, so a target or a stored
// mission can name it like any other; its Specification stays empty (the
// launcher is its own specification, and a member naming itself would keep
// it alive for ever), and callers may set it like any other member.
class CLauncherSpecification : public IWorldObjectSpecificationImpl<ILauncherSpecification>,
                               public IWorldObject,
                               public IWorldTypeIDKeeper,
                               public IDrawElementsKeeper {
public:
    ~CLauncherSpecification() override;

    bool FinalConstruct() override;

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
