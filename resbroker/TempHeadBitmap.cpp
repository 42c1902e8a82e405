/*
 * Finds a user's pending photo in the cache folder, decodes it and marks it as taken by renaming
 * it. The folder is opened once, and listing, reading and renaming all go through that descriptor,
 * so they act on the same folder even if its path changes meanwhile. A file must pass readPhoto
 * and checkBmpHeader before it is decoded, and it is renamed only after decoding gave a picture.
 */
#include "TempHeadBitmap.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ModuleLog.h"
#include "ResLibrary.h"
#include "UserHeadTable.h"
#include "plat/FileFind.h"

namespace {

constexpr size_t kMaxPhotoBytes = 16u << 20;

void logLine(const std::string& line) {
    ModuleLog(("QorRes: " + line).c_str());
}

bool endsWithTaken(const std::string& name) {
    if (name.size() < 5)
        return false;
    std::string tail = name.substr(name.size() - 5);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tail == "_.bmp";
}

// The whole file behind fd when it is a regular file of sane size; makes a
// read-only photo writable so it can be renamed as the lobby expects.
bool readPhoto(int dirFd, const std::string& name, std::string* bytes) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the fstat test below
    // then refuses it as not regular.
    int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() &&
              static_cast<uint64_t>(info.st_size) <= kMaxPhotoBytes;
    if (ok) {
        if (!(info.st_mode & S_IWUSR))
            fchmod(fd, (info.st_mode & 07777) | S_IWUSR);
        bytes->resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < bytes->size()) {
            ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ok = got == bytes->size();
    }
    close(fd);
    return ok;
}

} // namespace

plat::Bitmap* LoadTempHeadBitmap(const std::string& folder, uint32_t userId) {
    if (folder.empty())
        return nullptr;
    char prefix[16];
    // The format pads but does not cut: 42 gives "00000042_" with 9 characters, while a nine-digit
    // id gives 10 and is turned away.
    std::snprintf(prefix, sizeof prefix, "%08u_", userId);
    if (std::string(prefix).size() != 9)
        return nullptr; // ids of nine or more digits have no photo
    std::string dir = folder + "/" + userhead::kPhotoFolder;
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0)
        return nullptr;
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        logLine("photo folder " + dir + " is not a folder of this user; ignored");
        return nullptr;
    }
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return nullptr;
    std::vector<std::string> names;
    // closedir also closes the descriptor behind the listing, so the listing gets a duplicate and
    // dirFd stays open for the reads and the rename.
    if (DIR* listing = fdopendir(dup(dirFd))) {
        std::string pattern = std::string(prefix) + "*.bmp";
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name.size() > 9 && name[8] == '_' && !endsWithTaken(name) &&
                plat::matchWildcard(pattern, name))
                names.push_back(name);
        }
        closedir(listing);
    }
    // readdir promises no order; sorting makes the choice among several photos repeatable.
    std::sort(names.begin(), names.end());
    plat::Bitmap* bitmap = nullptr;
    for (const std::string& name : names) {
        std::string bytes, why;
        if (!readPhoto(dirFd, name, &bytes))
            continue;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        if (checkBmpHeader(data, bytes.size(), ResLibrary::kMaxPictureSide, &why))
            bitmap = plat::readBmp(data, bytes.size(), &why);
        if (!bitmap) {
            logLine("photo " + name + " refused: " + why);
            continue;
        }
        std::string taken = userhead::takenPhotoName(name);
        // A failed rename is only logged: the picture is still returned, and the same file can be
        // chosen again on the next call.
        if (renameat(dirFd, name.c_str(), dirFd, taken.c_str()) != 0)
            logLine("photo " + name + " could not be marked as taken");
        break;
    }
    close(dirFd);
    return bitmap;
}
