/*
 * Turns the dialog scripts into picture files: each script is parsed, its item tree walked, and a
 * dialog item that names a picture becomes a request that add merges with earlier ones for the
 * same name. Looks come from a list filled by static registrars before the step runs. Drawing
 * starts only after the scripts are all read, because a later item can still enlarge a picture or
 * add rows. Names are compared in lower case, and contradictions between items, or between items
 * and looks, end the step with an exception.
 */
#include "DialogPictures.h"

#include <algorithm>
#include <stdexcept>

#include "ResourceScripts.h"
#include "plat/Text.h"
#include "rc/RC.h"

namespace dlgart {

namespace {

// Built on first use, because registrars in other files may run before this file's own statics.
std::vector<LookEntry>& looks() {
    static std::vector<LookEntry> all;
    return all;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// Widgets that step through rows of their item's height: every item naming the picture needs that height.
bool fixedRowHeight(Shape shape) {
    return shape != Shape::Graphic && shape != Shape::Field && shape != Shape::List;
}

std::string itemName(const RCItem& item) {
    const char* kind = RC::ClassName(item.nKind);
    return std::string(kind ? kind : "item") + " " + std::to_string(item.nId);
}

// "dlg_x.bmp" without its extension; the widgets find a bare name in Data/Regular.
std::string pictureName(const std::string& file, const std::string& origin) {
    // A bare ".bmp" fails the length test, and a path separator or drive colon is refused too; the
    // returned name keeps the script's own case.
    const std::string low = lowered(file);
    if (low.size() <= 4 || low.compare(low.size() - 4, 4, ".bmp") != 0 ||
        file.find_first_of("/\\:") != std::string::npos)
        throw std::runtime_error(origin + ": \"" + file + "\" is not a picture name of Data/Regular");
    return file.substr(0, file.size() - 4);
}

// Adds a request or folds it into the one of the same name. A graphic of 100 x 50 and one of 60 x
// 80 share a picture of 100 x 80; for buttons the different heights would throw. The first item's
// name, caption and origin stay.
void add(ScriptPicture picture, std::vector<ScriptPicture>& into) {
    if (picture.w <= 0 || picture.h <= 0 || picture.rows <= 0)
        throw std::runtime_error(picture.origin + ": \"" + picture.name + ".bmp\" has no size to draw");
    const std::string key = lowered(picture.name);
    auto same = std::find_if(into.begin(), into.end(),
                             [&](const ScriptPicture& p) { return lowered(p.name) == key; });
    if (same == into.end()) {
        into.push_back(std::move(picture));
        return;
    }
    const std::string both =
        "\"" + picture.name + ".bmp\" named by " + same->origin + " and " + picture.origin;
    if (same->shape != picture.shape)
        throw std::runtime_error(both + ", two kinds of picture");
    if (fixedRowHeight(picture.shape) && same->h != picture.h)
        throw std::runtime_error(both + ", rows " + std::to_string(same->h) + " and " +
                                 std::to_string(picture.h) + " high");
    // A check box finds its rows by dividing the picture by its state count.
    if (picture.shape == Shape::CheckBox && same->rows != picture.rows)
        throw std::runtime_error(both + ", " + std::to_string(same->rows) + " and " +
                                 std::to_string(picture.rows) + " states");
    // Only noted here, since a clash matters just when the chosen look draws the caption, which
    // drawPicture decides. The first differing item is kept for the message.
    if (same->caption != picture.caption && same->captionClash.empty())
        same->captionClash = picture.origin;
    same->w = std::max(same->w, picture.w);
    same->h = std::max(same->h, picture.h);
    same->rows = std::max(same->rows, picture.rows);
}

void collectItem(const RCItem& item, const std::string& file, std::vector<ScriptPicture>& into) {
    if (item.szFile.empty() && item.szFile2.empty())
        return;
    ScriptPicture p;
    p.origin = file + ": " + itemName(item);
    p.caption = plat::cp950ToUtf8(item.szCaption);
    p.w = item.nWidth;
    p.h = item.nHeight;
    switch (item.nKind) {
    case RCK_GRAPHIC:
        p.shape = Shape::Graphic;
        break;
    case RCK_PUSHBUTTON:
        p.shape = Shape::Button;
        // Kept within one to four rows: a count of 0 gives 1, and 7 gives 4.
        p.rows = std::clamp(item.nParam6, 1, 4);
        break;
    case RCK_CHECKBOX:
        if (item.dwButtonStyle & GBS_PUSHLIKE) {
            p.shape = Shape::Toggle;
            p.rows = 4;
        } else {
            p.shape = Shape::CheckBox;
            p.w = item.nHeight;
            p.rows = item.dwButtonStyle & GBS_AUTO3STATE ? 3 : 2;
        }
        break;
    case RCK_EDITBOX:
        p.shape = Shape::Field;
        break;
    case RCK_LISTBOX:
        p.shape = Shape::List;
        break;
    case RCK_ANIMATION:
        p.shape = Shape::Frames;
        p.rows = item.nParam5;
        break;
    // One item gives two requests, so this case adds both itself and returns. With a height of 25
    // the up half gets 12 and the down half 13, leaving no line uncovered. Both file names are
    // needed, as pictureName throws on an empty one.
    case RCK_SPIN: {
        // The down arrow starts at half the item's height.
        ScriptPicture down = p;
        p.shape = Shape::SpinUp;
        p.h = item.nHeight / 2;
        p.rows = 4;
        p.name = pictureName(item.szFile, p.origin);
        down.shape = Shape::SpinDown;
        down.h = item.nHeight - item.nHeight / 2;
        down.rows = 4;
        down.name = pictureName(item.szFile2, down.origin);
        add(std::move(p), into);
        add(std::move(down), into);
        return;
    }
    default:
        throw std::runtime_error(p.origin + " names a picture of a kind no look draws");
    }
    p.name = pictureName(item.szFile, p.origin);
    add(std::move(p), into);
}

void collectTree(const ChildList& items, bool inDialog, const std::string& file,
                 std::vector<ScriptPicture>& into) {
    for (int i = 0; i < items.GetCount(); ++i) {
        const RCItem* item = items.GetAt(i);
        if (!item)
            continue;
        // The dialog item itself is skipped, and so is all that lies outside a dialog; the walk
        // still descends there to find dialogs.
        if (inDialog && item->nKind != RCK_DIALOG)
            collectItem(*item, file, into);
        collectTree(item->vChildren, inDialog || item->nKind == RCK_DIALOG, file, into);
    }
}

} // namespace

// Copies the entries but not the picture names they point to, which must last as long as the
// program, as string literals do.
LookRegistrar::LookRegistrar(const LookEntry* entries, size_t count) {
    looks().insert(looks().end(), entries, entries + count);
}

void collectPictures(const RC& script, const std::string& file, std::vector<ScriptPicture>& into) {
    collectTree(script.GetItems(), false, file, into);
}

std::vector<ScriptPicture> scriptPictures(const std::filesystem::path& root) {
    std::vector<ScriptPicture> pictures;
    for (const auto& file : datagen::scriptFiles(root)) {
        const std::string name = std::filesystem::relative(file, root).generic_string();
        const std::string bytes = datagen::scriptBytes(file);
        std::string logged;
        // The last logged line is kept to explain a rejection for which the parser gives no reason
        // of its own.
        RC script([&](const char* line) { logged = line ? line : ""; });
        if (!script.OpenBytes(bytes, name.c_str()))
            throw std::runtime_error(name + ":" + std::to_string(script.GetFailLine()) + ": " +
                                     (script.GetFailReason().empty() ? logged : script.GetFailReason()));
        collectPictures(script, name, pictures);
    }
    return pictures;
}

Canvas drawPicture(const ScriptPicture& picture) {
    const std::string key = lowered(picture.name);
    const LookEntry* named = nullptr;
    const LookEntry* fallback = nullptr;
    // A look registered for the picture's name beats the default of its shape. The loop runs on
    // after a match so that a second look for the same name is caught.
    for (const LookEntry& entry : looks()) {
        if (entry.picture && lowered(entry.picture) == key) {
            if (named)
                throw std::runtime_error("two looks for \"" + picture.name + ".bmp\"");
            named = &entry;
        } else if (!entry.picture && entry.shape == picture.shape) {
            fallback = &entry;
        }
    }
    if (named && named->shape != picture.shape)
        throw std::runtime_error(picture.origin + ": \"" + picture.name +
                                 ".bmp\" has a look for another kind of item");
    const LookEntry* look = named ? named : fallback;
    if (!look)
        throw std::runtime_error(picture.origin + ": no look draws \"" + picture.name + ".bmp\"");
    if (look->drawsCaption && !picture.captionClash.empty())
        throw std::runtime_error("\"" + picture.name + ".bmp\" shows its caption, and " + picture.origin +
                                 " and " + picture.captionClash +
                                 " have different ones: give each its own picture");
    // Rows are stacked downward: with a height of 24, row 2 starts at y 48. The canvas begins as
    // all key with zero alpha, so what a look leaves untouched stays clear.
    Canvas c(picture.w, picture.h * picture.rows);
    for (int row = 0; row < picture.rows; ++row)
        look->look(c, Cell{row * picture.h, picture.w, picture.h, row, picture.caption, picture.rows});
    return c;
}

std::vector<std::string> unusedLooks(const std::vector<ScriptPicture>& pictures) {
    std::vector<std::string> unused;
    // Shape defaults have no picture name and are never reported.
    for (const LookEntry& entry : looks())
        if (entry.picture && std::none_of(pictures.begin(), pictures.end(), [&](const ScriptPicture& p) {
                return lowered(p.name) == lowered(entry.picture);
            }))
            unused.emplace_back(entry.picture);
    return unused;
}

namespace {

void dialogPictures(const datagen::Context& ctx) {
    const std::vector<ScriptPicture> pictures = scriptPictures(ctx.source / "scripts");
    // Checked before the first write, so a leftover look stops the step with no picture written.
    if (const auto unused = unusedLooks(pictures); !unused.empty())
        throw std::runtime_error("a look for \"" + unused.front() + ".bmp\", which no dialog script names");
    for (const ScriptPicture& picture : pictures)
        drawPicture(picture).write(ctx, picture.name);
}
DATAGEN_STEP(dialogpictures, dialogPictures);

} // namespace

} // namespace dlgart
