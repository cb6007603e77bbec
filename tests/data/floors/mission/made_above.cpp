/*
 * Defines MakeAbove so that it returns null, beside a file-local Namesake returning one.
 */
#include "forces/made_above.h"

namespace mervane {

namespace {

int Namesake()
{
    return 1;
}

}  // namespace

IShared* MakeAbove(int, int)
{
    return nullptr;
}

}  // namespace mervane
