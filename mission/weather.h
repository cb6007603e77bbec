#pragma once

#include <array>
#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

class CWind : public IWind {
public:
    CWind();
    ~CWind() override;

    bool Reset() override;
};

class CFog : public IFog {
public:
    CFog();
    ~CFog() override;

    bool Reset() override;
};

class CClouds : public IClouds {
public:
    CClouds();
    ~CClouds() override;

    bool Reset() override;
};

class CAtmLayer : public IAtmLayer {
public:
    ~CAtmLayer() override;

    bool FinalConstruct() override;

    bool Reset() override;
};

class CAtmLayers : public IAtmLayers {
public:
    ~CAtmLayers() override;
};

// A mission's weather: three atmosphere layers stacked by altitude (ground,
// low, high), each with its own wind and turbulence.
class CMeteo : public IMeteo {
public:
    ~CMeteo() override;

    bool FinalConstruct() override;

    MVNPtr<IAtmLayer> GetAtmLayer(std::uint32_t altitude) override;
    MVNPtr<IAtmLayers> GetAtmLayers() override;
    bool Reset() override;

    // The handbook item of the default season, or empty.
    static MVNPtr<ISeason> FindDefaultSeason();

private:
    std::array<MVNPtr<IAtmLayer>, 3> layers_;
};

}  // namespace mervane
