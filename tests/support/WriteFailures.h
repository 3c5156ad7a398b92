#pragma once
// Failed writes made real for the span of a scope, without a special file system.
#include <QFile>
#include <QString>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

// The process's file-size limit stands in for a nearly full disk: a write that crosses
// it stores only the bytes below the limit and reports that count, without an error, as
// a full disk does; the next write stores nothing and fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The write fails instead of the signal ending the process.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// Root writes through file permissions. A test run as root acts as the ordinary user
// "nobody" while this lives, so that a read-only file or folder refuses it as it refuses
// the program's users; the saved user id keeps the way back. Nothing changes otherwise.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (geteuid() == 0)
            active_ = setresgid(65534, 65534, 0) == 0 && setresuid(65534, 65534, 0) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (active_) {
            [[maybe_unused]] const int u = setresuid(0, 0, 0);
            [[maybe_unused]] const int g = setresgid(0, 0, 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool active_ = false;
};

// The ways a save of an existing file fails.
enum class WriteFailure { NoSpaceMidWrite, NoSpaceAtStart, ReadOnlyTarget, UnwritableFolder };

// While alive, saving `file` (which exists, in `folder`) fails in the given way: no space
// after `midWriteBytes` bytes or from the first byte, or permissions. The folder and file
// are otherwise open to everybody, so that the ordinary user reaches them.
class WriteFailureScope {
public:
    WriteFailureScope(WriteFailure failure, const QString &folder, const QString &file,
                      rlim_t midWriteBytes = 16)
        : folder_(folder), file_(file)
    {
        using P = QFileDevice;
        const auto read = P::ReadOwner | P::ReadGroup | P::ReadOther;
        const auto exec = P::ExeOwner | P::ExeGroup | P::ExeOther;
        const auto write = P::WriteOwner | P::WriteGroup | P::WriteOther;
        QFile::setPermissions(folder, failure == WriteFailure::UnwritableFolder ? read | exec
                                                                                : read | exec | write);
        QFile::setPermissions(file, failure == WriteFailure::ReadOnlyTarget ? read : read | write);
        if (failure == WriteFailure::NoSpaceMidWrite)
            limit_.emplace(midWriteBytes);
        else if (failure == WriteFailure::NoSpaceAtStart)
            limit_.emplace(0);
        else
            user_.emplace();
    }
    ~WriteFailureScope()
    {
        user_.reset();
        limit_.reset();
        QFile::setPermissions(folder_, QFile::permissions(folder_) | QFileDevice::WriteOwner);
        QFile::setPermissions(file_, QFile::permissions(file_) | QFileDevice::WriteOwner);
    }

private:
    QString folder_, file_;
    std::optional<FileSizeLimit> limit_;
    std::optional<AsOrdinaryUser> user_;
};
