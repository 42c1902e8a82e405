#pragma once
// The broker's C exports (declarations arrive with the shared headers).
