/*
 * Add and Find turn a path into a bucket and search only that list, while Remove knows just the
 * handle and has to walk all the buckets.
 */
#include "SoundRegistry.h"

#include "FilePaths.h"

// For a file named bgm01.wav the byte is 'b', 98, which gives bucket 48; bgm02 and bgm03 land
// there too.
int SoundRegistry::BucketOf(const char* path) {
    if (!path)
        return -1;
    char fname[kMaxFName] = {};
    SplitPath(path, nullptr, nullptr, fname, nullptr);
    if (!fname[0])
        return -1;
    // Unsigned: Big5 names start with bytes of 0x80 and more.
    return static_cast<unsigned char>(fname[0]) % kBucketCount;
}

bool SoundRegistry::Add(const char* path, Handle__ handle) {
    const int bucket = BucketOf(path);
    // A second Add for a path fails and keeps the first handle.
    if (bucket < 0 || Find(path))
        return false;
    m_buckets[static_cast<size_t>(bucket)].push_back({handle, path});
    return true;
}

const SoundEntry* SoundRegistry::Find(const char* path) const {
    const int bucket = BucketOf(path);
    if (bucket < 0)
        return nullptr;
    for (const SoundEntry& entry : m_buckets[static_cast<size_t>(bucket)])
        if (entry.path == path)
            return &entry;
    return nullptr;
}

void SoundRegistry::Remove(Handle__ handle) {
    for (SoundBucket& bucket : m_buckets) {
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            if (it->handle == handle) {
                bucket.erase(it);
                // Leaving the loop is required, because erase has just invalidated the iterator.
                break;
            }
        }
    }
}

int SoundRegistry::Count() const {
    int count = 0;
    for (const SoundBucket& bucket : m_buckets)
        count += static_cast<int>(bucket.size());
    return count;
}
