#pragma once
// The table scene from the data set of the working folder with a fixed state laid
// out on it: four seats' hands, melds and flowers, a broken wall and discards. The
// screenshot tool and the table-frame benchmark draw the same scene.
class CMJ16;

// Runs every loader of the table scene, sorts the tile layers and lays the fixed
// state out; false (with the client's log lines) when a loader answers 0.
bool BuildTableShotScene(CMJ16& client);
