/*
 * Files objects into the lists of each draw layer and paints them, either over the whole screen or
 * within given areas. LayerPush picks the list, LayerTop and RemoveFromLayer find the object again
 * by its current z, and the draw functions walk layers, lists and entries in rising order, so
 * later entries land on top. LayerTableAlloc must run before objects are filed. Functions that
 * change the table call guiSceneChanged first, even if the change then comes to nothing, while
 * drawing does not call it.
 */
#include "LayerTable.h"

#include <algorithm>

#include "CAryE_.h"
#include "CGObject.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiGeometry.h"
#include "GuiService.h"
#include "SceneChanges.h"
#include "ScreenBuffer.h"

namespace {

CAryE_<Layer>& LayerTable() {
    static CAryE_<Layer> table;
    return table;
}

bool Sorted(int layer) {
    return layer == 1 || layer == 3;
}

// The lists LayerTop and RemoveFromLayer search: on the sorted layers by the
// object's current z, elsewhere the one list objects are filed in.
void SearchedLists(int layer, const CGObject* object, int* first, int* second) {
    if (!Sorted(layer)) {
        *first = 0;
        *second = -1;
    } else if (object->GetZ() == 0) {
        *first = 0;
        *second = 1;
    } else {
        *first = 2;
        *second = 3;
    }
}

// Takes object out of the first searched list holding it: that list, or null.
std::vector<CGObject*>* TakeFromSearchedLists(int layer, CGObject* object) {
    Layer& entry = LayerTable()[layer];
    int lists[2];
    SearchedLists(layer, object, &lists[0], &lists[1]);
    for (int list : lists) {
        if (list < 0)
            continue;
        auto& objects = entry.lists[list];
        auto it = std::find(objects.begin(), objects.end(), object);
        if (it != objects.end()) {
            // Only this first occurrence goes; an object pushed twice is still listed once
            // afterwards.
            objects.erase(it);
            return &objects;
        }
    }
    return nullptr;
}

} // namespace

void LayerTableAlloc() {
    guiSceneChanged();
    LayerTable().Alloc_(LAYER_COUNT);
}
void LayerTableFree() {
    guiSceneChanged();
    LayerTable().Free_();
}
int LayerTableSize() {
    return LayerTable().Size_();
}

const std::vector<CGObject*>& LayerList(int layer, int list) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<CGObject*> empty;
    auto& table = LayerTable();
    if (layer < 0 || layer >= table.Size_() || list < 0 || list >= LAYER_LIST_COUNT)
        return empty;
    return table[layer].lists[list];
}

void LayerSortList(int layer, int list, const std::function<bool(CGObject*, CGObject*)>& before) {
    guiSceneChanged();
    auto& table = LayerTable();
    if (layer < 0 || layer >= table.Size_() || list < 0 || list >= LAYER_LIST_COUNT)
        return;
    auto& objects = table[layer].lists[list];
    // The order must be strict, with before(a, a) false; objects that compare equal keep their
    // present order and so their drawing order.
    std::stable_sort(objects.begin(), objects.end(), before);
}

int LayerPush(int layer, CGObject* object) {
    guiSceneChanged();
    return CatchLog(
        ClientLogSink,
        [&] {
            // The layer is checked against the constant and not the allocated size, which is why
            // the table has to be allocated by now.
            if (!object || layer < 0 || layer >= LAYER_COUNT)
                return 0;
            Layer& entry = LayerTable()[layer];
            int list = 0;
            if (Sorted(layer)) {
                // The middle column itself falls differently by z: on a screen 800 wide, half is
                // 400, and an object at x 400 goes to list 1 with z 0 but to list 2 with z 1. An
                // object with any other z is filed nowhere, and the call still returns 1.
                int half = guiGetScreenSize(0) >> 1;
                int x = object->GetX();
                if (object->GetZ() == 0)
                    list = x < half ? 0 : 1;
                else if (object->GetZ() == 1)
                    list = x <= half ? 2 : 3;
                else
                    return 1;
            }
            // No check for duplicates: an object pushed twice is drawn twice.
            entry.lists[list].push_back(object);
            return 1;
        },
        "LayerPush(%d, %p)", layer, static_cast<void*>(object));
}

int LayerTop(int layer, CGObject* object) {
    guiSceneChanged();
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!object || layer < 0 || layer >= LAYER_COUNT)
                return 0;
            // On a sorted layer an object whose z went from 0 to 1 since it was pushed is not
            // found here, as lists 2 and 3 are searched while it stands in 0 or 1. Take an object
            // out before changing its z and push it again after.
            std::vector<CGObject*>* objects = TakeFromSearchedLists(layer, object);
            if (!objects)
                return 0;
            // The end of the list is drawn last, so the object comes out above the others there.
            // It returns to the list it was found in, even if its x has since crossed the middle
            // of the screen.
            objects->push_back(object);
            return 1;
        },
        "LayerTop(%d, %p)", layer, static_cast<void*>(object));
}

int RemoveFromLayer(int layer, CGObject* object) {
    guiSceneChanged();
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!object || layer < 0 || layer >= LAYER_COUNT)
                return 0;
            return TakeFromSearchedLists(layer, object) ? 1 : 0;
        },
        "RemoveFromLayer(%d, %p)", layer, static_cast<void*>(object));
}

void LayerForgetObject(CGObject* gone) {
    guiSceneChanged();
    for (Layer& layer : LayerTable()) {
        // All four lists are searched, since the object's z and x may have changed since it was
        // filed.
        for (auto& objects : layer.lists)
            objects.erase(std::remove(objects.begin(), objects.end(), gone), objects.end());
    }
}

void DrawObjectTree(ScreenBuffer* screen, CGObject* object) {
    if (!object || object->IsVisible() != 1)
        return;
    int x = 0;
    int y = 0;
    guiClientToScreen(object, &x, &y);
    // Drawn before its children, so they appear on top of it.
    object->Blt(screen, x, y, 0, 0, object->GetWidth(), object->GetHeight(), object->GetAlpha(),
                object->GetMirror() != 0 ? 1 : 0);
    int count = object->GetChildCount();
    // The first bound leaves children appended during the walk for the next draw; the second stops
    // the walk early if children are removed.
    for (int i = 0; i < count && i < object->GetChildCount(); ++i)
        DrawObjectTree(screen, object->GetChild(i));
}

void DrawLayerObjects(ScreenBuffer* screen) {
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int list = 0; list < LAYER_LIST_COUNT; ++list) {
            const auto& objects = LayerList(layer, list);
            for (size_t i = 0; i < objects.size(); ++i)
                DrawObjectTree(screen, objects[i]);
        }
    }
}

namespace {

// Objects a walk of a layer asks for ahead of its turn.
constexpr size_t kPrefetchAhead = 4;

// The subtree again within each area, in the order a whole draw takes: an object whose
// pictures stay in its rectangle is left out of the areas it does not reach.
void DrawObjectTreeInAreas(ScreenBuffer* screen, CGObject* object, const std::vector<GuiArea>& areas,
                           const ScreenBuffer& whole) {
    if (!object || object->IsVisible() != 1)
        return;
    int x = 0;
    int y = 0;
    guiClientToScreen(object, &x, &y);
    const int w = object->GetWidth(), h = object->GetHeight();
    for (const GuiArea& area : areas) {
        // Edges that only touch do not overlap: an object at x 100, width 50 is left out of an
        // area whose left is 150. DrawnAbove extends the reach upward: with y 200 and 20 above,
        // the object still counts for an area with bottom 190. Objects that do not draw in place
        // are drawn for every area.
        if (object->DrawsInPlace() && (x >= area.right || area.left >= x + w ||
                                       y - object->DrawnAbove() >= area.bottom || area.top >= y + h))
            continue;
        // Narrowed from the clip at entry, not from the previous area's, which would shrink it
        // further with each area.
        screen->clipLeft = std::max(whole.clipLeft, area.left);
        screen->clipTop = std::max(whole.clipTop, area.top);
        screen->clipRight = std::min(whole.clipRight, area.right);
        screen->clipBottom = std::min(whole.clipBottom, area.bottom);
        object->Blt(screen, x, y, 0, 0, w, h, object->GetAlpha(), object->GetMirror() != 0 ? 1 : 0);
    }
    // Children are visited even if the object itself was left out of every area, since they may
    // lie outside its rectangle.
    int count = object->GetChildCount();
    for (int i = 0; i < count && i < object->GetChildCount(); ++i)
        DrawObjectTreeInAreas(screen, object->GetChild(i), areas, whole);
}

} // namespace

void DrawLayerAreas(ScreenBuffer* screen, const std::vector<GuiArea>& areas) {
    if (!screen || areas.empty())
        return;
    // A copy of the clip as the caller set it, because the walk overwrites the one in screen for
    // each area.
    const ScreenBuffer whole = *screen;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int list = 0; list < LAYER_LIST_COUNT; ++list) {
            const auto& objects = LayerList(layer, list);
            // The size is read anew on each turn because LayerList returns the live list, which a
            // Blt may change.
            for (size_t i = 0; i < objects.size(); ++i) {
                // Looks four entries ahead: in a list of 10, entry 0 prefetches entry 4, and from
                // entry 6 on there is nothing left to ask for.
                if (i + kPrefetchAhead < objects.size() && objects[i + kPrefetchAhead])
                    objects[i + kPrefetchAhead]->PrefetchPlace();
                DrawObjectTreeInAreas(screen, objects[i], areas, whole);
            }
        }
    }
    // Gives the caller back its own clip; otherwise later drawing would stay confined to the last
    // area drawn.
    screen->clipLeft = whole.clipLeft;
    screen->clipTop = whole.clipTop;
    screen->clipRight = whole.clipRight;
    screen->clipBottom = whole.clipBottom;
}
