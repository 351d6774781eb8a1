#pragma once
// A header including a module that beta declares only as private.
#include "platform/alpha/Alpha.h"
