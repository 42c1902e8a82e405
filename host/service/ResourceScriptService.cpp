/*
 * Opens a parsed resource script and mirrors its items in a tree of nodes that the client holds as
 * handles. OpenResourceScript parses the file and lets BuildItemTree add the children below each
 * top-level item; the accessors then read single fields straight from the item behind a node.
 * Nodes own their child nodes but only borrow the items, which live in the script's RC.
 * CloseResourceScript must come last, as it ends the nodes, the items and the texts handed out.
 */
#include "ResourceScriptService.h"

#include <memory>

#include "CatchLog.h"
#include "ErrorLog.h"

namespace {

// Turns a typed pointer into the void pointer that %p calls for.
const void* Ptr(const void* p) {
    return p;
}

// Texts of a null node are null; an empty text is "", never null.
const char* Text(const std::string& text) {
    // The pointer leads into the item's own string; nothing is copied, so the caller must not free
    // it.
    return text.c_str();
}

// The quiet twin of FreeItem, for unwinding: it must not log or throw.
void FreeTree(RCItemNode* node) noexcept {
    if (!node)
        return;
    // Children go first, while the node that lists them still exists.
    for (RCItemNode* child : node->children)
        FreeTree(child);
    delete node;
}

} // namespace

ResourceScript* OpenResourceScript(const char* path) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> ResourceScript* {
            // Holds the script until the end, so a refusal or an exception deletes it. Its roots
            // are plain pointers and need the catch block below.
            auto script = std::make_unique<ResourceScript>();
            if (!script->rc.Open(path)) {
                // What the parser knows of the refusal, so a broken script names itself.
                if (path)
                    WriteErrorLog("OpenResourceScript: %s refused at line %d: %s", path,
                                  script->rc.GetFailLine(), script->rc.GetFailReason().c_str());
                return nullptr;
            }
            // Room is made before any node exists, so adding a finished root does not have to
            // allocate.
            script->roots.reserve(static_cast<size_t>(script->rc.GetItemCount()));
            // Declared outside the try block so the handler can reach the tree in progress.
            RCItemNode* node = nullptr;
            try {
                for (int i = 0; i < script->rc.GetItemCount(); ++i) {
                    node = new RCItemNode;
                    node->item = script->rc.GetItem(i);
                    BuildItemTree(node);
                    script->roots.push_back(node);
                    // The root list holds the tree now; without this reset the handler would free
                    // it twice.
                    node = nullptr;
                }
            } catch (...) {
                // A half-built tree is freed before the failure goes on.
                FreeTree(node);
                for (RCItemNode* root : script->roots)
                    FreeTree(root);
                // Passes the same exception on to CatchLog; the script itself is deleted on the
                // way out.
                throw;
            }
            // From here the caller owns the script and gives it back through CloseResourceScript.
            return script.release();
        },
        "CServiceClientW32::OpenResourceScript(%s)", path);
}

// Adds one node per child item, in order, and goes down into each before the next. The node must
// be fresh: a second call would append the same children again.
void BuildItemTree(RCItemNode* node) {
    CatchLog(
        ErrorLogSink,
        [&] {
            // A node without an item simply stays without children.
            if (!node || !node->item)
                return;
            const ChildList& items = node->item->vChildren;
            node->children.reserve(static_cast<size_t>(items.GetCount()));
            for (int i = 0; i < items.GetCount(); ++i) {
                auto child = std::make_unique<RCItemNode>();
                child->item = items.GetAt(i);
                node->children.push_back(child.get());
                // Let go only after the parent has stored the pointer, so a failing push_back
                // cannot leak the child.
                child.release();
                // The child is linked before its own children are built. If that fails, the
                // partial branch hangs on the root and FreeTree finds it.
                BuildItemTree(node->children.back());
            }
        },
        "CServiceClientW32::BuildItemTree(%p)", Ptr(node));
}

// Frees the node and all below it, but not the items. The node is not taken out of its parent's
// list, so a child must not be freed on its own while the parent is still in use.
void FreeItem(RCItemNode* node) {
    CatchLog(
        ErrorLogSink,
        [&] {
            if (!node)
                return;
            for (RCItemNode* child : node->children)
                FreeItem(child);
            node->children.clear();
            delete node;
        },
        "CServiceClientW32::FreeItem(%p)", Ptr(node));
}

void CloseResourceScript(ResourceScript* script) {
    CatchLog(
        ErrorLogSink,
        [&] {
            if (!script)
                return;
            // The root list holds plain pointers, so deleting the script would not free the nodes.
            for (RCItemNode* node : script->roots)
                FreeItem(node);
            script->roots.clear();
            delete script;
        },
        "CServiceClientW32::CloseResourceScript(%p)", Ptr(script));
}

// Counts the parser's top-level items; an open script has one root for each, so this is also the
// range of GetScriptItem.
int GetScriptItemCount(ResourceScript* script) {
    return script ? script->rc.GetItemCount() : 0;
}

// An index outside the root list answers null, as does a null script.
RCItemNode* GetScriptItem(ResourceScript* script, int index) {
    if (!script || index < 0 || static_cast<size_t>(index) >= script->roots.size())
        return nullptr;
    return script->roots[static_cast<size_t>(index)];
}

// Maps the parser's kinds to the client's types name by name, so neither side depends on the
// other's numeric values. A kind not listed gives SIT_NONE.
ScriptItemType ScriptItemTypeOfKind(int kind) {
    switch (kind) {
    case RCK_DIALOG:
        return SIT_DIALOG;
    case RCK_MENU:
        return SIT_MENU;
    case RCK_ACCELERATORS:
        return SIT_ACCELERATORS;
    case RCK_ICON:
        return SIT_ICON;
    case RCK_GRAPHIC:
        return SIT_GRAPHIC;
    case RCK_PUSHBUTTON:
        return SIT_PUSHBUTTON;
    case RCK_STATIC:
        return SIT_STATIC;
    case RCK_ANIMATION:
        return SIT_ANIMATION;
    case RCK_TEXT:
        return SIT_TEXT;
    case RCK_CHECKBOX:
        return SIT_CHECKBOX;
    case RCK_LISTBOX:
        return SIT_LISTBOX;
    case RCK_COMBOBOX:
        return SIT_COMBOBOX;
    case RCK_SPIN:
        return SIT_SPIN;
    case RCK_EDITBOX:
        return SIT_EDITBOX;
    case RCK_STRINGTABLE:
        return SIT_STRINGTABLE;
    case RCK_VIEWER:
        return SIT_VIEWER;
    default: // SCRIPTTABLE and SCROLLBAR have no type of their own
        return SIT_NONE;
    }
}

// SIT_NONE can mean a missing node as well as a kind without a type.
ScriptItemType GetItemType(RCItemNode* node) {
    return node && node->item ? ScriptItemTypeOfKind(node->item->nKind) : SIT_NONE;
}

// Only the low eight bits are answered: 0x1234 gives 0x34. The edit, button and list styles below
// are cut in the same way, each with its own mask.
int GetItemStyle(RCItemNode* node) {
    return node && node->item ? node->item->dwStyle & 0xFF : 0;
}

// The low five bits, 0 to 31.
int GetItemEditStyle(RCItemNode* node) {
    return node && node->item ? node->item->dwEditStyle & 0x1F : 0;
}

// The low two bits, 0 to 3: a stored 6 answers 2.
int GetItemButtonStyle(RCItemNode* node) {
    return node && node->item ? node->item->dwButtonStyle & 3 : 0;
}

// The low four bits, 0 to 15: 0x25 answers 5.
int GetItemListStyle(RCItemNode* node) {
    return node && node->item ? node->item->dwListStyle & 0xF : 0;
}

const char* GetItemCaption(RCItemNode* node) {
    return node && node->item ? Text(node->item->szCaption) : nullptr;
}

// A missing node also answers 0, so 0 alone does not prove that an item has that id.
int GetItemId(RCItemNode* node) {
    return node && node->item ? node->item->nId : 0;
}

int GetItemX(RCItemNode* node) {
    return node && node->item ? node->item->nX : 0;
}

int GetItemY(RCItemNode* node) {
    return node && node->item ? node->item->nY : 0;
}

int GetItemWidth(RCItemNode* node) {
    return node && node->item ? node->item->nWidth : 0;
}

int GetItemHeight(RCItemNode* node) {
    return node && node->item ? node->item->nHeight : 0;
}

int GetItemParam5(RCItemNode* node) {
    return node && node->item ? node->item->nParam5 : 0;
}

int GetItemParam6(RCItemNode* node) {
    return node && node->item ? node->item->nParam6 : 0;
}

const char* GetItemFile(RCItemNode* node) {
    return node && node->item ? Text(node->item->szFile) : nullptr;
}

const char* GetItemFile2(RCItemNode* node) {
    return node && node->item ? Text(node->item->szFile2) : nullptr;
}

const char* GetItemFile3(RCItemNode* node) {
    return node && node->item ? Text(node->item->szFile3) : nullptr;
}

const char* GetItemFile4(RCItemNode* node) {
    return node && node->item ? Text(node->item->szFile4) : nullptr;
}

// The borders are part of the item itself, so the test of node and item covers them too.
int GetBorder1X(RCItemNode* node) {
    return node && node->item ? node->item->border1.nX : 0;
}

int GetBorder1Y(RCItemNode* node) {
    return node && node->item ? node->item->border1.nY : 0;
}

const char* GetBorder1File(RCItemNode* node) {
    return node && node->item ? Text(node->item->border1.szFile) : nullptr;
}

int GetBorder2X(RCItemNode* node) {
    return node && node->item ? node->item->border2.nX : 0;
}

int GetBorder2Y(RCItemNode* node) {
    return node && node->item ? node->item->border2.nY : 0;
}

const char* GetBorder2File(RCItemNode* node) {
    return node && node->item ? Text(node->item->border2.szFile) : nullptr;
}

// Direct children only; deeper levels are counted by asking each child.
int GetChildCount(RCItemNode* node) {
    return node ? static_cast<int>(node->children.size()) : 0;
}

// The child still belongs to its parent and goes with it when the script is closed.
RCItemNode* GetChild(RCItemNode* node, int index) {
    if (!node || index < 0 || static_cast<size_t>(index) >= node->children.size())
        return nullptr;
    return node->children[static_cast<size_t>(index)];
}

// The same constant for every script, so no handle is needed.
int GetStaticId() {
    return ID_STATIC;
}
