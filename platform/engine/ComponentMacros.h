#pragma once

namespace bf {
struct TypeInfo;
}

/// In a component class body: declares the class's type description (registered in its .cpp
/// with BF_REGISTER_COMPONENT, settings listed by a static reflect(TypeBuilder<Class>&)).
#define BF_COMPONENT(Class) \
public:                     \
    static const ::bf::TypeInfo* staticType();
