#pragma once
// Every object the factory made, by address: runtime objects leave it from their
// destructors, so it sits below the factory that fills it.

int AllObjectCount();
int AllObjectListContains(const void* object);
void AllObjectListAdd(const void* object);
void AllObjectListForget(const void* object);
void AllObjectListClear();
