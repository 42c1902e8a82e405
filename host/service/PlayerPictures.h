#pragma once
// Player pictures and names through the resource broker: character faces, medals,
// big guild marks, users' photos (which arrive later as LM_PHOTO_ARRIVAL), guild
// trophies from the data folder, and the names and animation steps of medals.
#include <vector>

#include "Graphic.h"
#include "LibraryBinding.h"
#include "plat/Window.h"

class IServiceClient;

// Room the client gives GetMedalInfo: 256 steps of {frame, delay}.
inline constexpr int kMaxMedalSteps = 256;

struct MedalInfo {
    int first = 0;
    int second = 0;
    bool hasSteps = false;
    std::vector<int> steps; // frame, delay, frame, delay, ...
};
// "A,B,s1,s2 {t1,t2 f1 d1 f2 d2 ... fk dk}"; stops at the end of the text and after
// maxSteps steps.
MedalInfo ParseMedalDescription(const char* text, int maxSteps = kMaxMedalSteps);

// The trophy's picture name ("A07_01", "last") and name text id; false outside the table.
bool TrophyEntry(int trophy, char* picture, int size, int* textId);

class PlayerPictures {
public:
    using BrokerFn = const QorResBinding& (*)();

    // The service gives the keyed BMP pictures and the string texts; the window
    // receives the photos.
    PlayerPictures(IServiceClient& service, const plat::WindowHandle& mainWindow)
        : m_service(service), m_mainWindow(mainWindow) {}
    // Null restores the broker bound at start-up.
    void SetBroker(BrokerFn broker) { m_pBroker = broker; }

    tGraphic CreateCharacterGraphic(int character, int code);
    tGraphic CreateMedalGraphic(int medal);
    tGraphic CreateGuildMarkGraphic(int guild);
    tGraphic CreatePhotoGraphic(int userId, int* state);
    tGraphic CreateGuildTrophyGraphic(int trophy);
    int GetMedalName(int medal, char* buffer, int length);
    int GetMedalInfo(int medal, int* first, int* second, int* steps, int* count);
    int GetGuildName(int guild, char* buffer, int length);
    int GetGuildTrophyName(int trophy, char* buffer, int length);

private:
    const QorResBinding& Broker() const;
    tGraphic DefaultFace();
    tGraphic DataPicture(const char* name);

    IServiceClient& m_service;
    const plat::WindowHandle& m_mainWindow;
    BrokerFn m_pBroker = nullptr;
};
