/*
 * Turns the screen pictures a host program writes on F12 into PNG files. OnStart counts the
 * pictures already in the folder, Shoot queues a key press and a target name, and Developed,
 * called repeatedly, pairs new pictures with those names in order. The pairing rests on position
 * in the sorted folder, so OnStart must run before the first Shoot. The first problem is kept and
 * stops further developing.
 */
#include "Camera.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "plat/Bitmap.h"
#include "plat/Messages.h"

namespace fs = std::filesystem;

namespace e2e {

std::string ShotPath(const std::string& file) {
    return std::string(E2E_SHOT_DIR) + "/" + file;
}

namespace {
std::vector<std::string> HostShots(const std::string& folder);
}

// A table folder "/run/table" gives "/run/Picture"; a trailing slash would make parent_path answer
// the table folder itself.
void Camera::OnStart(const std::string& tableDir) {
    // The host writes "..\Picture" from its table folder.
    m_pictures = (fs::path(tableDir).parent_path() / "Picture").string();
    // Pictures the tree came with are not this visit's.
    m_before = static_cast<int>(HostShots(m_pictures).size());
}

// Only queues the press; the names wait in the order of the presses, which is the order Developed
// relies on.
void Camera::Shoot(TableInput& input, const std::string& file) {
    input.Key(plat::VK_F12);
    m_pending.push_back(ShotPath(file));
}

namespace {

// The host's shots in the folder, oldest (lowest number) first.
std::vector<std::string> HostShots(const std::string& folder) {
    std::vector<std::string> shots;
    // With an error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 12 && name.compare(0, 4, "DI16") == 0 && name.compare(8, 4, ".bmp") == 0)
            shots.push_back(entry.path().string());
    }
    // Directory order is unspecified. The names have one length, so text order is number order:
    // DI160009 comes before DI160010.
    std::sort(shots.begin(), shots.end());
    return shots;
}

} // namespace

bool Camera::Developed(const TableInput& input) {
    if (!m_problem.empty())
        return false;
    // The host writes the shot within the key poll that passes F12 on, so once the
    // queued input has run, the file is whole.
    if (!input.Idle())
        return false;
    const std::vector<std::string> shots = HostShots(m_pictures);
    while (m_written < static_cast<int>(m_pending.size())) {
        // With 3 pictures there at the start and 1 developed, the next is index 4, the fifth file.
        const size_t index = static_cast<size_t>(m_before + m_written);
        if (index >= shots.size()) {
            m_problem = "the host wrote no picture for " + m_pending[m_written] + " in " + m_pictures;
            return false;
        }
        Shot shot;
        shot.path = m_pending[m_written];
        if (!BmpToPng(shots[index], shot.path, &shot.colours, &m_problem))
            return false;
        std::printf("e2e: screenshot %s (%d colours)\n", shot.path.c_str(), shot.colours);
        std::fflush(stdout);
        m_shots.push_back(shot);
        // Counted apart from m_shots, so after Discard the retaken picture still pairs with the
        // next file.
        ++m_written;
    }
    return true;
}

// *colours is set only on success, *problem only on failure.
bool BmpToPng(const std::string& bmp, const std::string& png, int* colours, std::string* problem) {
    std::string error;
    plat::BitmapPtr picture(plat::loadBmpFile(bmp, &error));
    if (!picture) {
        *problem = bmp + ": " + error;
        return false;
    }
    const int width = picture->width;
    const int height = picture->height;
    std::vector<png_byte> rows(static_cast<size_t>(width) * height * 3);
    std::unordered_set<uint32_t> seen;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = plat::bitmapPixel(*picture, x, y);
            seen.insert(rgb);
            // Rows are packed without padding: at width 800, pixel x 2 of row 1 starts at byte
            // (800 + 2) * 3 = 2406.
            png_byte* p = &rows[(static_cast<size_t>(y) * width + x) * 3];
            // Red is in bits 16 to 23, so 0x123456 becomes the bytes 0x12, 0x34, 0x56.
            p[0] = static_cast<png_byte>(rgb >> 16);
            p[1] = static_cast<png_byte>(rgb >> 8);
            p[2] = static_cast<png_byte>(rgb);
        }
    }
    fs::create_directories(fs::path(png).parent_path());
    // Written beside the picture and renamed over it, so a viewer never sees half a file.
    const std::string part = png + ".part";
    FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        *problem = "cannot write " + part;
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&image, file, 0, rows.data(), width * 3, nullptr) != 0;
    // Closed even when the write failed, and checked because buffered data may only reach the disk
    // here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        *problem = "cannot write " + part + (image.message[0] ? std::string(": ") + image.message : "");
        std::remove(part.c_str());
        return false;
    }
    std::error_code renameError;
    fs::rename(part, png, renameError);
    if (renameError) {
        *problem = "cannot rename " + part + ": " + renameError.message();
        return false;
    }
    *colours = static_cast<int>(seen.size());
    return true;
}

} // namespace e2e
