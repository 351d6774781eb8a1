#pragma once

namespace bf {
struct TypeInfo;
}

/// In a component class body: declares the class's type description (defined in its .cpp with
/// BF_REGISTER_COMPONENT, settings listed by a static reflect(TypeBuilder<Class>&)); the folder's
/// RegisterTypes.cpp registers it by name.
#define BF_COMPONENT(Class) \
public:                     \
    static const ::bf::TypeInfo* staticType();
