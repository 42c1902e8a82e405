#pragma once
// Resource scripts as the client sees them: an opaque script handle and item
// handles, each accessor answering one field. The service object forwards its
// interface operations here. Every operation answers 0 (or null) for a null script
// or node; handles and the texts they answer stay valid until the script is closed.
#include <memory>
#include <vector>

#include "ScriptItemType.h"
#include "rc/RC.h"

// One item of an open script; the item belongs to the script's RC.
struct RCItemNode {
    RCItem* item = nullptr;
    std::vector<RCItemNode*> children; // owned, in vChildren order
};

struct ResourceScript {
    RC rc;
    std::vector<RCItemNode*> roots; // owned, one per top-level item
};

// Null for a null path, a missing file or a script the parser rejects.
ResourceScript* OpenResourceScript(const char* path);
void CloseResourceScript(ResourceScript* script);
void BuildItemTree(RCItemNode* node);
void FreeItem(RCItemNode* node);

int GetScriptItemCount(ResourceScript* script);
RCItemNode* GetScriptItem(ResourceScript* script, int index);
ScriptItemType ScriptItemTypeOfKind(int kind);
ScriptItemType GetItemType(RCItemNode* node);
int GetItemStyle(RCItemNode* node);
int GetItemEditStyle(RCItemNode* node);
int GetItemButtonStyle(RCItemNode* node);
int GetItemListStyle(RCItemNode* node);
const char* GetItemCaption(RCItemNode* node);
int GetItemId(RCItemNode* node);
int GetItemX(RCItemNode* node);
int GetItemY(RCItemNode* node);
int GetItemWidth(RCItemNode* node);
int GetItemHeight(RCItemNode* node);
int GetItemParam5(RCItemNode* node);
int GetItemParam6(RCItemNode* node);
const char* GetItemFile(RCItemNode* node);
const char* GetItemFile2(RCItemNode* node);
const char* GetItemFile3(RCItemNode* node);
const char* GetItemFile4(RCItemNode* node);
int GetBorder1X(RCItemNode* node);
int GetBorder1Y(RCItemNode* node);
const char* GetBorder1File(RCItemNode* node);
int GetBorder2X(RCItemNode* node);
int GetBorder2Y(RCItemNode* node);
const char* GetBorder2File(RCItemNode* node);
int GetChildCount(RCItemNode* node);
RCItemNode* GetChild(RCItemNode* node, int index);
int GetStaticId();
