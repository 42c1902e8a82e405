#pragma once
// Named shared memory of the processes of one user (CreateFileMapping over the
// paging file, MapViewOfFile). The memory lives while some process has the
// mapping open; the next creation after that starts from zeros again.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

class PLAT_API FileMapping {
public:
    // Opens the mapping when some process has it open (*alreadyExists true, its size
    // kept), else creates it with size zero bytes. An empty name gives memory private
    // to this process. nullptr on failure or for size 0.
    static std::unique_ptr<FileMapping> create(std::string_view name, size_t size,
                                               bool* alreadyExists = nullptr, std::string* error = nullptr);
    // nullptr when no process has a mapping of that name open.
    static std::unique_ptr<FileMapping> open(std::string_view name, std::string* error = nullptr);

    // Closing unmaps every view still mapped: a view never outlives its mapping here.
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    size_t size() const { return size_; }
    // A view of length bytes from offset (length 0: to the end); nullptr when the
    // range is outside the mapping or the system refuses.
    void* map(bool writable = true, size_t offset = 0, size_t length = 0);
    // False for an address that is not a view of this mapping.
    bool unmap(void* view);

private:
    FileMapping();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    size_t size_ = 0;
};

} // namespace plat
