/*
 * Passes the form's number, callback and owner to the SDK; an empty handle leaves the callback
 * uncalled.
 */
#include "platform/sdk/ConsentForm.h"

#include <utility>

#include "platform/sdk/ConsentSdk.h"

namespace bf {

void ConsentForm::show(std::function<void(std::optional<ConsentError>)> onDismissed, ObjectId owner) {
    if (valid()) sdk_->showForm(id_, std::move(onDismissed), owner);
}

}  // namespace bf
