#pragma once
// The window the screenshot tools present their frames in: it enters the table
// folder, loads the host's string tables, opens an 800 x 600 window and shows the
// tool's frames until the screenshot script says it is done.
#include <cstdint>
#include <functional>

#include "IClientLog.h"

// The client's log lines on stderr, so a scene that fails to build says why.
class StderrClientLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
};

// A frame of the tool's scene: RGB555 pixels, rows 2 x 800 bytes apart, or null.
using ShotFrame = std::function<const uint16_t*()>;

// argv: TABLE_FOLDER READY_FILE DONE_FILE. open builds the scene once the window
// is up and answers its frame function, or an empty one when the scene did not
// build; the scene lives as long as that function. Answers the exit status.
int RunShotWindow(int argc, char** argv, const char* tool, const char* titleUtf8,
                  const std::function<ShotFrame()>& open);
