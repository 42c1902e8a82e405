// The speech voices of the avatar characters and the chat-line commands, which
// stand until the input dispatch's commands are built.
#include "CMJ16.h"
#include "ClientLog.h"
#include "ClientPlaceholders.h"

const int CharacterGender[CHARACTER_GENDER_COUNT] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};

int CMJ16::ExecCommand(const char*) {
    return ClientPlaceholder("CMJ16::ExecCommand", 0);
}
