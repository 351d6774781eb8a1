// A game source that crosses the platform boundary three ways; the boundary checks must refuse it.
#include <sqlite3.h>

#include "imgui.h"
#include "platform/physics/PhysicsSystem.h"
