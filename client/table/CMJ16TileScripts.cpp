// The tile layout scripts: one script per place gives the place's sprite and, per
// tile face, the picture and alpha files it shows; another seat's standing hand is
// one script of 17 places; the discard area is 84 slot scripts. Item i of a place
// script records kind i (a discard slot: kind i + 1), skipped items included.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CGAnimation.h"
#include "CGImage.h"
#include "CMJ16.h"
#include "CTileButton.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "DrawLayers.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "SysError.h"

namespace {

// Paths of a layout script N in parent\N\: the folder, the script, the shared alpha.
struct ScriptPaths {
    std::string folder;
    std::string script;
    // For the name discard01 this is discard01a.bmp in the script's own folder, used for all the
    // pictures of a place script.
    std::string alpha;
    std::string strip; // N.bmp, the picture of a whole row
};

// False when a path would not fit the service's buffers.
bool BuildScriptPaths(IServiceClient* service, const char* parent, const char* name, ScriptPaths* out) {
    const size_t maxPath = static_cast<size_t>(service->MaxPath());
    // The longest path is the parent, the name twice, two separators, the letter a and .bmp, which
    // is 7 characters beyond the names; the eighth is the ending zero. A parent of 20 and a name
    // of 9 count as 46. The second test leaves room for the name with its a and the ending zero.
    if (std::strlen(parent) + 2 * std::strlen(name) + 8 >= maxPath ||
        std::strlen(name) + 2 >= static_cast<size_t>(service->MaxFName())) {
        ClientLogPrintf("Layout script %s\\%s: path too long!", parent, name);
        return false;
    }
    out->folder = MakeDataPath(service, parent, name, nullptr);
    out->script = MakeDataPath(service, out->folder.c_str(), name, "txt");
    out->alpha = MakeDataPath(service, out->folder.c_str(), (std::string(name) + "a").c_str(), "bmp");
    out->strip = MakeDataPath(service, out->folder.c_str(), name, "bmp");
    return true;
}

// A sprite made for a place is deleted again unless it is handed on.
class PendingSprite {
public:
    // Covers the early returns and throws between making a sprite and storing it.
    ~PendingSprite() {
        if (m_pSprite)
            DeleteGraphicObject(m_pSprite);
    }
    CGObject* get() const { return m_pSprite; }
    // A sprite already held is not deleted here, so Set is meant to be called once per holder.
    void Set(CGObject* sprite) { m_pSprite = sprite; }
    // Empties the holder as it hands the sprite over, so the destructor has nothing left to
    // delete.
    CGObject* Release() { return std::exchange(m_pSprite, nullptr); }

private:
    CGObject* m_pSprite = nullptr;
};

// The reader's own reference to a picture, dropped on every way out.
class HeldPicture {
public:
    // Takes over a reference the caller already has and adds none of its own.
    explicit HeldPicture(Handle__ h) : m_h(h) {}
    ~HeldPicture() { CMJ16::ReleaseRegisteredPicture(m_h); }
    // A copy would release the same reference a second time, so copying is ruled out.
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;

private:
    Handle__ m_h;
};

// Throws when no object can be made, so the callers use the result without a test. They put it in
// their holder or slot straight away.
CGObject* MakeSprite(int kind) {
    auto* sprite = static_cast<CGObject*>(CreateObject(kind));
    if (!sprite)
        throw SysError("Memory allocate fail!");
    return sprite;
}

// Gives the sprite its text, ID, place and size from one script item. The depth comes from the
// caller. In a place script only the item that makes the sprite passes through here; the others
// add just their pictures.
void Describe(IServiceClient* service, CGObject* sprite, RCItemNode* item, int z) {
    sprite->SetText(service->GetItemCaption(item));
    sprite->SetID(service->GetItemId(item));
    sprite->SetPosition(service->GetItemX(item), service->GetItemY(item), z);
    sprite->SetWidth(service->GetItemWidth(item));
    sprite->SetHeight(service->GetItemHeight(item));
}

// An item's file stays inside its folder: no root, drive or "..".
bool SafeItemFile(const char* file, const std::string& script) {
    if (IsSafeDataName(file))
        return true;
    // A missing name is printed as NULL, since a null pointer must not reach the %s.
    ClientLogPrintf("Layout script %s: item file %s refused!", script.c_str(), file ? file : "NULL");
    return false;
}

struct PlaceRule {
    const char* where;
    // The fewest items the script may have, as passed to its Check. It can be lower than kinds, in
    // which case the last kinds are optional.
    int minimum;
    int kinds;       // item i records kind i: a used item at kinds or later has no kind
    bool pushButton; // the own standing hand: PUSHBUTTON items are used too
    int layer;
    int z = 0; // the fourth tile of a quadruplet lies one level up, drawn over its meld
};

// A used item beyond the kinds of its place is bad data, not a bad caller: the
// item is dropped with a line naming the script, and the place keeps the others.
bool KindInPlace(const char* where, const std::string& script, int index, int kinds) {
    if (index < kinds)
        return true;
    ClientLogPrintf("%s: %s item %d lies beyond its %d entries, item dropped!", where, script.c_str(), index,
                    kinds);
    return false;
}

// One place script: the first used item makes the sprite, every used item records
// its pair under its index. 0 when the script is missing or too short.
int ReadPlace(CMJ16* client, const PlaceRule& rule, const char* name, CGObject*& slot,
              const std::function<void(int, const GraphicReload&)>& record) {
    // Slot refers to the seat's own sprite pointer and is written only at the end, after the
    // sprite has joined its layer. Record stores a pair for one kind and is called while the items
    // are being read.
    IServiceClient* service = client->m_pIService;
    ScriptPaths paths;
    if (!service || !BuildScriptPaths(service, service->DataFolder(), name, &paths))
        return 0;
    LayoutScript script(service, paths.script);
    if (!script.Check(rule.where, rule.minimum))
        return 0;
    PendingSprite sprite;
    const int count = script.Count();
    for (int i = 0; i < count; ++i) {
        RCItemNode* item = script.Item(i);
        const ScriptItemType type = service->GetItemType(item);
        if (type != SIT_GRAPHIC && !(rule.pushButton && type == SIT_PUSHBUTTON))
            continue;
        if (!KindInPlace(rule.where, paths.script, i, rule.kinds))
            continue;
        const char* file = service->GetItemFile(item);
        if (!SafeItemFile(file, paths.script))
            continue;
        const std::string picture = MakeDataPath(service, paths.folder.c_str(), file, nullptr);
        // A place that already has its sprite keeps it, so reading its script again only records
        // the pairs anew.
        if (!sprite.get() && !slot) {
            CGObject* made = MakeSprite(type == SIT_PUSHBUTTON ? OBJ_TILEBUTTON : OBJ_IMAGE);
            sprite.Set(made);
            // The sprite starts without a picture. The refresh methods give it one, with its
            // reference, when the place is first shown.
            made->SetGraphic(NULL_HANDLE);
            made->SetParent(client);
            Describe(service, made, item, rule.z);
            made->SetGraphicFile(picture.c_str());
            made->SetAlphaFile(paths.alpha.c_str());
            made->Show(0);
            if (type == SIT_PUSHBUTTON) {
                // The cast holds because a PUSHBUTTON item was given an OBJ_TILEBUTTON object
                // above. Its procedure turns a press into a click command for the parent, which is
                // the client.
                auto* button = static_cast<CTileButton*>(made);
                button->SetFrameCount(service->GetItemParam6(item));
                button->SetFocusable(1);
                button->SetProc(&CMJ16::PushClickProc);
            }
        }
        // Recorded under the item's position in the script, not under a count of used items. If
        // item 1 is refused, items 0 and 2 still become kinds 0 and 2.
        record(i, GraphicReload{picture.c_str(), paths.alpha.c_str()});
    }
    if (sprite.get()) {
        // The slot is filled only after the push succeeds. On failure the holder deletes the
        // sprite and the slot stays empty, though the pairs recorded so far remain.
        if (!LayerPush(rule.layer, sprite.get())) {
            ClientLogPrintf("%s: %s LayerPush(%d) fail!", rule.where, paths.script.c_str(), rule.layer);
            return 0;
        }
        slot = sprite.Release();
    }
    // A script without a usable item also gives 1. The slot then stays null, which
    // IsPrivateHandGraphicLoaded and its open-hand counterpart report for their places.
    return 1;
}

} // namespace

int CMJ16::ReadPrivateHandScript(int seat, const char* name, int nPosition) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (nPosition < 0 || nPosition > 16)
                return 0;
            PLAYER* player = QueryPlayer(seat);
            // At least 42 items are required and 43 kinds have room, so a script of 42 fills kinds
            // 0 to 41 and a further item supplies kind 42. Used items from index 43 on are
            // dropped.
            return ReadPlace(this, {"CMJ16::ReadPrivateHandScript", 42, 43, true, LAYER_OWN_HAND}, name,
                             player->pPrivateHandsGraphic[nPosition],
                             [&](int kind, const GraphicReload& pair) {
                                 player->SetPrivateHandsGraphicReload(nPosition, kind, pair);
                             });
        },
        "CMJ16::ReadPrivateHandScript(%d, %s, %d)", seat, name, nPosition);
}

int CMJ16::ReadExposedPrivateHandScript(int seat, const char* name, int nPosition) {
    return CatchLog(
        ClientLogSink,
        [&] {
            PLAYER* player = QueryPlayer(seat);
            // Gives the slot reference something to bind to when the position is out of range. If
            // recording then throws, the sprite is deleted by its holder and no seat pointer has
            // been touched.
            CGObject* unused = nullptr;
            // The place is checked by the first record, before any sprite is stored.
            CGObject*& slot =
                nPosition >= 0 && nPosition < 17 ? player->pExposedPrivateHandsGraphic[nPosition] : unused;
            return ReadPlace(this, {"CMJ16::ReadExposedPrivateHandScript", 42, 43, false, LAYER_TABLE_TILES},
                             name, slot, [&](int kind, const GraphicReload& pair) {
                                 player->SetExposedPrivateHandsGraphicReload(nPosition, kind, pair);
                             });
        },
        "CMJ16::ReadExposedPrivateHandScript(%d, %s, %d)", seat, name, nPosition);
}

int CMJ16::ReadExposedSuitScript(int seat, const char* name, int nSuit, int nPosition) {
    return CatchLog(
        ClientLogSink,
        [&] {
            // A meld script covers the first three tiles, 0 to 2. The fourth is read by
            // ReadExposed4thOfQuadrupletScript.
            if (nPosition < 0 || nPosition > 2)
                return 0;
            PLAYER* player = QueryPlayer(seat);
            if (nSuit < 0 || nSuit >= player->vRevealedSuit.Size_()) {
                ClientLogPrintf("CMJ16::ReadExposedSuitScript: nSuit=%d over limit!", nSuit);
                return 0;
            }
            // The recorder below captures this reference. That is sound because ReadPlace calls it
            // only before returning.
            REVEALED_SUIT& suit = player->vRevealedSuit[nSuit];
            return ReadPlace(this, {"CMJ16::ReadExposedSuitScript", 35, 35, false, LAYER_TABLE_TILES}, name,
                             suit.pExposedSuitGraphic[nPosition], [&](int kind, const GraphicReload& pair) {
                                 suit.SetExposedSuitGraphicReload(nPosition, kind, pair);
                             });
        },
        "CMJ16::ReadExposedSuitScript(%d, %s, %d, %d)", seat, name, nSuit, nPosition);
}

int CMJ16::ReadExposed4thOfQuadrupletScript(int seat, const char* name, int nSuit) {
    return CatchLog(
        ClientLogSink,
        [&] {
            PLAYER* player = QueryPlayer(seat);
            if (nSuit < 0 || nSuit >= player->vRevealedSuit.Size_()) {
                ClientLogPrintf("CMJ16::ReadExposed4thOfQuadrupletScript: nSuit=%d over limit!", nSuit);
                return 0;
            }
            REVEALED_SUIT& suit = player->vRevealedSuit[nSuit];
            // The last value is the depth, which lifts the sprite one level above the meld. With
            // 34 items required and room for 35 kinds, kind 34 may be absent.
            return ReadPlace(
                this, {"CMJ16::ReadExposed4thOfQuadrupletScript", 34, 35, false, LAYER_TABLE_TILES, 1}, name,
                suit.pExposed4thOfQuadrupletGraphic, [&](int kind, const GraphicReload& pair) {
                    suit.SetExposed4thOfQuadrupletGraphicReload(kind, pair);
                });
        },
        "CMJ16::ReadExposed4thOfQuadrupletScript(%d, %s, %d)", seat, name, nSuit);
}

int CMJ16::ReadFlowersSuitScript(int seat, const char* name, int nPosition) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (nPosition < 0 || nPosition > 7)
                return 0;
            PLAYER* player = QueryPlayer(seat);
            // The script must supply all 8 flower kinds for each of the 8 places, since any of the
            // kinds may be asked for at any place.
            return ReadPlace(this, {"CMJ16::ReadFlowersSuitScript", 8, 8, false, LAYER_TABLE_TILES}, name,
                             player->pFlowersSuitGraphic[nPosition],
                             [&](int kind, const GraphicReload& pair) {
                                 player->SetFlowersSuitGraphicReload(nPosition, kind, pair);
                             });
        },
        "CMJ16::ReadFlowersSuitScript(%d, %s, %d)", seat, name, nPosition);
}

// Reads a whole row from one script: here item i is place i, not kind i, and each place records a
// single picture as kind 0. A failure part way gives 0 but leaves the places already loaded as
// they are.
int CMJ16::LoadPrivateHandsTiles(int seat, const char* name) {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = m_pIService;
            ScriptPaths paths;
            if (!service || !BuildScriptPaths(service, service->DataFolder(), name, &paths))
                return 0;
            // The strip is required even when every place has a picture of its own.
            Handle__ strip = LoadRegisteredPicture(paths.strip.c_str(), paths.alpha.c_str(), 0);
            if (!IsValidHandle(strip))
                return 0;
            // Takes charge of the reader's own reference, so each return below drops it. The
            // sprites that show the strip add references of their own.
            HeldPicture held(strip);
            LayoutScript script(service, paths.script);
            int result = script.Check("CMJ16::LoadPrivateHandsTiles", 17) ? 1 : 0;
            PLAYER* player = QueryPlayer(seat);
            // A script that fails its check skips the loop and goes on to the common return with
            // 0.
            for (int i = 0; result && i < script.Count(); ++i) {
                RCItemNode* item = script.Item(i);
                const ScriptItemType type = service->GetItemType(item);
                if (type != SIT_ANIMATION && type != SIT_GRAPHIC)
                    continue;
                if (!KindInPlace("CMJ16::LoadPrivateHandsTiles", paths.script, i, PLAYER_HAND_COUNT))
                    continue;
                PendingSprite sprite;
                std::string graphicFile = paths.strip, alphaFile = paths.alpha;
                if (type == SIT_ANIMATION) {
                    auto* animation = static_cast<CGAnimation*>(MakeSprite(OBJ_ANIMATION));
                    sprite.Set(animation);
                    // Each place holds its own reference to the shared strip, so
                    // hiding one place never frees the picture under the others.
                    AddReference(strip);
                    // If all 17 places are animations, 17 references are added, and they remain
                    // after the reader's own has gone.
                    animation->SetGraphic(strip);
                    animation->SetFrameCount(service->GetItemParam5(item));
                    animation->SetInterval(1000);
                    // The strip has one frame per place, so place 5 shows frame 5. The row is one
                    // picture cut up by frame number.
                    animation->SetFrame(i);
                } else {
                    const char* file = service->GetItemFile(item);
                    if (!SafeItemFile(file, paths.script))
                        continue;
                    // One character more than the longest name and filled with zeros, so the base
                    // name always ends properly.
                    std::vector<char> base(static_cast<size_t>(service->MaxFName()) + 1, '\0');
                    service->SplitPath(file, nullptr, nullptr, base.data(), nullptr);
                    graphicFile = MakeDataPath(service, paths.folder.c_str(), file, nullptr);
                    // The alpha file is named after the picture, not after the script: t3.bmp goes
                    // with t3a.bmp in the same folder.
                    alphaFile = MakeDataPath(service, paths.folder.c_str(),
                                             (std::string(base.data()) + "a").c_str(), "bmp");
                    CGObject* image = MakeSprite(OBJ_IMAGE);
                    sprite.Set(image);
                    // The reference that comes with this picture passes to the sprite below, so no
                    // AddReference is needed as it is for the shared strip.
                    Handle__ picture = LoadRegisteredPicture(graphicFile.c_str(), alphaFile.c_str(), 0);
                    if (!IsValidHandle(picture)) {
                        // Leaving the loop here also deletes the unfinished sprite through its
                        // holder.
                        result = 0;
                        break;
                    }
                    image->SetGraphic(picture);
                }
                CGObject* made = sprite.get();
                made->SetParent(this);
                Describe(service, made, item, 0);
                made->SetGraphicFile(graphicFile.c_str());
                made->SetAlphaFile(alphaFile.c_str());
                made->Show(0);
                // Hiding the place drops its picture, and this pair is what lets a later show with
                // kind 0 fetch it again.
                player->SetPrivateHandsGraphicReload(i, 0,
                                                     GraphicReload{graphicFile.c_str(), alphaFile.c_str()});
                // The new sprite joins its layer before the old one is deleted. If the push fails,
                // the place still has its former sprite.
                if (!LayerPush(LAYER_TABLE_TILES, made)) {
                    result = 0;
                    break;
                }
                if (CGObject* old = player->pPrivateHandsGraphic[i])
                    DeleteGraphicObject(old);
                player->SetPrivateHandsGraphic(i, sprite.Release());
            }
            return result;
        },
        "CMJ16::LoadPrivateHandsTiles(%d, %s)", seat, name);
}

// Reads the slot scripts in order and stops with 0 at the first one that fails, leaving earlier
// slots ready. Slots that already have a sprite keep it and only have their pairs recorded again.
int CMJ16::ReadDiscardTilesScript() {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = m_pIService;
            if (!service)
                return 0;
            const std::string parent = MakeDataPath(service, service->DataFolder(), "discard", nullptr);
            for (int s = 0; s < DISCARD_PLACE_COUNT; ++s) {
                char name[16];
                // Slots count from 0 and folders from 1, so slot 0 reads discard01 and slot 83
                // reads discard84.
                std::snprintf(name, sizeof name, "discard%02d", s + 1);
                ScriptPaths paths;
                if (!BuildScriptPaths(service, parent.c_str(), name, &paths))
                    return 0;
                LayoutScript script(service, paths.script);
                if (!script.Check("CMJ16::ReadDiscardTilesScript", 34))
                    return 0;
                CGObject* sprite = nullptr;
                for (int i = 0; i < script.Count(); ++i) {
                    RCItemNode* item = script.Item(i);
                    if (service->GetItemType(item) != SIT_GRAPHIC)
                        continue;
                    // Item i is kind i + 1 of 1..34.
                    if (!KindInPlace("CMJ16::ReadDiscardTilesScript", paths.script, i, 34))
                        continue;
                    const char* file = service->GetItemFile(item);
                    if (!SafeItemFile(file, paths.script))
                        continue;
                    const std::string picture = MakeDataPath(service, paths.folder.c_str(), file, nullptr);
                    if (!sprite && !m_pDiscardTileGraphic[s]) {
                        sprite = MakeSprite(OBJ_IMAGE);
                        sprite->SetGraphic(NULL_HANDLE);
                        sprite->SetParent(this);
                        Describe(service, sprite, item, 0);
                        sprite->SetGraphicFile(picture.c_str());
                        sprite->SetAlphaFile(paths.alpha.c_str());
                        sprite->Show(0);
                        SetDiscardTileGraphic(s, sprite);
                    }
                    // Item 0 becomes kind 1 and item 33 becomes kind 34, which is the range
                    // RefreshDiscardedTileGraphic accepts.
                    SetDiscardTileGraphicReload(s, i + 1,
                                                GraphicReload{picture.c_str(), paths.alpha.c_str()});
                }
                // An empty slot is an error here, unlike in ReadPlace. A sprite from an earlier
                // reading counts as well.
                if (!sprite && !m_pDiscardTileGraphic[s]) {
                    ClientLogPrintf("CMJ16::ReadDiscardTilesScript: %s has no GRAPHIC item!",
                                    paths.script.c_str());
                    return 0;
                }
                // Only a sprite made in this call is pushed. One kept from before is already in
                // its layer and must not get a second entry.
                if (sprite && !LayerPush(LAYER_TABLE_TILES, sprite)) {
                    ClientLogPrintf("CMJ16::ReadDiscardTilesScript: %s LayerPush(1) fail!",
                                    paths.script.c_str());
                    return 0;
                }
            }
            return 1;
        },
        "CMJ16::ReadDiscardTilesScript");
}

// Window procedure of the own hand's tile buttons, set by ReadPlace. It deals with push and
// release itself and leaves other messages to the object's default procedure.
GUIRESULT CMJ16::PushClickProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (!object)
        return GUI_NOT_HANDLED;
    const bool usable = object->IsVisible() == 1 && object->IsEnabled() == 1;
    const int x = guiPointX(lParam), y = guiPointY(lParam);
    if (message == GUIM_INPUTPUSH) {
        if (usable) {
            // The button handles the push before the parent is told, so the click command arrives
            // with that step done. The click is sent on the push, not on the release.
            object->OnInputPush(x, y, 0);
            // The point is relative to the tile, whose rectangle starts at 0, 0. On a tile 40 wide
            // and 60 high, (10, 10) is a click and (-5, 10) is not.
            if (CGObject::PtInRect(0, 0, object->GetWidth(), object->GetHeight(), x, y) == 1 &&
                object->GetParent())
                guiSendMessage(object->GetParent(), GUIM_COMMAND,
                               guiMakeCommand(object->GetID(), GUIN_CLICKED), guiPtrL(object));
        }
        // A push on a hidden or disabled tile also ends here as handled and does not reach the
        // default procedure.
        return 0;
    }
    if (message == GUIM_INPUTRELEASE) {
        // The release only updates the button; no command goes to the parent, so one press gives
        // one click.
        if (usable)
            object->OnInputRelease(x, y, 0);
        return 0;
    }
    return object->GetDefProc()(object, message, wParam, lParam);
}
