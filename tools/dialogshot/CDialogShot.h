#pragma once
// The test dialog set on the dialog layer, with the widgets that only code makes
// added into it, drawn frame by frame into a screen buffer of the service.
#include <cstdint>
#include <vector>

class CGObject;
class IServiceClient;
struct ScreenBuffer;

class CDialogShot {
public:
    CDialogShot(IServiceClient& service, int width, int height);
    ~CDialogShot();
    CDialogShot(const CDialogShot&) = delete;
    CDialogShot& operator=(const CDialogShot&) = delete;

    // Builds and shows every test dialog; false when one fails.
    bool Build();
    // Draws the layers; the RGB555 pixels, rows 2 x width bytes apart, or null.
    const uint16_t* DrawFrame();

private:
    CGObject* Add(int kind, CGObject* parent, int id, int x, int y, int w, int h, const char* picture);

    IServiceClient& m_service;
    ScreenBuffer* m_pScreen = nullptr;
    int m_nWidth;
    int m_nHeight;
    std::vector<CGObject*> m_vDialogs;
};
