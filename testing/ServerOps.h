#pragma once
// Every operation of IServer in slot order (slot 0, the destructor, left out),
// the reserved slots included: X(result, name, key, (parameters), (arguments)).
#include "IServer.h"

// One operation a line, so the table reads like the interface it lists; the
// formatter would wrap and realign the rows.
// clang-format off
#define TILEHALL_SERVER_OPS(X) \
    X(void, Update, Update, (), ()) \
    X(void, Reserved2, Reserved2, (), ()) \
    X(int, IsFinished, IsFinished, (), ()) \
    X(int, GetReceiveMessage, GetReceiveMessage, (char* buffer, int* size), (buffer, size)) \
    X(int, SendOutMessage, SendOutMessage, (const char* buffer, int size), (buffer, size)) \
    X(int, OnInitial, OnInitial, (), ()) \
    X(void, OnExit, OnExit, (), ()) \
    X(void, AttachLogInterface, AttachLogInterface, (IClientLog* clientLog), (clientLog)) \
    X(void, Reserved9, Reserved9, (), ()) \
    X(void, AttachServiceServerInterface, AttachServiceServerInterface, (IServiceClient* serviceClient), (serviceClient)) \
    X(void, Reserved11, Reserved11, (), ()) \
    X(int, Connect, Connect, (const char* ip, int port), (ip, port))
// clang-format on
