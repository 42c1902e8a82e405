#pragma once
// The table's sound effects (IServiceClient::PlaySoundEffect) and speech clips
// (IServiceClient::PlaySpeech) by number. The dialogs that play a sound of their
// own keep its number in their header.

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

// Clips 0..33 name the tiles (TileCodeToSpeechIndex).
enum TableSpeech : int {
    SEQUENCE_SPEECH = 34,
    TRIPLET_SPEECH = 35,
    QUADRUPLET_SPEECH = 36,
    WIN_ON_DISCARD_SPEECH = 37,
    SELF_DRAWN_WIN_SPEECH = 38,
    FIXED_PHRASE_SPEECH = 39,
    GREETING_SPEECH = 40, // the chief's greeting; also played when a game resumes
    RESUMED_SPEECH = 40,
    PAUSED_SPEECH = 41,
    READY_HAND_SPEECH = 42,
    FIRST_PHRASE_SPEECH = 43, // the canned phrases: 43 + emotion x 4 + phrase
};
