#pragma once
// The table load as the host sees it: from the client's OnInitial (the loading bar) to
// its "loaded" notice to the lobby, the time the host spends in the client's work
// (frames and the loop's sleeps excluded) and the whole span. With TABLEHOST_LOAD_REPORT
// set to a file name, one line is written there when the load ends:
//   load busy_ms=<busy> passes=<passes> span_ms=<whole span> pass_ms=<each pass, comma-separated>
// (a benchmark reads it); nothing is written otherwise.

// Around the client's OnInitial, and around each pass's client update while loading.
void LoadMeterBegin();
void LoadMeterPassBegin();
void LoadMeterPassEnd();
// Called when the client reports its data loaded; the pass under way is the last counted.
void LoadMeterLoaded();
// Whether the load is being measured (begun, not yet ended).
bool LoadMeterRunning();
// The figures so far: busy microseconds and passes.
long long LoadMeterBusyMicroseconds();
int LoadMeterPasses();
void ResetLoadMeter();
