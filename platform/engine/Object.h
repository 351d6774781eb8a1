#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ObjectId.h"

namespace bf {

/// Base of everything a handle can refer to (scene objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object's identity; handles built from it read as empty once the object is gone.
    ObjectId id() const { return id_; }

    /// Resolves an id to a live object, or nullptr when it has been destroyed.
    static Object* resolve(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace bf
