#pragma once
// The factory's table of constructors by kind. Each widget adds its own kind from
// its own source file, so a new kind touches no shared switch:
//
//   [[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_PUSHBUTTON, &NewGuiObject<CGPushButton>);
//
// The client library links the whole client_core archive, so these registrations
// are always part of it.
#include <new>
#include <type_traits>

class CGObject;

using GuiObjectCtor = CGObject* (*)();
using PlainObjectCtor = void* (*)();

// An object of a class with no Update of its own (&T::Update still names CGObject's)
// is marked so, and the frame's walk leaves it out.
template <class T> CGObject* NewGuiObject() {
    T* object = new (std::nothrow) T;
    if (object && std::is_same_v<decltype(&T::Update), void (CGObject::*)(int)>)
        object->SetOwnUpdate(false);
    return object;
}
template <class T> void* NewPlainObject() {
    return new (std::nothrow) T;
}

// Registers a GUI kind (0..17); answers true. A kind registered twice keeps the last.
bool RegisterGuiKind(int kind, GuiObjectCtor ctor);
bool RegisterPlainKind(int kind, PlainObjectCtor ctor);
// Tests: swap a constructor and put the old one back afterwards.
GuiObjectCtor ReplaceGuiKind(int kind, GuiObjectCtor ctor);

GuiObjectCtor FindGuiKind(int kind);
PlainObjectCtor FindPlainKind(int kind);
// "IMAGE" ... "JOB_BGM"; "Unknow" for any other kind.
const char* ObjectKindName(int kind);
