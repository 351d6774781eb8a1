/*
 * Puts the analytics component's type registration behind one function call.
 */
#include "analytics/RegisterTypes.h"

#include "analytics/SolerEngineHandler.h"

namespace bf {

void registerAnalyticsTypes() {
    SolerEngineHandler::staticType();
}

}  // namespace bf
