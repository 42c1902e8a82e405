// The seats' sprite sets: each seat loader calls the layout-script readers with the
// seat's script names, in the seat's order, and stops at the first that answers 0.
// The seat words differ in letter case between the sets, exactly as the data names
// its folders.
#include <cstdio>
#include <string>
#include <vector>

#include "CGObject.h"
#include "CMJ16.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "IServiceClient.h"

namespace {

// Fills the graphics of the four seats by turning a seat prefix, a set word and a number into a
// script name, and handing it to a reader with a zero-based index. The helpers return 1 when the
// whole set was read and 0 at the first refusal, which the seat loaders pass on, so sets read
// before a failure stay loaded. Seats 1 to 3 share one path through LoadOtherSeat. Seat 0 reads
// its standing tiles one script at a time, and must do so before it redirects their picture paths
// to a common folder.
std::string Numbered(const char* prefix, const char* word, int first, int second = 0) {
    char digits[16];
    // A positive second number adds two more digits: "myown_", "ExposedSuit", 2, 3 gives
    // "myown_ExposedSuit0203", while "PrivateHand" with 7 alone gives "myown_PrivateHand07".
    if (second > 0)
        std::snprintf(digits, sizeof digits, "%02d%02d", first, second);
    else
        std::snprintf(digits, sizeof digits, "%02d", first);
    return std::string(prefix) + word + digits;
}

// The laid-open hand, the melds and the fourth tiles of a seat.
int ReadOpenSets(CMJ16* client, int seat, const char* laidOpen, const char* melds) {
    // Script names count from 1 and the client's places from 0, so script 01 fills place 0 and
    // script 17 fills place 16. The same shift holds for the melds, their tiles and the flowers.
    for (int p = 1; p <= 17; ++p)
        if (!client->ReadExposedPrivateHandScript(seat, Numbered(laidOpen, "ExposedPrivateHand", p).c_str(),
                                                  p - 1))
            return 0;
    for (int m = 1; m <= 5; ++m)
        for (int t = 1; t <= 3; ++t)
            if (!client->ReadExposedSuitScript(seat, Numbered(melds, "ExposedSuit", m, t).c_str(), m - 1,
                                               t - 1))
                return 0;
    // The fourth tiles take the laid-open prefix although they belong to melds; the two prefixes
    // can differ in letter case, so swapping them would change the script name.
    for (int m = 1; m <= 5; ++m)
        if (!client->ReadExposed4thOfQuadrupletScript(
                seat, Numbered(laidOpen, "Exposed4thOfQuadruplet", m).c_str(), m - 1))
            return 0;
    return 1;
}

int ReadFlowers(CMJ16* client, int seat, const char* prefix) {
    for (int n = 1; n <= 8; ++n)
        if (!client->ReadFlowersSuitScript(seat, Numbered(prefix, "FlowersSuit", n).c_str(), n - 1))
            return 0;
    return 1;
}

// A path moved into folder, keeping its drive, name and extension.
std::string Relocated(IServiceClient* service, const char* path, const std::string& folder,
                      const char* newName) {
    // One character more than MaxPath leaves room for the terminator in each buffer.
    const size_t size = static_cast<size_t>(service->MaxPath()) + 1;
    std::vector<char> drive(size, '\0'), name(size, '\0'), ext(size, '\0'), out(size, '\0');
    // The null directory argument drops the old folder; the other three parts are kept to build
    // the new path.
    service->SplitPath(path, drive.data(), nullptr, name.data(), ext.data());
    service->MakePath(out.data(), drive.data(), folder.c_str(), newName ? newName : name.data(), ext.data());
    return out.data();
}

int LoadOtherSeat(CMJ16* client, int seat, const char* privateHand, const char* laidOpen, const char* melds) {
    // The && chain fixes the order: standing hand, open sets, flowers. A failure skips the rest,
    // and the conditional turns the outcome into exactly 1 or 0.
    return client->LoadPrivateHandsTiles(seat, privateHand) && ReadOpenSets(client, seat, laidOpen, melds) &&
                   ReadFlowers(client, seat, laidOpen)
               ? 1
               : 0;
}

} // namespace

int CMJ16::LoadMyOwnHandTiles() {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!ReadFlowers(this, 0, "myown_"))
                return 0;
            // The standing-hand scripts must all be read before the loop further down, which
            // rewrites the picture paths held by those sprites.
            for (int n = 1; n <= 17; ++n)
                if (!ReadPrivateHandScript(0, Numbered("myown_", "PrivateHand", n).c_str(), n - 1))
                    return 0;
            // All own standing-hand pictures live in one folder with one alpha picture.
            IServiceClient* service = m_pIService;
            PLAYER* player = QueryPlayer(0);
            std::vector<char> folder(static_cast<size_t>(service->MaxPath()) + 1, '\0');
            service->MakePath(folder.data(), nullptr, service->DataFolder(), "myown_PrivateHand", nullptr);
            for (int p = 0; p < 17; ++p) {
                CGObject* sprite = player->GetPrivateHandsGraphic(p);
                if (!sprite)
                    continue;
                sprite->SetGraphicFile(
                    Relocated(service, sprite->GetGraphicFile(), folder.data(), nullptr).c_str());
                // Each of the 17 places holds one picture pair per kind 0 to 42, thus 43 pairs,
                // beside the picture the sprite shows at the start.
                for (int kind = 0; kind <= 42; ++kind) {
                    GraphicReload pair = player->GetPrivateHandsGraphicReload(p, kind);
                    // A kind the script did not name stays without a picture.
                    if (!*pair.strGraphicFile.c_str())
                        continue;
                    pair.strGraphicFile =
                        Relocated(service, pair.strGraphicFile.c_str(), folder.data(), nullptr).c_str();
                    // The new name replaces the alpha file's own one, so the kinds share one alpha
                    // picture; drive and extension still come from the old alpha path.
                    pair.strAlphaFile =
                        Relocated(service, pair.strAlphaFile.c_str(), folder.data(), "myown_PrivateHanda")
                            .c_str();
                    // The pair is a local object, so the changed paths take effect only once it is
                    // stored back.
                    player->SetPrivateHandsGraphicReload(p, kind, pair);
                }
            }
            return ReadOpenSets(this, 0, "myown_", "myown_");
        },
        "CMJ16::LoadMyOwnHandTiles");
}

int CMJ16::LoadImmediateSuccessorHandTiles() {
    return CatchLog(
        ClientLogSink,
        [&] {
            // This seat is why two prefixes are passed: its flowers are read as
            // "immediatesuccessor_FlowersSuit01", but its melds as
            // "immediateSuccessor_ExposedSuit0101".
            return LoadOtherSeat(this, 1, "immediateSuccessorPrivateHand", "immediatesuccessor_",
                                 "immediateSuccessor_");
        },
        "CMJ16::LoadImmediateSuccessorHandTiles");
}

int CMJ16::LoadOppositionHandTiles() {
    return CatchLog(
        ClientLogSink,
        [&] { return LoadOtherSeat(this, 2, "oppositionPrivateHand", "opposition_", "opposition_"); },
        "CMJ16::LoadOppositionHandTiles");
}

int CMJ16::LoadPredecessorHandTiles() {
    return CatchLog(
        ClientLogSink,
        [&] { return LoadOtherSeat(this, 3, "predecessorPrivateHand", "predecessor_", "predecessor_"); },
        "CMJ16::LoadPredecessorHandTiles");
}
