/*
 * Maps whole pages, makes the last one inaccessible and copies each caller's bytes flush against
 * it; a later Place reuses the same room, overwriting what an earlier one returned.
 */
#include "guarded_bytes.h"

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

GuardedBytes::GuardedBytes(size_t capacity)
{
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up, then adds the guard: with 4096-byte pages, capacity 5000 takes 2 + 1 pages.
    size_ = ((capacity + page_ - 1) / page_ + 1) * page_;
    void *base = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    base_ = static_cast<char *>(base);
    guard_ = base_ + size_ - page_;
    mprotect(guard_, page_, PROT_NONE);
}

GuardedBytes::~GuardedBytes()
{
    munmap(base_, size_);
}

const char *GuardedBytes::Place(const std::string &bytes, bool readOnly)
{
    if (bytes.size() > size_ - page_)
        throw std::length_error("more bytes than the guarded room holds");
    // After an earlier read-only placing the copy would fault without this.
    mprotect(base_, size_ - page_, PROT_READ | PROT_WRITE);
    char *at = guard_ - bytes.size();
    memcpy(at, bytes.data(), bytes.size());
    if (readOnly)
        mprotect(base_, size_ - page_, PROT_READ);
    return at;
}
