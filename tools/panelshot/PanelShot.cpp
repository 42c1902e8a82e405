// The four seat panels opened over the table scene of tableshot, filled from the
// generated data as the table fills them: the card open, nickname, rank and money
// lines, the seat winds, the chief and banker marks, medals from the broker's
// medal library playing their steps, guild marks and trophies, and one of each
// short-lived item (a chat and a temper bubble, a claim badge, a token, the pause
// mark), presented in a real window until told to stop, so scripts/shots/panel
// can photograph it. The panels' own procedure is not run: this shows their data.
// Usage: panelshot TABLE_FOLDER READY_FILE DONE_FILE
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CMJ16.h"
#include "CMedalAnimation.h"
#include "CServiceClientW32.h"
#include "ClientFonts.h"
#include "DialogBuilder.h"
#include "GuiFocus.h"
#include "GuiService.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "HostGlobals.h"
#include "LibraryBinding.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalInfoIds.h"
#include "ShotWindow.h"
#include "TableShotScene.h"
#include "plat/Library.h"
#include "plat/Text.h"

namespace {

struct Seat {
    int dialog;
    const char* nickname;
    const char* rank;
    const char* money;
    int wind;
    std::vector<int> medals;
    int guild, trophy;
};

// The widest lines the game writes: a six-character nickname, a two-digit streak
// with a shown hand, six-digit money with its sign and points.
const Seat kSeats[] = {
    {IDC_PERSONAL_INFO_MY_OWN,
     "六個字的暱稱",
     "雀士 連勝12場(明牌)",
     "$-123,456 (-12分)",
     1,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     1,
     101},
    {IDC_PERSONAL_INFO_IMMEDIATE_SUCCESSOR,
     "電腦乙",
     "雀俠 連敗12場(聽牌)",
     "$-123,456 (-12分)",
     2,
     {2, 5},
     2,
     205},
    {IDC_PERSONAL_INFO_OPPOSITION, "電腦丙", "雀聖 (聽牌)", "$123,456 (12分)", 3, {3, 6, 9, 11}, 3, 299},
    {IDC_PERSONAL_INFO_PREDECESSOR,
     "六個字的暱稱",
     "雀士 連勝12場(聽牌)",
     "$-123,456 (-12分)",
     0,
     {7},
     4,
     112},
};

GUIRESULT Send(CGObject* object, unsigned message, GUIWPARAM wParam = 0, GUILPARAM lParam = 0) {
    return object ? guiSendMessage(object, message, wParam, lParam) : 0;
}

void Show(CGObject* panel, int id) {
    if (CGObject* item = guiGetDlgItem(panel, id))
        guiShowWindow(item, 1);
}

void SetText(CGObject* panel, int id, const char* utf8) {
    if (CGObject* item = guiGetDlgItem(panel, id)) {
        // The panel's start gives its three lines the 12-point face.
        if (id == IDC_TEXT_NICKNAME || id == IDC_TEXT_RANK || id == IDC_TEXT_MONEY)
            if (tFont font = CreatePointFont_(120, "System"))
                item->SetFont(font);
        Send(item, GUIM_SETTEXT, 0, guiPtrL(plat::cp950(utf8)));
        guiShowWindow(item, 1);
    }
}

void SetPicture(IServiceClient& service, CGObject* panel, int id, tGraphic picture) {
    CGObject* item = guiGetDlgItem(panel, id);
    if (!item || !picture)
        return;
    item->SetGraphic(guiHoldPicture(&service, picture));
    guiShowWindow(item, 1);
}

// A medal animation over a slot, as the table makes them: its frames side by side,
// its steps from the medal's description.
void AddMedal(IServiceClient& service, CGObject* panel, int slot, int medal) {
    CGObject* anchor = guiGetDlgItem(panel, IDC_STATIC_MEDAL1 + slot);
    tGraphic picture = service.CreateMedalGraphic(medal);
    if (!anchor || !picture)
        return;
    int frameW = 0, frameH = 0, count = 0;
    std::vector<int> steps(2 * 256, 0);
    service.GetMedalInfo(medal, &frameW, &frameH, steps.data(), &count);
    const int width = service.GraphicWidth(picture);
    frameW = frameW > 0 ? frameW : width;
    frameH = frameH > 0 ? frameH : service.GraphicHeight(picture);
    auto* animation = static_cast<CMedalAnimation*>(CreateObject(OBJ_MEDALANIMATION));
    if (!animation) {
        service.GraphicFreeCallback()(picture);
        return;
    }
    animation->SetGraphic(guiHoldPicture(&service, picture));
    animation->SetPosition(anchor->GetX(), anchor->GetY(), 0);
    animation->SetWidth(frameW);
    animation->SetHeight(frameH);
    animation->SetFrameCount(std::max(1, width / frameW));
    std::vector<MEDALSTEP> table;
    for (int i = 0; i < std::max(1, count); ++i)
        table.push_back({steps[2 * i], std::max(1, steps[2 * i + 1])});
    animation->SetFrameDelay(table.data(), static_cast<int>(table.size()));
    animation->Play(0, animation->GetFrameCount() - 1, -1);
    animation->SetParent(panel);
    panel->AddChild(animation);
    animation->Show(1);
}

CGObject* FillPanel(IServiceClient& service, CMJ16& client, const Seat& seat, bool chief) {
    CGObject* panel = guiCreateDialog(seat.dialog, &client, nullptr);
    if (!panel)
        return nullptr;
    guiShowWindow(panel, 1);
    Send(guiGetDlgItem(panel, IDC_ANIMATION_PANEL), GUIM_ANIMATION_SETFRAME, 5);
    SetText(panel, IDC_TEXT_NICKNAME, seat.nickname);
    SetText(panel, IDC_TEXT_RANK, seat.rank);
    SetText(panel, IDC_TEXT_MONEY, seat.money);
    Send(guiGetDlgItem(panel, IDC_ANIMATION_WIND), GUIM_ANIMATION_SETFRAME, seat.wind);
    Show(panel, IDC_ANIMATION_WIND);
    if (chief)
        Show(panel, IDC_STATIC_CHIEF);
    if (seat.wind == 0) {
        Show(panel, IDC_STATIC_BANKER);
        SetText(panel, IDC_TEXT_BANKER_COUNT, "2");
    }
    // The avatar's place shows the character picture, as for a player without layers.
    CGObject* viewer = guiGetDlgItem(panel, IDC_VIEWER_AVATAR);
    if (tGraphic face = service.CreateCharacterGraphic(seat.wind + 1, 0); viewer && face) {
        auto* image = static_cast<CGObject*>(CreateObject(OBJ_IMAGE));
        if (image) {
            image->SetGraphic(guiHoldPicture(&service, face));
            image->SetWidth(std::min(viewer->GetWidth(), service.GraphicWidth(face)));
            image->SetHeight(std::min(viewer->GetHeight(), service.GraphicHeight(face)));
            image->SetParent(viewer);
            viewer->AddChild(image);
            image->Show(1);
        } else {
            service.GraphicFreeCallback()(face);
        }
        guiShowWindow(viewer, 1);
    }
    for (int slot = 0; slot < 4 && slot < static_cast<int>(seat.medals.size()); ++slot)
        AddMedal(service, panel, slot, seat.medals[slot]);
    if (seat.medals.size() > 4)
        Show(panel, IDC_PUSHBUTTON_MEDAL_RIGHT);
    SetPicture(service, panel, IDC_STATIC_GUILD, service.CreateGuildMarkGraphic(seat.guild));
    SetPicture(service, panel, IDC_STATIC_GUILD_TROPHY, service.CreateGuildTrophyGraphic(seat.trophy));
    return panel;
}

} // namespace

int main(int argc, char** argv) {
    StderrClientLog log;
    return RunShotWindow(argc, argv, "panelshot", "座位面板測試", [&]() -> ShotFrame {
        IServiceClient& service = ServiceClient();
        std::shared_ptr<CMJ16> client = std::make_shared<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->m_pScreenBuffer = service.CreateScreenBuffer(800, 600, service.MakeColor(0, 255, 0));
        service.SetScreenBuffer(client->m_pScreenBuffer);
        // The medals, guild marks and characters come through the broker, as in the host.
        // The broker beside the table folder, as the host finds it from run/table.
        Host().qorRes.module = plat::loadLibraryFrom(".", "..\\QorRes.dll");
        if (!Host().qorRes.module || !BindQorResExports()) {
            std::fprintf(stderr, "panelshot: the broker QorRes did not load\n");
            return {};
        }
        if (!BuildTableShotScene(*client) || !client->LoadOption())
            return {};
        CGObject* panels[std::size(kSeats)] = {};
        for (size_t s = 0; s < std::size(kSeats); ++s)
            if (!(panels[s] = FillPanel(service, *client, kSeats[s], s == 0))) {
                std::fprintf(stderr, "panelshot: seat panel %d did not build\n", kSeats[s].dialog);
                return {};
            }
        // One of each short-lived item: the right seat chats, the left seat shows a
        // temper, the opposite seat has declared a win and holds the game paused, and
        // the own seat uses a token.
        CGObject* own = panels[0];
        CGObject* right = panels[1];
        CGObject* top = panels[2];
        CGObject* left = panels[3];
        // The panel's own start gives these texts their ink on the bubbles.
        for (CGObject* panel : panels)
            for (int id : {IDC_TEXT_BANKER_COUNT, IDC_TEXT_CHAT, IDC_TEXT_TEMPER})
                if (CGObject* text = guiGetDlgItem(panel, id))
                    text->SetColors(static_cast<uint16_t>(service.MakeColor(50, 0, 50)),
                                    static_cast<uint16_t>(service.MakeColor(0, 255, 0)));
        Show(right, IDC_STATIC_CHAT_BUBBLE);
        SetText(right, IDC_TEXT_CHAT, "大家好，這把我要胡了！");
        Show(left, IDC_STATIC_TEMPER_BUBBLE);
        Send(guiGetDlgItem(left, IDC_ANIMATION_TEMPER), GUIM_ANIMATION_SETFRAME, 3);
        Show(left, IDC_ANIMATION_TEMPER);
        SetText(left, IDC_TEXT_TEMPER, "得意");
        Send(guiGetDlgItem(top, IDC_ANIMATION_EFFECT), GUIM_ANIMATION_SETFRAME, 15);
        Show(top, IDC_ANIMATION_EFFECT);
        Show(top, IDC_STATIC_PAUSE);
        Send(guiGetDlgItem(own, IDC_ANIMATION_TOKEN), GUIM_ANIMATION_SETFRAME, 1);
        Show(own, IDC_ANIMATION_TOKEN);
        SetText(own, IDC_TEXT_TOKEN_COUNT, "3");
        return [client, &service]() -> const uint16_t* {
            client->DrawLayers();
            return service.ScreenBufferBits(client->m_pScreenBuffer);
        };
    });
}
