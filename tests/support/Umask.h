#pragma once
// The process's umask set for the span of a scope: what the program writes must be its
// user's alone whatever the umask it was started with.
#include <sys/stat.h>

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;

private:
    mode_t old_;
};

// A file's permission bits as stat gives them (QFile's user bits mirror the owner's).
inline mode_t modeOf(const char *path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}
