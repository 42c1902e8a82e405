#include "TableDataCheck.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "DialogIds.h"
#include "GameSettingInfoIds.h"
#include "MoneyResultIds.h"
#include "OptionIds.h"
#include "PersonalInfoIds.h"
#include "PersonalRecordIds.h"
#include "UserListIds.h"
#include "QuitIds.h"
#include "TextIds.h"
#include "graphics/BmpReader.h"
#include "graphics/GraphicOps.h"
#include "graphics/PictureBuilders.h"
#include "plat/Font.h"
#include "plat/Text.h"
#include "rc/RC.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 800, kScreenH = 600;

struct Item {
    int nKind, nId, nX, nY, nW, nH, nParam5, nParam6, dwStyle;
    std::string szFile;
};

// A place on the table: where an item of a script lies and the layout group it
// belongs to (a seat's hand with its melds, a seat's flowers, the wall, the
// discard area); places of different groups must not overlap.
struct Spot {
    std::string szFile;
    int nIndex;
    std::string szGroup;
    Item item;
};

bool Overlap(const Item& a, const Item& b) {
    return a.nX < b.nX + b.nW && b.nX < a.nX + a.nW && a.nY < b.nY + b.nH && b.nY < a.nY + a.nH;
}

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

std::string two(int n) {
    char s[8];
    std::snprintf(s, sizeof s, "%02d", n);
    return s;
}

std::string typeName(int kind) {
    const char* name = RC::ClassName(kind);
    return name ? name : "?";
}

// What a place script must hold: count items (exactly), each of type kind (the
// first may be firstKind), item i naming the picture of kind firstPicture + i.
struct PlaceRule {
    int count;
    int firstPicture;
    int firstType = RCK_GRAPHIC;
    int firstId = ID_STATIC; // checked when not ID_STATIC
    int firstParam6 = -1;    // checked when not -1
};

class Checker {
public:
    explicit Checker(const fs::path& root) : m_root(root) {}

    std::vector<TableDataProblem> Run();

private:
    // A picture shared by many places is named once.
    void Problem(const std::string& file, const std::string& text) {
        for (const TableDataProblem& p : m_problems)
            if (p.szFile == file && p.szText == text)
                return;
        m_problems.push_back({file, text});
    }

    // The file must exist with exactly this letter case: the table's names are
    // fixed and a case-sensitive file system finds no other spelling.
    bool Exists(const std::string& rel) {
        std::error_code ec;
        if (fs::is_regular_file(m_root / rel, ec))
            return true;
        Problem(rel, "missing");
        return false;
    }

    // The script `rel` read into `rc`; false, with the parser's reason, when it does not open.
    bool Open(const std::string& rel, RC& rc);
    std::optional<std::vector<Item>> Script(const std::string& rel);
    std::optional<Size> Picture(const std::string& rel);
    // The script file the profile table names for a dialog id; empty when none.
    std::string DialogScript(int id);
    // The picture with its alpha twin as the picture service builds the table's
    // sprites from them; each pair is checked once.
    void Pair(const std::string& picture, const std::string& alpha);
    // A picture a scene script names with the twin beside it that the table loads it with.
    void ScenePicture(const std::string& picture, const std::optional<Size>& size);
    bool InsideScreen(const std::string& rel, int index, const Item& item);
    void Mark(const std::string& rel, int index, const Item& item) {
        if (!m_group.empty())
            m_spots.push_back({rel, index, m_group, item});
    }

    // Item 0 of the place when its script was read.
    std::optional<Item> Place(const std::string& folder, const std::string& name, const PlaceRule& rule,
                              const std::string& pictureFolder = "", const std::string& alpha = "");
    // The four tiles of a quadruplet: the fourth lies on the middle one, and no tile
    // covers the face of another in the order the table draws them.
    void Quadruplet(int seat, int meld, const std::vector<std::pair<std::string, Item>>& tiles);
    void Strip(const std::string& folder, const std::string& name, int places);
    void Seat(int seat);
    void LoadingBar();
    void Prompt();
    // A scene script of the data folder: count items (at least, or exactly), each of
    // type, with frames frames at least (ANIMATION) and its picture in the folder.
    std::optional<std::vector<Item>> Scene(const char* script, int count, bool exactly, int type, int frames);
    void SceneScripts();
    void CurtainTraces();
    // The seat panels the profile table names: the items the panel code needs, their
    // pictures, and the panels on the table.
    void SeatPanels();
    void SeatPanel(int dialogId, int seat, int tempers);
    // The table-information panel: what it always shows on the table, and its whole
    // place kept off the own hand.
    void InfoPanel();
    void QuitPanel();
    void PlayerDialogs();
    void Certificate();
    std::optional<std::pair<std::string, Item>> m_infoPanel;
    // The user list's rows, whose nicknames take the clicks no control takes, and the
    // personal record's viewer, which holds the avatar frame its layers are placed in.
    void RecordDialogs();
    // A dialog script: the dialog and its items; none when it is not one dialog.
    std::optional<std::pair<Item, std::vector<Item>>> Dialog(const std::string& rel, int id);
    void Backgrounds();
    void Packages();
    // Every text the client reads is in the string table, and the client's font
    // draws each of its characters.
    void Texts();
    // The panels' and the money result's texts at the widest the game writes them,
    // each on one line inside its control in the font the dialog draws it with.
    void TextPlaces();
    std::map<int, std::string> m_texts; // the string table, once Texts read it
    // No place under the option bar, none of one group over one of another.
    void Layout();

    fs::path m_root;
    std::vector<TableDataProblem> m_problems;
    std::string m_group; // the layout group of the places read now; none when empty
    std::vector<Spot> m_spots;
    std::vector<std::string> m_pairs;
};

bool Checker::Open(const std::string& rel, RC& rc) {
    std::ifstream in(m_root / rel, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int opened = 0;
    try {
        opened = rc.OpenBytes(bytes, rel.c_str());
    } catch (...) {
    }
    if (!opened)
        Problem(rel, "rejected by the script parser: " + plat::cp950ToUtf8(rc.GetFailReason()));
    return opened != 0;
}

std::optional<std::vector<Item>> Checker::Script(const std::string& rel) {
    RC rc([](const char*) {});
    if (!Exists(rel) || !Open(rel, rc))
        return std::nullopt;
    std::vector<Item> items;
    for (int i = 0; i < rc.GetItemCount(); ++i) {
        const RCItem* it = rc.GetItem(i);
        items.push_back({it->nKind, it->nId, it->nX, it->nY, it->nWidth, it->nHeight, it->nParam5,
                         it->nParam6, it->dwStyle, it->szFile});
    }
    return items;
}

std::optional<std::pair<Item, std::vector<Item>>> Checker::Dialog(const std::string& rel, int id) {
    RC rc([](const char*) {});
    if (!Exists(rel) || !Open(rel, rc))
        return std::nullopt;
    const RCItem* dialog = rc.GetItemCount() == 1 ? rc.GetItem(0) : nullptr;
    if (!dialog || dialog->nKind != RCK_DIALOG || dialog->nId != id) {
        Problem(rel, "must hold DIALOG " + std::to_string(id) + " alone");
        return std::nullopt;
    }
    auto item = [](const RCItem* it) {
        return Item{it->nKind,   it->nId,     it->nX,      it->nY,      it->nWidth,
                    it->nHeight, it->nParam5, it->nParam6, it->dwStyle, it->szFile};
    };
    std::vector<Item> children;
    for (int i = 0; i < dialog->vChildren.GetCount(); ++i)
        if (const RCItem* child = dialog->vChildren.GetAt(i))
            children.push_back(item(child));
    return std::make_pair(item(dialog), children);
}

std::string Checker::DialogScript(int id) {
    const std::string rel = "Data/Regular/rc_profile_unicode.txt";
    std::error_code ec;
    if (!fs::is_regular_file(m_root / rel, ec))
        return "";
    std::ifstream in(m_root / rel, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RC rc([](const char*) {});
    try {
        if (!rc.OpenBytes(bytes, rel.c_str()) || rc.GetItemCount() == 0)
            return "";
    } catch (...) {
        return "";
    }
    const RCItem* table = rc.GetItem(0);
    for (int i = 0; i < table->vChildren.GetCount(); ++i)
        if (const RCItem* entry = table->vChildren.GetAt(i); entry && entry->nId == id)
            return entry->szCaption;
    return "";
}

std::optional<Size> Checker::Picture(const std::string& rel) {
    if (!Exists(rel))
        return std::nullopt;
    CBmpReader bmp;
    int w = 0, h = 0, bits = 0;
    if (!bmp.Load((m_root / rel).string().c_str(), &w, &h, &bits, nullptr, nullptr, 0)) {
        Problem(rel, "not a picture the BMP reader accepts");
        return std::nullopt;
    }
    if (bits != 8) {
        Problem(rel, std::to_string(bits) + " bits per pixel; the table loads 8-bit palette pictures only");
        return std::nullopt;
    }
    return Size{w, h};
}

void Checker::Pair(const std::string& picture, const std::string& alpha) {
    const std::string key = picture + "|" + alpha;
    if (std::find(m_pairs.begin(), m_pairs.end(), key) != m_pairs.end())
        return;
    m_pairs.push_back(key);
    size_t bytes = 0;
    GraphicRecord* built = Bmp8AlphaToVov8((m_root / picture).string().c_str(),
                                           (m_root / alpha).string().c_str(), 0, &bytes, nullptr, nullptr);
    if (!built) {
        Problem(picture, "the picture service cannot build it with its alpha picture " + alpha);
        return;
    }
    FreeGraphic(built);
}

void Checker::ScenePicture(const std::string& picture, const std::optional<Size>& size) {
    // Only these are drawn keyed, without a twin; the table loads every other one
    // with the twin it finds, and one without a twin would show its whole rectangle.
    static const char* const keyed[] = {"Data/Regular/throw_dice.bmp", "Data/Regular/loadingbar.bmp"};
    if (std::find(std::begin(keyed), std::end(keyed), picture) != std::end(keyed))
        return;
    if (std::find(m_pairs.begin(), m_pairs.end(), picture + "|") != m_pairs.end())
        return;
    m_pairs.push_back(picture + "|");
    const std::string alpha = picture.substr(0, picture.size() - 4) + "a.bmp";
    const auto alphaSize = Picture(alpha);
    if (size && alphaSize && !(*size == *alphaSize))
        Problem(alpha, "size differs from " + picture);
    else if (size && alphaSize)
        Pair(picture, alpha);
}

bool Checker::InsideScreen(const std::string& rel, int index, const Item& item) {
    if (item.nW > 0 && item.nH > 0 && item.nX >= 0 && item.nY >= 0 && item.nX + item.nW <= kScreenW &&
        item.nY + item.nH <= kScreenH)
        return true;
    Problem(rel, "item " + std::to_string(index) + " lies outside the 800 x 600 screen");
    return false;
}

std::optional<Item> Checker::Place(const std::string& folder, const std::string& name, const PlaceRule& rule,
                                   const std::string& pictureFolder, const std::string& alpha) {
    const std::string dir = folder + name + "/";
    const std::string rel = dir + name + ".txt";
    const auto items = Script(rel);
    const std::string alphaRel = alpha.empty() ? dir + name + "a.bmp" : alpha;
    const auto alphaSize = Picture(alphaRel);
    if (!items)
        return std::nullopt;
    if (static_cast<int>(items->size()) != rule.count) {
        Problem(rel, std::to_string(items->size()) + " items, " + std::to_string(rule.count) + " expected");
        return std::nullopt;
    }
    const std::string pictures = pictureFolder.empty() ? dir : pictureFolder;
    for (int i = 0; i < rule.count; ++i) {
        const Item& it = (*items)[i];
        const int type = i == 0 ? rule.firstType : RCK_GRAPHIC;
        if (it.nKind != type) {
            Problem(rel, "item " + std::to_string(i) + " is " + typeName(it.nKind) + ", " + typeName(type) +
                             " expected");
            continue;
        }
        if (i == 0 && rule.firstId != ID_STATIC && it.nId != rule.firstId)
            Problem(rel, "item 0 has id " + std::to_string(it.nId) + ", " + std::to_string(rule.firstId) +
                             " expected");
        if (i == 0 && rule.firstParam6 >= 0 && it.nParam6 != rule.firstParam6)
            Problem(rel, "item 0 has " + std::to_string(it.nParam6) + " state frames, " +
                             std::to_string(rule.firstParam6) + " expected");
        const Item& first = (*items)[0];
        if (it.nX != first.nX || it.nY != first.nY || it.nW != first.nW || it.nH != first.nH)
            Problem(rel, "item " + std::to_string(i) + " has another rectangle than item 0");
        InsideScreen(rel, i, it);
        if (i == 0)
            Mark(rel, i, it);
        // Item i is kind firstPicture + i: its file names that kind's picture.
        const std::string expected = "tile" + two(rule.firstPicture + i) + ".bmp";
        if (it.szFile != expected) {
            Problem(rel, "item " + std::to_string(i) + " names " + it.szFile + ", " + expected + " expected");
            continue;
        }
        const auto size = Picture(pictures + it.szFile);
        if (size && alphaSize && !(*size == *alphaSize))
            Problem(pictures + it.szFile, "size differs from its alpha picture " + alphaRel);
        else if (size && alphaSize)
            Pair(pictures + it.szFile, alphaRel);
        if (size && (size->w != it.nW || size->h != it.nH))
            Problem(pictures + it.szFile, "size differs from the place in " + rel);
    }
    return (*items)[0];
}

void Checker::Strip(const std::string& folder, const std::string& name, int places) {
    const std::string dir = folder + name + "/";
    const std::string rel = dir + name + ".txt";
    const auto items = Script(rel);
    const auto strip = Picture(dir + name + ".bmp");
    const auto alpha = Picture(dir + name + "a.bmp");
    if (strip && alpha && !(*strip == *alpha))
        Problem(dir + name + "a.bmp", "size differs from " + dir + name + ".bmp");
    else if (strip && alpha)
        Pair(dir + name + ".bmp", dir + name + "a.bmp");
    if (!items)
        return;
    if (static_cast<int>(items->size()) < places) {
        Problem(rel,
                std::to_string(items->size()) + " items, at least " + std::to_string(places) + " expected");
        return;
    }
    for (int i = 0; i < static_cast<int>(items->size()); ++i) {
        const Item& it = (*items)[i];
        const bool sprite = it.nKind == RCK_ANIMATION || it.nKind == RCK_GRAPHIC;
        if (i >= places) {
            if (sprite)
                Problem(rel, "item " + std::to_string(i) + " is " + typeName(it.nKind) + " beyond the " +
                                 std::to_string(places) + " places");
            continue;
        }
        if (it.nKind != RCK_ANIMATION) {
            Problem(rel, "item " + std::to_string(i) + " is " + typeName(it.nKind) + ", ANIMATION expected");
            continue;
        }
        InsideScreen(rel, i, it);
        Mark(rel, i, it);
        if (it.nParam5 < places)
            Problem(rel, "item " + std::to_string(i) + " has " + std::to_string(it.nParam5) +
                             " frames, it shows frame " + std::to_string(i));
        if (it.szFile != name + ".bmp")
            Problem(rel, "item " + std::to_string(i) + " names " + it.szFile + ", " + name + ".bmp expected");
        if (strip && (strip->w < it.nW || strip->h < it.nH * it.nParam5))
            Problem(dir + name + ".bmp",
                    "smaller than the frames of item " + std::to_string(i) + " of " + rel);
    }
}

void Checker::Seat(int seat) {
    static const char* const privateHand[4] = {"myown_PrivateHand", "immediateSuccessorPrivateHand",
                                               "oppositionPrivateHand", "predecessorPrivateHand"};
    static const char* const laidOpen[4] = {"myown_", "immediatesuccessor_", "opposition_", "predecessor_"};
    static const char* const melds[4] = {"myown_", "immediateSuccessor_", "opposition_", "predecessor_"};
    const std::string df = "Data/Regular/";
    // The standing hand, the laid-open hand and the melds share the seat's edge.
    m_group = "seat " + std::to_string(seat) + "'s hand";
    if (seat == 0) {
        const std::string pictures = df + "myown_PrivateHand/";
        for (int p = 0; p < 17; ++p)
            Place(df, privateHand[0] + two(p + 1), {43, 0, RCK_PUSHBUTTON, 2510 + p, 1}, pictures,
                  pictures + "myown_PrivateHanda.bmp");
    } else {
        Strip(df, privateHand[seat], 17);
    }
    for (int p = 1; p <= 17; ++p)
        Place(df, laidOpen[seat] + std::string("ExposedPrivateHand") + two(p), {43, 0});
    for (int m = 1; m <= 5; ++m) {
        std::vector<std::pair<std::string, Item>> tiles;
        auto place = [&](const std::string& name) {
            if (auto item = Place(df, name, {35, 0}))
                tiles.push_back({df + name + "/" + name + ".txt", *item});
        };
        for (int t = 1; t <= 3; ++t)
            place(melds[seat] + std::string("ExposedSuit") + two(m) + two(t));
        place(laidOpen[seat] + std::string("Exposed4thOfQuadruplet") + two(m));
        if (tiles.size() == 4)
            Quadruplet(seat, m, tiles);
    }
    m_group = "seat " + std::to_string(seat) + "'s flowers";
    for (int k = 0; k < 8; ++k) {
        const int id = seat == 3 && k == 6 ? 3930 : 2900 + 8 * seat + k;
        Place(df, laidOpen[seat] + std::string("FlowersSuit") + two(k + 1), {8, 35, RCK_GRAPHIC, id});
    }
    m_group = "the wall";
    for (int z = 0; z < 2; ++z) {
        std::string stem = privateHand[seat];
        stem = stem.substr(0, stem.find("PrivateHand"));
        if (stem == "myown_")
            stem = "myown";
        Strip(df, stem + "Stockpile_z" + std::to_string(z), 18);
    }
    m_group.clear();
}

// The table's draw order on layer 1: level, then the left or right half of the
// screen, then the farther from a viewpoint below the screen's middle first.
struct DrawOrder {
    int z, list;
    int64_t farness;
    bool operator<(const DrawOrder& o) const {
        if (z != o.z || list != o.list)
            return z != o.z ? z < o.z : list < o.list;
        return farness > o.farness;
    }
};

DrawOrder DrawOrderOf(const Item& item, int z) {
    const int64_t dx = item.nX - kScreenW / 2, dy = item.nY - (kScreenH + 200);
    const int list = z == 0 ? (item.nX < kScreenW / 2 ? 0 : 1) : (item.nX <= kScreenW / 2 ? 2 : 3);
    return {z, list, dx * dx + dy * dy};
}

// The face of a lying tile: inside its outline, above the edge band at its front
// (an eighth of the shorter side, at least 3 pixels); the band may lie under the
// next tile of a row.
Item FaceOf(const Item& tile) {
    const int band = std::max(3, std::min(tile.nW, tile.nH) / 8);
    Item face = tile;
    face.nX += 2;
    face.nY += 2;
    face.nW -= 4;
    face.nH -= band + 4;
    return face;
}

void Checker::Quadruplet(int seat, int meld, const std::vector<std::pair<std::string, Item>>& tiles) {
    // The fourth tile is made one level up (z 1), the meld's three on the table.
    const std::string where = "seat " + std::to_string(seat) + "'s quadruplet " + std::to_string(meld);
    const Item& middle = tiles[1].second;
    const Item& fourth = tiles[3].second;
    if (!Overlap(fourth, middle))
        Problem(tiles[3].first, "item 0 does not lie on the middle tile of " + where);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            if (a == b || (a == 3 && b == 1))
                continue; // the fourth covers the middle tile: it shows the same kind
            const DrawOrder above = DrawOrderOf(tiles[a].second, a == 3 ? 1 : 0);
            const DrawOrder below = DrawOrderOf(tiles[b].second, b == 3 ? 1 : 0);
            if (below < above && Overlap(tiles[a].second, FaceOf(tiles[b].second)))
                Problem(tiles[a].first, "item 0 hides the face of " + tiles[b].first + " in " + where);
        }
}

void Checker::LoadingBar() {
    const std::string rel = "Data/Regular/loadingbar.txt";
    const auto items = Script(rel);
    if (!items)
        return;
    if (items->size() != 1 || (*items)[0].nKind != RCK_ANIMATION) {
        Problem(rel, "one ANIMATION item expected");
        return;
    }
    const Item& bar = (*items)[0];
    InsideScreen(rel, 0, bar);
    // The loading schedule moves the bar on eight times.
    if (bar.nParam5 < 9)
        Problem(rel, "fewer than 9 frames");
    const auto size = Picture("Data/Regular/" + bar.szFile);
    if (size && (size->w < bar.nW || size->h < bar.nH * bar.nParam5))
        Problem("Data/Regular/" + bar.szFile, "smaller than the bar's frames");
}

void Checker::Prompt() {
    struct {
        const char* script;
        int type;
    } const parts[] = {{"prompt_discard_unicode.txt", RCK_ANIMATION},
                       {"prompt_discard_frame.txt", RCK_GRAPHIC}};
    for (const auto& part : parts) {
        const std::string rel = std::string("Data/Regular/") + part.script;
        const auto items = Script(rel);
        if (!items)
            continue;
        if (items->size() != 4) {
            Problem(rel, std::to_string(items->size()) + " items, 4 expected");
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const Item& it = (*items)[i];
            if (it.nKind != part.type) {
                Problem(rel, "item " + std::to_string(i) + " is " + typeName(it.nKind) + ", " +
                                 typeName(part.type) + " expected");
                continue;
            }
            InsideScreen(rel, i, it);
            Mark(rel, i, it);
            // Frame n shows the face of GraphicIndex n, 1..34.
            if (part.type == RCK_ANIMATION && it.nParam5 < 35)
                Problem(rel, "item " + std::to_string(i) + " has fewer than 35 frames");
            const std::string picture = "Data/Regular/" + it.szFile;
            const auto size = Picture(picture);
            const std::string base = picture.substr(0, picture.size() - 4);
            const auto alpha = Picture(base + "a.bmp");
            if (size && alpha && !(*size == *alpha))
                Problem(base + "a.bmp", "size differs from " + picture);
            else if (size && alpha)
                Pair(picture, base + "a.bmp");
            const int frames = part.type == RCK_ANIMATION ? it.nParam5 : 1;
            if (size && (size->w < it.nW || size->h < it.nH * frames))
                Problem(picture, "smaller than item " + std::to_string(i) + " of " + rel);
        }
    }
}

std::optional<std::vector<Item>> Checker::Scene(const char* script, int count, bool exactly, int type,
                                                int frames) {
    const std::string rel = std::string("Data/Regular/") + script;
    auto items = Script(rel);
    if (!items)
        return std::nullopt;
    const int n = static_cast<int>(items->size());
    if (exactly ? n != count : n < count) {
        Problem(rel, std::to_string(n) + " items, " + (exactly ? "" : "at least ") + std::to_string(count) +
                         " expected");
        return std::nullopt;
    }
    for (int i = 0; i < n; ++i) {
        const Item& it = (*items)[i];
        if (type >= 0 && it.nKind != type) {
            Problem(rel, "item " + std::to_string(i) + " is " + typeName(it.nKind) + ", " + typeName(type) +
                             " expected");
            continue;
        }
        InsideScreen(rel, i, it);
        if (it.nKind == RCK_ANIMATION && it.nParam5 < frames)
            Problem(rel, "item " + std::to_string(i) + " has " + std::to_string(it.nParam5) + " frames, " +
                             std::to_string(frames) + " expected at least");
        if (it.szFile.empty())
            continue;
        const std::string picture = "Data/Regular/" + it.szFile;
        const auto size = Picture(picture);
        ScenePicture(picture, size);
        const int rows = it.nKind == RCK_ANIMATION ? it.nParam5 : it.nKind == RCK_PUSHBUTTON ? it.nParam6 : 1;
        if (size && (size->w < it.nW || size->h < it.nH * std::max(1, rows)))
            Problem(picture, "smaller than item " + std::to_string(i) + " of " + rel);
    }
    return items;
}

// A curtain point is where a picture of the curtain's screen size has its top-left
// corner: it may start above or beside the screen, but never so far that the path
// jumps past it, and each path has a point to rest at.
void Checker::CurtainTraces() {
    for (const char* trace : {"curtain_primary_trace_down.txt", "curtain_primary_trace_up.txt",
                              "curtain_secondary_trace_down.txt", "curtain_secondary_trace_up.txt"}) {
        const std::string rel = std::string("Data/Regular/") + trace;
        const auto points = Script(rel);
        if (!points)
            continue;
        if (points->empty())
            Problem(rel, "no point");
        for (size_t i = 0; i < points->size(); ++i) {
            const Item& point = (*points)[i];
            if (point.nX < -kScreenW || point.nX > kScreenW || point.nY < -kScreenH || point.nY > kScreenH)
                Problem(rel, "point " + std::to_string(i) + " (" + std::to_string(point.nX) + ", " +
                                 std::to_string(point.nY) + ") lies a screen or more away");
        }
    }
}

void Checker::SceneScripts() {
    if (auto throws = Scene("throw_dice_unicode.txt", 4, false, RCK_ANIMATION, 1))
        for (int seat = 0; seat < 4; ++seat)
            if ((*throws)[seat].nId != 2500 + seat)
                Problem("Data/Regular/throw_dice_unicode.txt",
                        "item " + std::to_string(seat) + " has id " + std::to_string((*throws)[seat].nId) +
                            ", " + std::to_string(2500 + seat) + " expected");
    Scene("dice_rotate_unicode.txt", 3, true, RCK_ANIMATION, 1);
    // Resting die n shows face n + 1 in frame n.
    Scene("dice_unicode.txt", 3, true, RCK_ANIMATION, 6);
    Scene("wind_4_sequence_unicode.txt", 4, true, RCK_ANIMATION, 5);
    Scene("turn_arrow.txt", 4, true, RCK_GRAPHIC, 1);
    CurtainTraces();
    Scene("temper_ex_data_unicode.txt", 1, false, RCK_GRAPHIC, 1);
    if (auto draw = Scene("active_draw.txt", 1, false, -1, 1)) {
        if ((*draw)[0].nKind != RCK_PUSHBUTTON || (*draw)[0].nId != 2667)
            Problem("Data/Regular/active_draw.txt", "item 0 must be PUSHBUTTON 2667");
        m_spots.push_back({"Data/Regular/active_draw.txt", 0, "the draw button", (*draw)[0]});
    }
    if (auto icons = Scene("systemsetting_icon_unicode.txt", 2, true, RCK_PUSHBUTTON, 1)) {
        const Item& setting = (*icons)[0];
        const Item& option = (*icons)[1];
        for (int i = 0; i < 2; ++i)
            m_spots.push_back(
                {"Data/Regular/systemsetting_icon_unicode.txt", i, "the setting icons", (*icons)[i]});
        // At a lucky-tile table both icons move below the lucky-tile dialog (its y
        // plus its height), keeping their x: there too they must keep clear.
        if (const std::string lucky = DialogScript(2781); !lucky.empty()) {
            const std::string luckyRel = "Data/Regular/" + lucky;
            if (auto dialog = Script(luckyRel);
                dialog && !dialog->empty() && (*dialog)[0].nKind == RCK_DIALOG) {
                for (int i = 0; i < 2; ++i) {
                    Item moved = (*icons)[i];
                    moved.nY = (*dialog)[0].nY + (*dialog)[0].nH;
                    InsideScreen(luckyRel, 0, moved);
                    m_spots.push_back({"Data/Regular/systemsetting_icon_unicode.txt", i,
                                       "the setting icons at a lucky-tile table", moved});
                }
                m_spots.push_back({luckyRel, 0, "the lucky-tile dialog", (*dialog)[0]});
            } else if (dialog) {
                Problem(luckyRel, "item 0 must be DIALOG 2781");
            }
        }
        if (setting.nId != 2609 || !(setting.dwStyle & GS_VISIBLE))
            Problem("Data/Regular/systemsetting_icon_unicode.txt", "item 0 must be 2609 and visible");
        if (option.nId != 2610 || (option.dwStyle & GS_VISIBLE))
            Problem("Data/Regular/systemsetting_icon_unicode.txt", "item 1 must be 2610 and not visible");
    }
}

// What the panel code reads of each panel item: its kind, the frames it shows
// (0: any count) and whether it shows only for a moment (a bubble, the effect,
// the level-up show), lying over the table then.
struct PanelItemRule {
    int id, kind, frames;
    bool brief;
};
constexpr int kTemperFrames = -1; // one frame per temper id, 0 included
const PanelItemRule kPanelItems[] = {
    {2001, RCK_ANIMATION, 0, false},  {2002, RCK_VIEWER, 0, false},
    {2003, RCK_TEXT, 0, false},       {2004, RCK_ANIMATION, 3, false},
    {2005, RCK_TEXT, 0, false},       {2006, RCK_TEXT, 0, false},
    {2007, RCK_TEXT, 0, false},       {2008, RCK_GRAPHIC, 0, false},
    {2009, RCK_ANIMATION, 4, false},  {2010, RCK_GRAPHIC, 0, false},
    {2011, RCK_GRAPHIC, 0, false},    {2012, RCK_TEXT, 0, false},
    {2013, RCK_PUSHBUTTON, 0, false}, {2014, RCK_STATIC, 0, false},
    {2015, RCK_STATIC, 0, false},     {2016, RCK_STATIC, 0, false},
    {2017, RCK_STATIC, 0, false},     {2018, RCK_PUSHBUTTON, 0, false},
    {2020, RCK_GRAPHIC, 0, false},    {2021, RCK_ANIMATION, 16, true},
    {2022, RCK_GRAPHIC, 0, true},     {2023, RCK_TEXT, 0, true},
    {2742, RCK_GRAPHIC, 0, true},     {2743, RCK_ANIMATION, kTemperFrames, true},
    {2744, RCK_TEXT, 0, true},        {2780, RCK_GRAPHIC, 0, false},
    {2804, RCK_ANIMATION, 0, true},   {2805, RCK_ANIMATION, 0, true},
    {2840, RCK_ANIMATION, 0, true},
};

void Checker::SeatPanels() {
    // The temper icon shows the frame of the temper id.
    int tempers = 0;
    if (auto table = Script("Data/Regular/temper_ex_data_unicode.txt"))
        for (const Item& temper : *table)
            tempers = std::max(tempers, temper.nId + 1);
    const std::pair<int, int> panels[] = {{2000, 3}, {2100, 2}, {2200, 1}, {2300, 0}};
    for (auto [id, seat] : panels)
        SeatPanel(id, seat, tempers);
}

void Checker::SeatPanel(int dialogId, int seat, int tempers) {
    const std::string script = DialogScript(dialogId);
    if (script.empty())
        return; // not shipped yet
    const std::string rel = "Data/Regular/" + script;
    const auto dialog = Dialog(rel, dialogId);
    if (!dialog)
        return;
    const auto& [panel, items] = *dialog;
    for (const PanelItemRule& rule : kPanelItems) {
        const std::string name = "item " + std::to_string(rule.id);
        auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.nId == rule.id; });
        if (it == items.end()) {
            Problem(rel, name + " is missing");
            continue;
        }
        if (it->nKind != rule.kind) {
            Problem(rel, name + " is " + typeName(it->nKind) + ", " + typeName(rule.kind) + " expected");
            continue;
        }
        if (rule.frames > 0 && it->nParam5 != rule.frames)
            Problem(rel, name + " has " + std::to_string(it->nParam5) + " frames, " +
                             std::to_string(rule.frames) + " expected");
        // Opening plays the panel from its first frame to its last; the temper
        // icon shows the frame of the temper's id.
        const int least = rule.id == 2001 ? 2 : rule.frames == kTemperFrames ? tempers : 0;
        if (rule.kind == RCK_ANIMATION && it->nParam5 < least)
            Problem(rel, name + " has " + std::to_string(it->nParam5) + " frames, at least " +
                             std::to_string(least) + " expected");
        Item onTable = *it;
        onTable.nX += panel.nX;
        onTable.nY += panel.nY;
        if (!InsideScreen(rel, rule.id, onTable))
            continue;
        if (!rule.brief)
            m_spots.push_back({rel, rule.id, "seat " + std::to_string(seat) + "'s panel", onTable});
        if (it->szFile.empty())
            continue; // the table gives it its picture
        const int rows = rule.kind == RCK_ANIMATION    ? it->nParam5
                         : rule.kind == RCK_PUSHBUTTON ? it->nParam6
                                                       : 1;
        const std::string picture = "Data/Regular/" + it->szFile;
        const auto size = Picture(picture);
        if (size && (size->w < it->nW || size->h < it->nH * std::max(rows, 1)))
            Problem(picture, "smaller than the " + std::to_string(std::max(rows, 1)) + " rows of " + name +
                                 " of " + rel);
        ScenePicture(picture, size);
    }
}

// The panel's list shows on request and lies over the table's corner while it is
// open, outside the panel's place; the rest stays on the table inside it. A shown
// dialog takes the clicks inside its place, so none of it may lie over the own hand.
void Checker::InfoPanel() {
    const std::string script = DialogScript(IDC_GAME_SETTING_INFO);
    if (script.empty())
        return; // not shipped yet
    const std::string rel = "Data/Regular/" + script;
    const auto dialog = Dialog(rel, IDC_GAME_SETTING_INFO);
    if (!dialog || !InsideScreen(rel, 0, dialog->first))
        return;
    const auto& [panel, items] = *dialog;
    m_infoPanel = std::make_pair(rel, panel);
    for (const Item& item : items) {
        Item onTable = item;
        onTable.nX += panel.nX;
        onTable.nY += panel.nY;
        if (item.nId >= IDC_STATIC_SETTING_BACKGROUND && item.nId <= IDC_TEXT_SETTING_LINE9) {
            InsideScreen(rel, item.nId, onTable);
            continue;
        }
        if (item.nX < 0 || item.nY < 0 || item.nX + item.nW > panel.nW || item.nY + item.nH > panel.nH) {
            Problem(rel, "item " + std::to_string(item.nId) +
                             " lies outside its dialog, where no click reaches it");
            continue;
        }
        m_spots.push_back({rel, item.nId, "the information panel", onTable});
    }
}

// The avatar frame the host places the avatars' layers in.
constexpr int kAvatarFrameW = 69, kAvatarFrameH = 78;

void Checker::RecordDialogs() {
    // The record opens under the list: its place is from the list's.
    int originX = 0, originY = 0;
    if (const std::string script = DialogScript(IDC_USER_LIST); !script.empty()) {
        const std::string rel = "Data/Regular/" + script;
        if (const auto dialog = Dialog(rel, IDC_USER_LIST)) {
            // Named apart: a lambda below uses the items.
            const Item& list = dialog->first;
            const std::vector<Item>& items = dialog->second;
            InsideScreen(rel, 0, list);
            originX = list.nX;
            originY = list.nY;
            auto find = [&](int id, int kind) -> const Item* {
                auto it =
                    std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.nId == id; });
                if (it == items.end() || it->nKind != kind) {
                    Problem(rel, "item " + std::to_string(id) + " must be " + typeName(kind));
                    return nullptr;
                }
                return &*it;
            };
            for (int row = 0; row < USER_LIST_ROWS; ++row) {
                const Item* nickname = find(IDC_USER_LIST_NICKNAME + USER_LIST_ROW_STEP * row, RCK_TEXT);
                find(IDC_USER_LIST_BLOCK + USER_LIST_ROW_STEP * row, RCK_CHECKBOX);
                if (!nickname)
                    continue;
                for (const Item& other : items)
                    if ((other.nKind == RCK_PUSHBUTTON || other.nKind == RCK_CHECKBOX) &&
                        Overlap(other, *nickname))
                        Problem(rel, "item " + std::to_string(other.nId) + " lies over nickname " +
                                         std::to_string(nickname->nId) + ", whose clicks it would take");
            }
        }
    }
    if (const std::string script = DialogScript(IDC_PERSONAL_RECORD); !script.empty()) {
        const std::string rel = "Data/Regular/" + script;
        if (const auto dialog = Dialog(rel, IDC_PERSONAL_RECORD)) {
            const auto& [record, items] = *dialog;
            Item onScreen = record;
            onScreen.nX += originX;
            onScreen.nY += originY;
            InsideScreen(rel, 0, onScreen);
            auto viewer = std::find_if(items.begin(), items.end(),
                                       [](const Item& i) { return i.nId == IDC_PERSONAL_RECORD_VIEWER; });
            if (viewer == items.end() || viewer->nKind != RCK_VIEWER)
                Problem(rel, "item 2002 must be VIEWER");
            else if (viewer->nW < kAvatarFrameW || viewer->nH < kAvatarFrameH)
                Problem(rel, "viewer 2002 is " + std::to_string(viewer->nW) + " x " +
                                 std::to_string(viewer->nH) + ", smaller than the " +
                                 std::to_string(kAvatarFrameW) + " x " + std::to_string(kAvatarFrameH) +
                                 " avatar frame");
        }
    }
}

// The quit panel slides by its quit button's width, in steps of 4 (the slide button)
// and 2 (the table's own slide): a width that no step count reaches is reported,
// though the move job stops at its target either way.
void Checker::QuitPanel() {
    const std::string script = DialogScript(IDC_QUIT);
    if (script.empty())
        return;
    const std::string rel = "Data/Regular/" + script;
    const auto dialog = Dialog(rel, IDC_QUIT);
    if (!dialog)
        return;
    const auto& [panel, items] = *dialog;
    const auto quit = std::find_if(items.begin(), items.end(),
                                   [](const Item& item) { return item.nId == IDC_PUSHBUTTON_QUIT_GAME; });
    if (quit == items.end()) {
        Problem(rel, "item " + std::to_string(IDC_PUSHBUTTON_QUIT_GAME) + " is missing");
        return;
    }
    for (int step : {QUIT_SLIDE_STEP, QUIT_NOTICE_SLIDE_STEP})
        if (quit->nW <= 0 || quit->nW % step != 0) {
            Problem(rel, "item " + std::to_string(IDC_PUSHBUTTON_QUIT_GAME) + " is " +
                             std::to_string(quit->nW) + " wide, a slide that steps of " +
                             std::to_string(step) + " do not reach");
            break;
        }
    Item out = panel;
    out.nX += quit->nW;
    InsideScreen(rel, 0, out);
}

// The player's own dialogs open over the table while its panels stay: a panel or the
// option bar first in the dialogs' order takes the clicks where they overlap, so a
// dialog lies clear of both.
void Checker::PlayerDialogs() {
    const std::string barRel = "Data/Regular/dlg_2400_option_unicode.txt";
    const auto bar = Script(barRel);
    for (int id : {2611, 2691, 2703, 2733, 2790}) {
        const std::string script = DialogScript(id);
        if (script.empty())
            continue; // not shipped yet
        const std::string rel = "Data/Regular/" + script;
        const auto dialog = Dialog(rel, id);
        if (!dialog || !InsideScreen(rel, 0, dialog->first))
            continue;
        const Item& place = dialog->first;
        if (bar && !bar->empty() && (*bar)[0].nKind == RCK_DIALOG && Overlap(place, (*bar)[0])) {
            Problem(rel, "the dialog lies over the option bar, which takes its clicks");
            continue;
        }
        for (const Spot& spot : m_spots)
            if (spot.szGroup.ends_with("'s panel") && Overlap(place, spot.item)) {
                Problem(rel, "the dialog lies over item " + std::to_string(spot.nIndex) + " of " +
                                 spot.szFile + " (" + spot.szGroup + "), which takes its clicks");
                break;
            }
    }
}

// The certificate opens over the table, where the input finds the dialogs made
// before it first: its buttons must lie on the screen, clear of every dialog the
// table keeps shown there (the seat panels, the information panel, the option bar).
void Checker::Certificate() {
    const std::string script = DialogScript(IDC_LICENSE);
    if (script.empty())
        return; // not shipped yet
    const std::string rel = "Data/Regular/" + script;
    const auto dialog = Dialog(rel, IDC_LICENSE);
    if (!dialog)
        return;
    const auto& [sheet, items] = *dialog;
    std::vector<std::pair<int, Item>> kept;
    for (int id :
         {2000, 2100, 2200, 2300, static_cast<int>(IDC_GAME_SETTING_INFO), static_cast<int>(IDC_OPTION)}) {
        const std::string other = DialogScript(id);
        if (other.empty())
            continue;
        if (const auto shown = Dialog("Data/Regular/" + other, id))
            kept.emplace_back(id, shown->first);
    }
    for (const Item& item : items) {
        if (item.nKind != RCK_PUSHBUTTON)
            continue;
        Item onTable = item;
        onTable.nX += sheet.nX;
        onTable.nY += sheet.nY;
        if (!InsideScreen(rel, item.nId, onTable))
            continue;
        for (const auto& [id, place] : kept)
            if (Overlap(onTable, place))
                Problem(rel, "button " + std::to_string(item.nId) + " lies under dialog " +
                                 std::to_string(id) + ", which takes its clicks");
    }
}

void Checker::Backgrounds() {
    for (const char* name : {"opening.bmp", "backfree.bmp", "backp.bmp", "backguild.bmp", "backgamble.bmp",
                             "backgrand.bmp", "backrisestake.bmp", "backtoken.bmp", "celebrity.bmp",
                             "backact.bmp", "learntogether.bmp", "Fantastic4.bmp", "backrace.bmp"}) {
        const std::string rel = std::string("Data/ChineseTrad/") + name;
        const auto size = Picture(rel);
        if (size && !(*size == Size{kScreenW, kScreenH}))
            Problem(rel, "not 800 x 600");
    }
}

void Checker::Packages() {
    for (const char* name : {"discard", "immediatesuccessor", "myown", "opposition", "predecessor"}) {
        Exists(std::string("Data/Regular/") + name + ".vov");
        Exists(std::string("Data/Regular/") + name + "_vov.txt");
    }
}

// The icons leave their place while the lucky-tile dialog shows; a seat panel may
// lie over the wall (the right seat has no room beside it).
bool MayOverlap(const std::string& a, const std::string& b) {
    const std::string icons = "the setting icons";
    auto pair = [&](const std::string& x, const std::string& y) {
        return (a == x && b == y) || (a == y && b == x);
    };
    auto panel = [](const std::string& g) { return g.ends_with("'s panel"); };
    return pair(icons, "the lucky-tile dialog") || pair(icons, icons + " at a lucky-tile table") ||
           (panel(a) && b == "the wall") || (panel(b) && a == "the wall");
}

void Checker::Layout() {
    // The option bar never leaves the table's top-left corner: a tile under it
    // cannot be seen.
    const std::string barRel = "Data/Regular/dlg_2400_option_unicode.txt";
    const auto bar = Script(barRel);
    if (bar && (bar->empty() || (*bar)[0].nKind != RCK_DIALOG || (*bar)[0].nId != IDC_OPTION)) {
        Problem(barRel, "item 0 must be DIALOG 2400");
    } else if (bar) {
        for (const Spot& spot : m_spots)
            if (Overlap(spot.item, (*bar)[0]))
                Problem(spot.szFile, "item " + std::to_string(spot.nIndex) + " lies under the option bar");
    }
    if (m_infoPanel)
        for (const Spot& spot : m_spots)
            if (spot.szGroup == "seat 0's hand" && Overlap(spot.item, m_infoPanel->second)) {
                Problem(m_infoPanel->first, "the dialog lies over item " + std::to_string(spot.nIndex) +
                                                " of " + spot.szFile +
                                                " (seat 0's hand), whose clicks it would take");
                break;
            }
    // One line per pair of groups is enough to find the fault.
    std::vector<std::pair<std::string, std::string>> reported;
    for (size_t i = 0; i < m_spots.size(); ++i)
        for (size_t j = i + 1; j < m_spots.size(); ++j) {
            const Spot& a = m_spots[i];
            const Spot& b = m_spots[j];
            if (a.szGroup == b.szGroup || !Overlap(a.item, b.item) || MayOverlap(a.szGroup, b.szGroup))
                continue;
            const auto pair = std::make_pair(a.szGroup, b.szGroup);
            if (std::find(reported.begin(), reported.end(), pair) != reported.end())
                continue;
            reported.push_back(pair);
            Problem(a.szFile, "item " + std::to_string(a.nIndex) + " (" + a.szGroup + ") overlaps item " +
                                  std::to_string(b.nIndex) + " of " + b.szFile + " (" + b.szGroup + ")");
        }
}

void Checker::Texts() {
    const std::string rel = "Data/ChineseTrad/string_unicode.txt";
    RC rc([](const char*) {});
    if (!Exists(rel) || !Open(rel, rc))
        return;
    if (rc.GetItemCount() < 1) {
        Problem(rel, "holds no block of texts");
        return;
    }
    // The host reads the first block only.
    std::map<int, std::string> texts;
    const ChildList& entries = rc.GetItem(0)->vChildren;
    for (int i = 0; i < entries.GetCount(); ++i)
        texts.emplace(entries.GetAt(i)->nId, entries.GetAt(i)->szCaption);
    m_texts = texts;
    // The face the host gives the client's "System" font, at the panels' size.
    plat::Font* font = plat::createPointFont(120, "MingLIU");
    if (!font) {
        Problem(rel, "no font to draw the texts with");
        return;
    }
    for (const ClientTextRun& run : kClientTextRuns)
        for (int id = run.nFirst; id <= run.nLast; ++id) {
            const std::string what = "text " + std::to_string(id) + " (" + run.szWhat + ")";
            auto it = texts.find(id);
            if (it == texts.end()) {
                Problem(rel, what + " missing");
                continue;
            }
            const std::string& text = it->second;
            int cx = 0, cy = 0;
            if (!plat::textExtent(font, text.data(), static_cast<int>(text.size()), &cx, &cy) || cx <= 0) {
                Problem(rel, what + " draws nothing");
                continue;
            }
            std::string codes;
            for (char32_t c : plat::missingGlyphs(font, text.data(), static_cast<int>(text.size()))) {
                char code[16];
                std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
                codes += code;
            }
            if (!codes.empty())
                Problem(rel, what + " has no glyph for" + codes);
        }
    plat::deleteFont(font);
}

// The widest line a control is given, built from the shipped texts as the client
// builds it: fmt is a string table id with its arguments, or -1 for text alone.
struct TextPlace {
    int nDialog;
    int nControl;
    int nTenths; // point size of the font the dialog gives the control
    int nFormat;
    std::vector<std::string> vArgs; // UTF-8; "#id" stands for a shipped text
    const char* szWhat;
};

std::string FormatText(const std::string& format, const std::vector<std::string>& args) {
    // Only %s and %d occur in these texts; both take the argument's text.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const auto b = static_cast<uint8_t>(format[i]);
        if (plat::isBig5Lead(b) && i + 1 < format.size()) {
            out += format.substr(i, 2);
            ++i;
        } else if (b == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            out += next < args.size() ? args[next++] : "";
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void Checker::TextPlaces() {
    if (m_texts.empty())
        return;
    // The seat panels' lines take a 12-point font, every other text the builder's 10-point one.
    const std::string rank = "%s %s%s";
    std::vector<TextPlace> places;
    for (int panel : {IDC_PERSONAL_INFO_PREDECESSOR, IDC_PERSONAL_INFO_OPPOSITION,
                      IDC_PERSONAL_INFO_IMMEDIATE_SUCCESSOR, IDC_PERSONAL_INFO_MY_OWN}) {
        places.push_back({panel, IDC_TEXT_NICKNAME, 120, -1, {"六個字的暱稱"}, "nickname of twelve bytes"});
        places.push_back(
            {panel, IDC_TEXT_RANK, 120, -2, {"雀士", "#74:12", "(#40)"}, "rank with a streak and a hand"});
        places.push_back(
            {panel, IDC_TEXT_RANK, 120, -2, {"雀士", "#75:12", "(#39)"}, "rank with a streak and a hand"});
        places.push_back({panel, IDC_TEXT_MONEY, 120, 22, {"-123,456", "-12"}, "money and points"});
        places.push_back({panel, IDC_TEXT_BANKER_COUNT, 100, -1, {"12"}, "banker count"});
    }
    for (int w = 0; w < 4; ++w) {
        const int step = MONEY_RESULT_WIND_STEP * w;
        places.push_back({IDC_MONEY_RESULT,
                          IDC_MONEY_RESULT_NICKNAME + step,
                          100,
                          -1,
                          {"六個字的暱稱"},
                          "nickname of twelve bytes"});
        places.push_back(
            {IDC_MONEY_RESULT, IDC_MONEY_RESULT_MONEY + step, 100, -1, {"$:-123456"}, "money change"});
    }
    places.push_back({IDC_MONEY_RESULT, IDC_MONEY_RESULT_WINDS, 100, 46, {"#53", "#53", "#53"}, "winds"});
    places.push_back({IDC_MONEY_RESULT, IDC_MONEY_RESULT_COUNTDOWN, 100, 49, {"10"}, "countdown"});
    auto shipped = [&](const std::string& arg) {
        // "#id" a shipped text, "#id:value" a shipped format of one value, "(#id)" in brackets.
        const size_t hash = arg.find('#');
        if (hash == std::string::npos)
            return plat::utf8ToCp950(arg);
        const size_t end = arg.find_first_not_of("0123456789", hash + 1);
        const int id = std::stoi(arg.substr(hash + 1, end - hash - 1));
        const std::string text = m_texts.count(id) ? m_texts[id] : "";
        if (end != std::string::npos && arg[end] == ':')
            return FormatText(text, {arg.substr(end + 1)});
        return plat::utf8ToCp950(arg.substr(0, hash)) + text +
               (end == std::string::npos ? "" : plat::utf8ToCp950(arg.substr(end)));
    };
    std::map<int, plat::Font*> fonts;
    for (const TextPlace& place : places) {
        const std::string script = DialogScript(place.nDialog);
        if (script.empty())
            continue;
        const std::string rel = "Data/Regular/" + script;
        const auto dialog = Dialog(rel, place.nDialog);
        if (!dialog)
            continue;
        const auto& items = dialog->second;
        auto it =
            std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.nId == place.nControl; });
        if (it == items.end())
            continue; // the item rules name a missing one
        std::vector<std::string> args;
        for (const std::string& arg : place.vArgs)
            args.push_back(shipped(arg));
        const std::string text = place.nFormat == -1   ? args[0]
                                 : place.nFormat == -2 ? FormatText(rank, args)
                                                       : FormatText(m_texts[place.nFormat], args);
        plat::Font*& font = fonts[place.nTenths];
        if (!font)
            font = plat::createPointFont(place.nTenths, "MingLIU");
        int cx = 0, cy = 0;
        if (!font || !plat::textExtent(font, text.data(), static_cast<int>(text.size()), &cx, &cy))
            continue; // Texts() names a font that draws nothing
        if (cx > it->nW || cy > it->nH)
            Problem(rel, "text " + std::to_string(place.nControl) + " (" + place.szWhat + ") needs " +
                             std::to_string(cx) + " x " + std::to_string(cy) + " for its " +
                             std::to_string(it->nW) + " x " + std::to_string(it->nH) + ": " +
                             plat::cp950ToUtf8(text));
    }
    // The history scrolls by whole lines from its bottom: a box of whole lines shows
    // its top line uncut at every step.
    const std::string option = DialogScript(IDC_OPTION);
    if (!option.empty())
        if (const auto bar = Dialog("Data/Regular/" + option, IDC_OPTION)) {
            const auto& items = bar->second;
            auto list = std::find_if(items.begin(), items.end(),
                                     [](const Item& i) { return i.nId == IDC_LISTBOX_MESSAGE_HISTORY; });
            plat::Font*& font = fonts[100];
            if (!font)
                font = plat::createPointFont(100, "MingLIU");
            int cx = 0, cy = 0;
            if (list != items.end() && font && plat::textExtent(font, " ", 1, &cx, &cy) && cy > 0 &&
                list->nH % cy != 0)
                Problem("Data/Regular/" + option, "history " + std::to_string(IDC_LISTBOX_MESSAGE_HISTORY) +
                                                      " is " + std::to_string(list->nH) +
                                                      " high, not whole lines of " + std::to_string(cy));
        }
    for (auto& [tenths, font] : fonts)
        plat::deleteFont(font);
}

std::vector<TableDataProblem> Checker::Run() {
    for (int seat = 0; seat < 4; ++seat)
        Seat(seat);
    // The discard prompt shows over the discard area, in front of its seat.
    m_group = "the discard area";
    for (int s = 1; s <= 84; ++s)
        Place("Data/Regular/discard/", "discard" + two(s), {34, 1});
    Prompt();
    m_group.clear();
    LoadingBar();
    SceneScripts();
    SeatPanels();
    InfoPanel();
    RecordDialogs();
    QuitPanel();
    PlayerDialogs();
    Certificate();
    Backgrounds();
    Packages();
    Texts();
    TextPlaces();
    Layout();
    return m_problems;
}

} // namespace

std::vector<TableDataProblem> CheckTableData(const fs::path& tableFolder) {
    return Checker(tableFolder).Run();
}

std::string FormatTableProblem(const TableDataProblem& problem) {
    return problem.szFile + ": " + problem.szText;
}
