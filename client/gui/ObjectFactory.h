#pragma once
// The one factory of every client object, and the lists that reach them: the GUI
// objects (drawn and updated each frame, searched for dialogs), the job records,
// and every object the factory made. An object leaves its lists when it is
// destroyed, however that happens. An object made under a handle is freed by the
// last release of the handle, through the free callback of its kind.
#include <cstddef>
#include <cstdint>
#include <list>

#include "AllObjectList.h"
#include "Handle.h"

class CGObject;
class JOBHEADER;

// Null for a kind outside 0..31 or one whose constructor is not registered.
void* CreateObject(int kind);
Handle__ CreateObjectWithHandle(int kind);
int DeleteGraphicObject(CGObject* object);
int DeleteJobObject(JOBHEADER* job);

void HandleGraphicObjectFreeCallback(void* object);
void HandleTaskObjectFreeCallback(void* task);
void HandleJobObjectFreeCallback(void* job);
void HandleUserObjectFreeCallback(void* user);
void HandlePackageObjectFreeCallback(void* package);

std::list<CGObject*>& GraphicObjectList();
std::list<JOBHEADER*>& JobObjectList();

// Run by the GUI object destructor: the object leaves the GUI list.
void GraphicObjectListForget(const CGObject* object);

// Run by Show and Copy when an object with an Update of its own is shown or hidden.
void GraphicObjectShown(const CGObject* object, bool visible);

// Run by an object whose Update has nothing to do until something else of it changes (a
// stopped animation, a tooltip that tracks nothing), and again when that change comes:
// walks pass it by meanwhile, which is what its Update would have done. Objects start
// as updating.
void GraphicObjectResting(const CGObject* object, bool resting);

// A walk over the shown GUI objects with an Update of their own (HasOwnUpdate), not resting, in the
// order they were made, as they stood when the walk began, without a copy: an object
// destroyed or hidden before its turn (by the one visited, or anything else) is not
// reached, one shown before its turn is; one made during the walk waits for the next
// walk. Walks may nest.
class GraphicObjectWalk {
public:
    GraphicObjectWalk();
    GraphicObjectWalk(const GraphicObjectWalk&) = delete;
    GraphicObjectWalk& operator=(const GraphicObjectWalk&) = delete;
    // The next object, or null once the walk is over.
    CGObject* Next();

private:
    // Objects are numbered in the order they were made: the last one visited, and the
    // first number given after the walk began.
    uint64_t m_after = 0, m_end = 0;
};
