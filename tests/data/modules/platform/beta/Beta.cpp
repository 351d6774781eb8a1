// Platform code including game code.
#include "core/PlayerMovement.h"
#include "platform/beta/Beta.h"
