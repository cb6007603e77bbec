#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "mervane/interfaces.h"

namespace mervane {

// The string table: texts by integer id from a "Strings"/"All" file of
// "String" elements.
class CUserInterface : public IUserInterface {
public:
    ~CUserInterface() override;

    std::string GetString(int id) override;
    // Starts from an empty table; a later "String" with an id already read
    // replaces the earlier text.
    bool LoadStrings(std::string file) override;

private:
    std::map<std::int32_t, std::string> strings_;
};

}  // namespace mervane
