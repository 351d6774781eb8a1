#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/ObjectId.h"

namespace bf {

class GameObject;
class Object;

/// State of reading settings from a data file: where we are, errors, references still to resolve.
class LoadContext {
public:
    /// The file being read (for messages).
    std::string file;
    /// Errors collected, each naming the file and the place.
    std::vector<std::string> errors;
    /// Resolves an object path within the data being read (nullptr when absent).
    std::function<GameObject*(const std::string&)> findObject;
    /// Finds or loads a template by name (nullptr when absent).
    std::function<GameObject*(const std::string&)> findTemplate;
    /// When true, object references are resolved after every object of the file exists.
    bool deferReferences = true;

    /// Enters and leaves a place ("objects[2]", "components[0]", "speed").
    void push(std::string place) { places_.push_back(std::move(place)); }
    void pop() { places_.pop_back(); }
    std::string place() const;
    /// Records an error at the current place.
    void error(const std::string& message);

    /// Resolves a path now or later, then hands the object (or nullptr) to apply.
    void reference(const std::string& path, std::function<void(GameObject*)> apply);
    /// Resolves every deferred reference; unresolved ones are errors naming their place.
    void resolvePending();

private:
    struct Pending {
        std::string path;
        std::string place;
        std::function<void(GameObject*)> apply;
    };
    std::vector<std::string> places_;
    std::vector<Pending> pending_;
};

/// State of copying settings from one object tree to its copy: references inside are remapped.
class CloneContext {
public:
    std::unordered_map<ObjectId, Object*> remap;
    /// The copy of a source object, or the source itself when it lies outside the copied tree.
    Object* map(Object* source) const;
};

/// State of writing settings out (state dump, round trips).
class DumpContext {
public:
    /// Writes template references by name instead of by path.
    bool templatesByName = true;
};

}  // namespace bf
