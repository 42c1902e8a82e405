#pragma once
// Coordinates between an object and the screen, the inclusive point test and
// rectangle clipping.
class CGObject;

int guiScreenToClient(CGObject* object, int* x, int* y);
int guiClientToScreen(CGObject* object, int* x, int* y);
int guiPtInRect(int x, int y, int width, int height, int px, int py);
int Clipper(int clipX, int clipY, int clipW, int clipH, int x, int y, int w, int h, int* outX, int* outY,
            int* outW, int* outH);
