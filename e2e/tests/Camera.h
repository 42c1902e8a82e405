#pragma once
// The table's own pictures of its screen for the screenshot visits: F12 goes
// through the host's key poll as a person's press would, the host writes the
// screen it presented as its next "DI16NNNN.bmp", and the camera turns that into
// a PNG in the build folder, where the screenshots are looked at.
#include <string>
#include <vector>

#include "TableInput.h"

namespace e2e {

// Where a screenshot of this build goes: the build folder, under `file`.
std::string ShotPath(const std::string& file);

class Camera {
public:
    // The visit's table folder (VisitWatch::OnStart): the host's pictures go beside it.
    void OnStart(const std::string& tableDir);
    // Presses F12 once the input queued before has run; the picture is `file` of
    // ShotPath. Give it once the state to photograph has been reached and drawn.
    void Shoot(TableInput& input, const std::string& file);
    // Develops the pictures the host has written; true once every shot given is
    // developed. Call from the idle passes after Shoot.
    bool Developed(const TableInput& input);
    // Forgets the last developed picture, one to be taken again.
    void Discard() { m_shots.pop_back(); }

    // Each developed picture's path and its count of distinct colours.
    struct Shot {
        std::string path;
        int colours = 0;
    };
    const std::vector<Shot>& Shots() const { return m_shots; }
    const std::string& Problem() const { return m_problem; }

private:
    std::string m_pictures;
    std::vector<std::string> m_pending;
    std::vector<Shot> m_shots;
    int m_before = 0;
    int m_written = 0;
    std::string m_problem;
};

// The BMP at `bmp` as a PNG at `png` (RGB, 8 bits a channel); the colours the
// picture holds in *colours. False with the reason in *problem.
bool BmpToPng(const std::string& bmp, const std::string& png, int* colours, std::string* problem);

} // namespace e2e
