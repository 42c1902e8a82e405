#pragma once
// The draw layers, drawn from the bottom up; only the own hand and the dialogs
// take the mouse.

enum DrawLayer : int {
    LAYER_BACKGROUND = 0,
    LAYER_TABLE_TILES = 1, // other seats' hands, melds, flowers, discards, the wall
    LAYER_SCENE = 2,       // dice and the wind tiles of the deal scene
    LAYER_OWN_HAND = 3,
    LAYER_TURN_ARROW = 4,
    LAYER_DIALOG = 5, // dialogs, the draw button and the loading bar
    LAYER_DISCARD_PROMPT = 6,
    LAYER_TOOLTIP = 8,
};
