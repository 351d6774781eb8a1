/*
 * Forwards static calls to the input system of the current engine, looked up afresh on each call
 * so no pointer outlives an engine. Without an engine or input system, reads give 0 or false and
 * writes do nothing.
 */
#include "platform/input/Input.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace bf {

namespace {
// Null in two cases, no current engine or no such system in it, so callers check once.
InputSystem* service() {
    Engine* e = Engine::current();
    return e ? e->system<InputSystem>() : nullptr;
}
}  // namespace

float Input::GetAxisRaw(const std::string& name) {
    InputSystem* s = service();
    return s ? s->axisRaw(name) : 0.0f;
}

bool Input::GetButtonDown(const std::string& name) {
    InputSystem* s = service();
    return s && s->buttonDown(name);
}

bool Input::GetButton(const std::string& name) {
    InputSystem* s = service();
    return s && s->button(name);
}

void Input::SetOverrideAxes(const Vector2& axes) {
    if (InputSystem* s = service()) s->setOverrideAxes(axes);
}

void Input::ClearOverrideAxes() {
    if (InputSystem* s = service()) s->clearOverrideAxes();
}

void Input::PressButton(const std::string& name) {
    if (InputSystem* s = service()) s->pressButton(name);
}

bool Input::Available() { return service() != nullptr; }

}  // namespace bf
