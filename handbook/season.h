#pragma once

#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

// A season of the handbook with the precipitations it may bring.
class CSeason : public ISeason {
public:
    CSeason();
    ~CSeason() override;

    bool FinalConstruct() override;

    MVNPtr<IPrecipitations> GetPrecipitations() override;

private:
    MVNPtr<IPrecipitations> precipitations_;
};

class CPrecipitation : public IPrecipitation {
public:
    ~CPrecipitation() override;
};

class CPrecipitations : public IPrecipitations {
public:
    ~CPrecipitations() override;

    MVNPtr<IPrecipitation> FindByID(std::int32_t worldId) override;
};

}  // namespace mervane
