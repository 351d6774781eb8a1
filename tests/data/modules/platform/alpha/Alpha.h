#pragma once
// Declares beta, includes gamma without declaring it, and SDL without declaring it.
#include <SDL2/SDL.h>

#include "platform/beta/Beta.h"
#include "platform/gamma/Gamma.h"
