// The 32-bit unit test program is linked statically, and GoogleTest can stream its results to a
// socket, which pulls in glibc's getaddrinfo: the linker then warns that a static program needs
// glibc's shared NSS libraries at run time. The tests never stream, so this stand-in keeps glibc's
// resolver out of the program and the warning out of the build.
#include <netdb.h>

extern "C" int getaddrinfo(const char *, const char *, const struct addrinfo *, struct addrinfo **result) noexcept
{
    *result = nullptr;
    return EAI_FAIL;
}

extern "C" void freeaddrinfo(struct addrinfo *) noexcept {}
