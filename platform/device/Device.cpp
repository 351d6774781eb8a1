/*
 * Remembers the screen-awake state before calling the hook, so a hook installed later still
 * receives the current one.
 */
#include "platform/device/Device.h"

#include <utility>

namespace bf {

void Device::setScreenAwake(bool awake) {
    screenAwake_ = awake;
    if (screenAwakeHook_) screenAwakeHook_(awake);
}

void Device::setScreenAwakeHook(std::function<void(bool)> hook) {
    screenAwakeHook_ = std::move(hook);
    if (screenAwakeHook_) screenAwakeHook_(screenAwake_);
}

}  // namespace bf
