/*
 * Remembers which handle belongs to which picture path, so that a second request can share the
 * picture. A path is reduced to a bucket by ResourceBucketOf, and the whole path is then compared
 * within that bucket; functions that start from a handle search all buckets instead. The buckets
 * must be allocated first, since without them a path leads nowhere. An entry does not keep its
 * picture alive, so it can outlast it until QueryResource, UnregResource or the teardown removes
 * it.
 */
#include "ResourceRegistry.h"

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "CAryE_.h"
#include "CString_.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"

namespace {

constexpr int kBucketCount = 50;

struct RegistryEntry {
    Handle__ handle;
    CString_ path;
    CString_ alphaPath;
};

using Bucket = std::list<RegistryEntry>;

CAryE_<Bucket>& ResourceRegistry() {
    static CAryE_<Bucket> registry;
    return registry;
}

bool SameHandle(const Handle__& a, const Handle__& b) {
    return a == b;
}

// Folds only the letters A to Z and compares other bytes as they are. The loop stops at the end of
// the shorter string, and the last test then tells "ab" from "abc".
int EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return 0;
    }
    return *a == *b ? 1 : 0;
}

// Null covers a path without a usable base name as well as a registry without buckets.
Bucket* BucketOf(const char* path) {
    int index = ResourceBucketOf(path);
    auto& registry = ResourceRegistry();
    if (index < 0 || index >= registry.Size_())
        return nullptr;
    return &registry[index];
}

} // namespace

void ResourceRegistryAlloc() {
    ResourceRegistry().Alloc_(kBucketCount);
}
void ResourceRegistryFree() {
    ResourceRegistry().Free_();
}

// Also -1 when the host service, which splits the path, cannot be had.
int ResourceBucketOf(const char* path) {
    IServiceClient* service = nullptr;
    if (!path || !guiQueryService(&service) || !service)
        return -1;
    int size = service->MaxFName();
    std::vector<char> fname(static_cast<size_t>(size > 0 ? size : 1) + 1, '\0');
    service->SplitPath(path, nullptr, nullptr, fname.data(), nullptr);
    if (fname[0] == '\0')
        return -1;
    // The cast keeps bytes above 127 from giving a negative index: 233 falls in bucket 33, and 'b'
    // (98) in bucket 48.
    return static_cast<unsigned char>(fname[0]) % kBucketCount;
}

int RegResource(const char* path, const char* alphaPath, Handle__ h) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!path || !alphaPath || !IsValidHandle(h))
                return 0;
            Bucket* bucket = BucketOf(path);
            if (!bucket)
                return 0;
            // A listed path is refused even if its handle is stale. Loaders therefore call
            // QueryResource first, which drops such an entry and makes room.
            for (const auto& entry : *bucket) {
                if (EqualNoCase(entry.path.c_str(), path))
                    return 0;
            }
            bucket->push_back({h, CString_(path), CString_(alphaPath)});
            return 1;
        },
        "RegResource(%s, %s, %s)", path, alphaPath, FormatHandle(h));
}

// The caller must set *out beforehand, because the log arguments read it before the lookup starts.
// On a miss it is left as it was.
int QueryResource(const char* path, Handle__* out) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!path)
                return 0;
            Bucket* bucket = BucketOf(path);
            if (!bucket)
                return 0;
            for (auto it = bucket->begin(); it != bucket->end(); ++it) {
                if (!EqualNoCase(it->path.c_str(), path))
                    continue;
                // The new reference goes to the caller's out; without one nobody would
                // own it, so a plain lookup takes none.
                if ((out ? AddReference(it->handle) : GetRefCount(it->handle)) == 0) {
                    // Released without unregistering: the picture is gone.
                    bucket->erase(it);
                    // Returns at once, since the erase has made the iterator invalid.
                    return 0;
                }
                if (out)
                    *out = it->handle;
                return 1;
            }
            return 0;
        },
        "QueryResource(%s, %s)", path, FormatHandle(out ? *out : NULL_HANDLE));
}

// Removes the entry only once the count is below 1, so holders release first. While others still
// hold the picture the entry stays, and the result is 1 all the same.
int UnregResource(Handle__ h) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!IsValidHandle(h))
                return 0;
            for (Bucket& bucket : ResourceRegistry()) {
                for (auto it = bucket.begin(); it != bucket.end(); ++it) {
                    if (SameHandle(it->handle, h) && GetRefCount(h) < 1) {
                        bucket.erase(it);
                        // Leaves this bucket only, before the erased iterator could be advanced;
                        // the search goes on with the next bucket.
                        break;
                    }
                }
            }
            return 1;
        },
        "UnregResource(%s)", FormatHandle(h));
}

// Each buffer must have room for MaxPath() bytes, or 260 without a service, because strncpy pads a
// short path with zeros up to that size. Either buffer may be null and is then skipped.
int QueryResourceFile(Handle__ h, char* path, char* alphaPath) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!IsValidHandle(h))
                return 0;
            IServiceClient* service = nullptr;
            guiQueryService(&service);
            size_t size = service ? static_cast<size_t>(service->MaxPath()) : 260;
            auto copy = [size](char* dst, const char* src) {
                if (!dst || size == 0)
                    return;
                std::strncpy(dst, src, size - 1);
                dst[size - 1] = '\0';
            };
            for (Bucket& bucket : ResourceRegistry()) {
                for (const auto& entry : bucket) {
                    if (SameHandle(entry.handle, h)) {
                        copy(path, entry.path.c_str());
                        copy(alphaPath, entry.alphaPath.c_str());
                        return 1;
                    }
                }
            }
            return 0;
        },
        "QueryResourceFile(%s, %s, %s)", FormatHandle(h), path ? "path" : "NULL",
        alphaPath ? "alphaPath" : "NULL");
}

// Stale entries that no lookup has dropped yet are counted too.
int ResourceRegistryEntryCount() {
    int count = 0;
    for (const Bucket& bucket : ResourceRegistry())
        count += static_cast<int>(bucket.size());
    return count;
}

void ReleaseAllRegisteredResources() {
    for (Bucket& bucket : ResourceRegistry()) {
        for (const auto& entry : bucket) {
            // The count is tested before each release, so a stale handle is not released again.
            // The bucket is cleared only afterwards, as the loop still reads its entries.
            while (GetRefCount(entry.handle) > 0)
                ReleaseHandle(entry.handle);
        }
        bucket.clear();
    }
}
