#pragma once
// The avatars this library makes for itself: everything follows from the ids, so
// every run and every process sees the same lists, pictures and scripts.
//
// Player n wears avatar n with 2 to 4 layers. Layer id = (n % 200000) * 10 + k for
// k = 1..layers; its number is k * 10. Layer 1 has one frame, the others 2 to 4.
#include <optional>
#include <string>

#include "plat/Bitmap.h"

namespace murres {

struct LayerShape {
    int number = 0; // 10, 20, 30 or 40
    int x = 0, y = 0;
    int frames = 1;
    int frameWidth = 0, frameHeight = 0;
};

class AvatarStore {
public:
    // A player id as the host writes it: plain decimal, 1 to INT_MAX.
    static std::optional<int> parseId(const char* idText);

    // "n l1 l2 ..." for a player id above 0.
    static std::string avatarList(int playerId);
    static int layerCount(int playerId);
    // Empty for an id that names no layer.
    static std::optional<LayerShape> layer(int layerId);
    // "frame,interval,frame,...": up and back through the frames; empty for one frame.
    static std::string script(int layerId);
    // A 24-bit strip of `frames` pictures side by side (frame = -1) or one frame;
    // which 0 colour, 1 alpha as grey. Null for an unknown layer or frame.
    static plat::Bitmap* picture(int layerId, int which, int frame);
};

} // namespace murres
