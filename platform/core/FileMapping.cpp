/*
 * Shares memory between processes through named files that are mapped with mmap. create and open
 * obtain the file through RuntimeObject and take the mapping's size from the file itself, so each
 * user of a name sees the same size. map hands out views at any byte offset and records them in
 * the Impl; unmap looks them up there, and the destructor removes those that remain, so no view
 * pointer may be used after its FileMapping is gone.
 */
#include "plat/FileMapping.h"

#include <algorithm>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RuntimeObject.h"

namespace plat {

// Each view keeps both addresses because munmap needs the page-aligned base, while callers know
// only the user pointer.
struct FileMapping::Impl {
    detail::RuntimeObject file;
    struct View {
        void* base;    // page-aligned address given by mmap
        size_t length; // mapped bytes from base
        void* user;    // what the caller got
    };
    std::vector<View> views;
};

FileMapping::FileMapping() : impl_(std::make_unique<Impl>()) {}

FileMapping::~FileMapping() {
    for (auto& v : impl_->views)
        ::munmap(v.base, v.length);
}

static bool fileSize(int fd, size_t* size) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 0)
        return false;
    *size = static_cast<size_t>(st.st_size);
    return true;
}

std::unique_ptr<FileMapping> FileMapping::create(std::string_view name, size_t size, bool* alreadyExists,
                                                 std::string* error) {
    if (size == 0 || size > static_cast<size_t>(1) << 40) {
        if (error)
            *error = "bad mapping size";
        return nullptr;
    }
    // Only a fresh file is sized. Cutting it to 0 first discards old contents, so the extended
    // file reads as zeros; an existing mapping is left as it is.
    std::unique_ptr<FileMapping> m(new FileMapping());
    // No view of a mapping nobody has open can exist, so truncating a stale file is safe.
    auto init = [size](int fd, bool fresh) {
        return !fresh || (::ftruncate(fd, 0) == 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0);
    };
    bool existed = false;
    if (!detail::RuntimeObject::open(m->impl_->file, "map", name, true, init, &existed, error))
        return nullptr;
    // The size is read back because an existing mapping keeps its own, which may differ from the
    // one requested.
    if (!fileSize(m->impl_->file.fd(), &m->size_) || m->size_ == 0) {
        if (error)
            *error = "cannot read the mapping size";
        return nullptr;
    }
    if (alreadyExists)
        *alreadyExists = existed;
    return m;
}

std::unique_ptr<FileMapping> FileMapping::open(std::string_view name, std::string* error) {
    if (name.empty()) {
        if (error)
            *error = "a mapping is opened by name";
        return nullptr;
    }
    std::unique_ptr<FileMapping> m(new FileMapping());
    auto init = [](int, bool) { return true; };
    if (!detail::RuntimeObject::open(m->impl_->file, "map", name, false, init, nullptr, error))
        return nullptr;
    if (!fileSize(m->impl_->file.fd(), &m->size_) || m->size_ == 0) {
        if (error)
            *error = "cannot read the mapping size";
        return nullptr;
    }
    return m;
}

// Maps length bytes from offset, or everything up to the end when length is 0. Returns null when
// the range does not lie inside the mapping or mmap fails.
void* FileMapping::map(bool writable, size_t offset, size_t length) {
    if (offset >= size_)
        return nullptr;
    if (length == 0)
        length = size_ - offset;
    // Written as a subtraction, since offset + length could overflow; offset is already known to
    // be below size_.
    if (length > size_ - offset)
        return nullptr;
    size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // mmap accepts only page-aligned offsets. With 4096-byte pages, offset 5000 and length 100,
    // start is 4096, span is 904 + 100 = 1004, and the caller gets base + 904.
    size_t start = offset / page * page;
    size_t span = offset - start + length;
    int prot = PROT_READ | (writable ? PROT_WRITE : 0);
    void* base = ::mmap(nullptr, span, prot, MAP_SHARED, impl_->file.fd(), static_cast<off_t>(start));
    if (base == MAP_FAILED)
        return nullptr;
    void* user = static_cast<char*>(base) + (offset - start);
    impl_->views.push_back({base, span, user});
    return user;
}

// Accepts only the exact pointer that map returned; anything else, or a view already removed,
// gives false.
bool FileMapping::unmap(void* view) {
    auto& views = impl_->views;
    auto it =
        std::find_if(views.begin(), views.end(), [view](const Impl::View& v) { return v.user == view; });
    if (it == views.end())
        return false;
    ::munmap(it->base, it->length);
    views.erase(it);
    return true;
}

} // namespace plat
