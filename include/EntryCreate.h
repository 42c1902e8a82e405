#pragma once
// The record with which the host creates its entry object: the two components,
// the service object under both of its names, the execute mode and the parsed
// game options. It owns the lists inside its GAME_OPTION.
#include "GameOption.h"

class IServer;
class IClient;
class IServiceClient;

// Launch (execute) modes of a table.
enum ExecuteModeValue : int {
    EXECUTE_MODE_NONE = 0,
    EXECUTE_MODE_CREATE = 1,
    EXECUTE_MODE_JOIN = 2,
    EXECUTE_MODE_MATCH = 3,
    EXECUTE_MODE_DETAIL = 4
};

struct EntryCreate {
    IServer* pIServer = nullptr;
    IClient* pIClient = nullptr;
    IServiceClient* pIServiceClient = nullptr; // given to the client
    IServiceClient* pIServiceServer = nullptr; // given to the network component (the same object)
    int eExecuteMode = EXECUTE_MODE_NONE;
    GAME_OPTION gameOption;
};
