#pragma once
// Loaded sounds by the path they were loaded from, so every request for a path
// shares one handle. 50 buckets, chosen by the first byte of the path's file name.
#include <array>
#include <list>
#include <string>

#include "Handle.h"

struct SoundEntry {
    Handle__ handle;
    std::string path; // as the request built it; compared byte for byte
};

using SoundBucket = std::list<SoundEntry>;

class SoundRegistry {
public:
    static constexpr int kBucketCount = 50;

    // The first byte of the file name (no folder, no extension) as 0..255, modulo 50;
    // -1 for a null path or an empty file name, which is never registered.
    static int BucketOf(const char* path);

    // False for a path already held or one without a bucket.
    bool Add(const char* path, Handle__ handle);
    // The first entry of the path's bucket with exactly this path.
    const SoundEntry* Find(const char* path) const;
    // Removes from each bucket the first entry holding exactly this handle.
    void Remove(Handle__ handle);

    int Count() const;
    const SoundBucket& Bucket(int index) const { return m_buckets[static_cast<size_t>(index)]; }

private:
    std::array<SoundBucket, kBucketCount> m_buckets;
};
