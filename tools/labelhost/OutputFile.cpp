#include "labelhost/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>

#include "RU380Labels/reference_host/JsonInput.h"

namespace ru380labels::labelhost {

namespace fs = std::filesystem;
using reference::InputError;

namespace {

// The file a chain of symlinks at `path` ends in (the path itself when it is none).
fs::path FinalTarget(const std::string& path) {
    fs::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) throw InputError(path + ": the symlink cannot be read (" + ec.message() + ")");
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    throw InputError(path + ": too many levels of symlinks");
}

const char* NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is no regular file";
}

// A name no other file has, made in `folder` and opened by this process alone; answers its descriptor.
int OpenTemporary(const fs::path& folder, const std::string& base, fs::path& temp) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        temp = folder / ("." + base + suffix + ".part");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void WriteOutputFile(const std::string& path, const std::string& text, const std::string& what,
                     const std::vector<std::string>& inputs) {
    if (path.empty()) throw InputError("the " + what + " needs a file name");
    if (path == "-") {
        std::cout << text;
        std::cout.flush();
        return;
    }
    const std::string fail = path + ": cannot write the " + what;
    const fs::path target = FinalTarget(path);
    struct stat st {};
    const bool present = ::stat(target.c_str(), &st) == 0;
    if (present && !S_ISREG(st.st_mode)) throw InputError(fail + ": it " + NotAFile(st.st_mode) + ", not a file");
    if (present)
        for (const auto& input : inputs) {
            struct stat in {};
            if (input != "-" && ::stat(input.c_str(), &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino)
                throw InputError(fail + ": it is " + input + ", one of the inputs");
        }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
        throw InputError(fail + ": the folder " + folder.string() + " does not exist");

    fs::path temp;
    const int fd = OpenTemporary(folder, target.filename().string(), temp);
    if (fd < 0) throw InputError(fail + " (" + std::strerror(errno) + ")");
    // A file written over keeps who may read it.
    bool ok = !present || ::fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, text);
    const int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return;
    const int why = error ? error : errno;
    ::unlink(temp.c_str());
    throw InputError(fail + " (" + std::strerror(why) + ")");
}

void MakePictureFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    if (fs::exists(fs::symlink_status(folder, ec)))
        throw InputError(folder + ": is no folder for pictures");
    fs::create_directories(folder, ec);
    if (ec) throw InputError(folder + ": the folder for pictures cannot be made (" + ec.message() + ")");
}

}  // namespace ru380labels::labelhost
