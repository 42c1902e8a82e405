#pragma once
// The nine draw layers, each four ordered lists of objects drawn with their
// subtrees. Layers 1 and 3 sort by z and by the screen half x lies in; the other
// layers use their first list. Lists hold plain references.
#include <functional>
#include <vector>

#include "SceneChanges.h"

class CGObject;
struct ScreenBuffer;

inline constexpr int LAYER_COUNT = 9;
inline constexpr int LAYER_LIST_COUNT = 4;

struct Layer {
    std::vector<CGObject*> lists[LAYER_LIST_COUNT];
};

// The table client allocates the layers when it is built and frees them at release.
void LayerTableAlloc();
void LayerTableFree();
int LayerTableSize();
// An empty list for a layer or list out of range, or when the table is not allocated.
const std::vector<CGObject*>& LayerList(int layer, int list);

int LayerPush(int layer, CGObject* object);
int LayerTop(int layer, CGObject* object);
int RemoveFromLayer(int layer, CGObject* object);
// Reorders one list in place (stable); nothing for a layer or list out of range.
void LayerSortList(int layer, int list, const std::function<bool(CGObject*, CGObject*)>& before);
// Every occurrence on every layer, whatever the object's z is now.
void LayerForgetObject(CGObject* gone);

// Draws an object and its subtree at its screen position (its own and its
// parents' offsets); hidden objects and their subtrees are skipped.
void DrawObjectTree(ScreenBuffer* screen, CGObject* object);
// Draws every layer's lists in order, bottom layer first. An object's Blt may
// change the lists, so each is walked by index against its live size.
void DrawLayerObjects(ScreenBuffer* screen);
// The same within each area alone (the screen's clip narrowed to it, the areas apart):
// what a whole draw would leave there, the rest of the screen untouched.
void DrawLayerAreas(ScreenBuffer* screen, const std::vector<GuiArea>& areas);
