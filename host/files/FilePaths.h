#pragma once
// Path splitting and joining of the system (drive, folder, name, extension, with '\'
// or '/' separators), the platform's path limits, the four data and sound folders and
// the existence test. These operations have no handler of their own.
#include <string>

constexpr int kMaxPath = 260;
constexpr int kMaxDrive = 3;
constexpr int kMaxDir = 256;
constexpr int kMaxFName = 256;
constexpr int kMaxExt = 256;

// The drive with its colon, the folder with its trailing separator, the name and the
// extension with its dot. Null outputs are skipped; each output gets at most its limit
// (terminator included), cut at a character boundary. A Big5 trail byte 0x5C is never
// taken for a separator.
void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Joins the parts, adding the colon, the separator and the dot where a part lacks
// them; null or empty parts are left out. path may be the same buffer as any part.
// path must hold kMaxPath bytes: a result that does not fit leaves path empty, with a
// log line, since a cut path would name another file.
void MakePath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

// The same join as a string (no length limit); the host's own data paths use it.
std::string JoinPath(const char* drive, const char* dir, const char* fname, const char* ext);

int MaxPath();
int MaxDrive();
int MaxDir();
int MaxFName();
int MaxExt();

const char* LocalDataFolder();  // ".\Data\ChineseTrad"
const char* DataFolder();       // ".\Data\Regular"
const char* LocalSoundFolder(); // ".\Sound\ChineseTrad"
const char* SoundFolder();      // ".\Sound\Regular"

// 1 when a file or folder matches path (wildcards '*' and '?' in its last part,
// letters matched ignoring case), else 0; 0 for a null or empty path.
int FileExists(const char* path);
