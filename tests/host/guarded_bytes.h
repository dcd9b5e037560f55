// Bytes placed so that the last one ends a page and the next page may not be touched: a load past
// their end faults instead of passing unnoticed. Read-only placing makes a write to them fault too.
#ifndef QZSETUP_GUARDED_BYTES_H
#define QZSETUP_GUARDED_BYTES_H

#include <stddef.h>

#include <string>

class GuardedBytes {
public:
    // Room for up to capacity bytes before the guard page.
    explicit GuardedBytes(size_t capacity);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;

    // Copies the bytes so that they end right before the guard page, and gives where they start.
    const char *Place(const std::string &bytes, bool readOnly = false);
    // A string and its NUL, read-only, ending right before the guard page.
    const char *PlaceText(const std::string &text) { return Place(std::string(text) + '\0', true); }
    // The first byte of the guard page.
    const char *Guard() const { return guard_; }

private:
    size_t page_ = 0;
    size_t size_ = 0;
    char *base_ = nullptr;
    char *guard_ = nullptr;
};

#endif
