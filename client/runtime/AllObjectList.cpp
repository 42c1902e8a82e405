/*
 * Keeps one set of object addresses for the whole program, made on first use; adding an address
 * twice or forgetting an unknown one changes nothing, so the count stays exact.
 */
#include "AllObjectList.h"

#include <unordered_set>

namespace {

std::unordered_set<const void*>& AllObjects() {
    static std::unordered_set<const void*> objects;
    return objects;
}

} // namespace

int AllObjectCount() {
    return static_cast<int>(AllObjects().size());
}
int AllObjectListContains(const void* object) {
    return AllObjects().count(object) ? 1 : 0;
}
void AllObjectListAdd(const void* object) {
    AllObjects().insert(object);
}
void AllObjectListForget(const void* object) {
    AllObjects().erase(object);
}
void AllObjectListClear() {
    AllObjects().clear();
}
