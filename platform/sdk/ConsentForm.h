#pragma once
#include <functional>
#include <optional>

#include "platform/engine/ObjectId.h"
#include "platform/sdk/ConsentTypes.h"

namespace bf {

class ConsentSdk;

/// A loaded consent form, handed to the callback of ConsentSdk::loadForm. A light handle; a
/// default-constructed one refers to no form and does nothing.
class ConsentForm {
public:
    /// A handle to nothing.
    ConsentForm() = default;
    /// A handle to the item with that number in its SDK (made by the SDK).
    ConsentForm(ConsentSdk* sdk, int id) : sdk_(sdk), id_(id) {}

    /// Whether it refers to a form.
    bool valid() const { return sdk_ != nullptr && id_ > 0; }
    int id() const { return id_; }
    /// Shows the form; onDismissed runs once the player has closed it (with an error when it
    /// could not be shown). A form can be shown once; load another to show it again.
    void show(std::function<void(std::optional<ConsentError>)> onDismissed, ObjectId owner = {});

private:
    ConsentSdk* sdk_ = nullptr;
    int id_ = 0;
};

}  // namespace bf
