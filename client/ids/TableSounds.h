#pragma once
// The table's sound effects by number (IServiceClient::PlaySoundEffect). The
// dialogs that play a sound of their own keep its number in their header.

enum TableSound : int {
    DISCARD_SOUND = 0,
    // A win, a ready hand, a drawn hand, and the covering of the hands after the deal.
    HAND_CALL_SOUND = 1,
    DEAL_TILE_SOUND = 3, // a tile dealt or drawn in the deal
    DRAW_SOUND = 5,
    REPLACEMENT_SOUND = 6, // the own replacement tile
    CLAIM_SOUND = 7,       // claims and quadruplets
    DICE_SOUND = 8,
    FIRST_PANEL_EFFECT_SOUND = 9, // panel effects 0..10 play 9..19
    TEMPER_SOUND = 20,
    LEVEL_UP_SOUND = 22,
    LAST_PANEL_EFFECT_SOUND = 26, // panel effect 11
};
