#pragma once

// Marks what a program linking against libMervane may use; everything else
// stays hidden (the library is built with -fvisibility=hidden).
#define MERVANE_API __attribute__((visibility("default")))
