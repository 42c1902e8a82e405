#pragma once
// Loaded picture files shared by path: 50 buckets keyed by the first byte of the
// base name. The registry holds no reference of its own; holders release their
// reference and then unregister.
#include "Handle.h"

void ResourceRegistryAlloc();
void ResourceRegistryFree();

int RegResource(const char* path, const char* alphaPath, Handle__ h);
// A hit adds one reference for the caller. An entry whose handle has gone stale
// is dropped, so the caller reads the file again.
int QueryResource(const char* path, Handle__* out);
int UnregResource(Handle__ h);
int QueryResourceFile(Handle__ h, char* path, char* alphaPath);

int ResourceRegistryEntryCount();
// The bucket a path falls in, -1 when its base name is empty.
int ResourceBucketOf(const char* path);
// Teardown: every registered handle is released until its count is 0, then the
// buckets are emptied.
void ReleaseAllRegisteredResources();
