#include "platform/Trash.h"

#include "platform/FileDescriptor.h"
#include "platform/FileMover.h"
#include "platform/SpecialFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kInfoSuffix = ".trashinfo";
constexpr int kMaxNameAttempts = 10000;

// One trash: its files/ and info/ folders, and the folder its Path= entries
// are relative to (empty for the home trash, whose entries are absolute).
struct ClTrashFolder {
    std::string root;
    std::string pathBase;
};

std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// A folder that is ours to use: a real folder, not a link to one elsewhere.
int MakePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int MakeFolderWithParents(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    const std::string parent = ParentOf(folder);
    if (parent != folder)
        if (const int error = MakeFolderWithParents(parent))
            return error;
    return MakePrivateFolder(folder);
}

int PrepareTrash(const std::string& root)
{
    if (const int error = MakePrivateFolder(root))
        return error;
    if (const int error = MakePrivateFolder(root + "/files"))
        return error;
    return MakePrivateFolder(root + "/info");
}

bool IsOnDevice(const std::string& path, dev_t device)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_dev == device;
}

// The top folder of the mount that holds `folder` (an absolute, resolved path).
std::string TopDirectoryOf(std::string folder, dev_t device)
{
    while (folder != "/") {
        const std::string parent = ParentOf(folder);
        if (!IsOnDevice(parent, device))
            return folder;
        folder = parent;
    }
    return folder;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// $topdir/.Trash/$uid, usable only when the administrator made .Trash a real
// sticky folder: otherwise other users could plant links in it.
int PrepareSharedVolumeTrash(const std::string& topdir, dev_t device, ClTrashFolder& trash)
{
    const std::string shared = JoinPath(topdir, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode) || (info.st_mode & S_ISVTX) == 0)
        return EPERM;
    const std::string root = shared + "/" + std::to_string(::getuid());
    if (const int error = PrepareTrash(root))
        return error;
    if (!IsOnDevice(root, device))
        return EXDEV;
    trash = {root, topdir};
    return 0;
}

// $topdir/.Trash-$uid, ours alone.
int PrepareOwnVolumeTrash(const std::string& topdir, dev_t device, ClTrashFolder& trash)
{
    const std::string root = JoinPath(topdir, ".Trash-" + std::to_string(::getuid()));
    if (const int error = PrepareTrash(root))
        return error;
    struct stat info {};
    if (::lstat(root.c_str(), &info) != 0)
        return errno;
    if (info.st_uid != ::getuid())
        return EPERM;
    if (info.st_dev != device)
        return EXDEV;
    trash = {root, topdir};
    return 0;
}

int PrepareVolumeTrash(const std::string& path, dev_t device, ClTrashFolder& trash)
{
    const std::string folder = RealPath(ParentOf(path));
    if (folder.empty())
        return errno;
    const std::string topdir = TopDirectoryOf(folder, device);
    if (PrepareSharedVolumeTrash(topdir, device, trash) == 0)
        return 0;
    return PrepareOwnVolumeTrash(topdir, device, trash);
}

// The user may keep the home trash elsewhere through a link in their own data
// folder; nobody else can have put it there, so it is followed.
std::string FollowOwnLink(const std::string& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return folder;
    const std::string target = RealPath(folder);
    return target.empty() ? folder : target;
}

int PrepareHomeTrash(dev_t device, ClTrashFolder& trash)
{
    const std::string home = HomeTrashFolder();
    if (home.empty())
        return ENOENT;
    if (const int error = MakeFolderWithParents(ParentOf(home)))
        return error;
    const std::string root = FollowOwnLink(home);
    if (const int error = PrepareTrash(root))
        return error;
    if (!IsOnDevice(root, device))
        return EXDEV;
    trash = {root, std::string()};
    return 0;
}

int FindTrashFor(const std::string& path, dev_t device, ClTrashFolder& trash)
{
    // Only a file on another file system goes to its volume's trash: a home
    // trash that cannot be made is a failure, not a reason to trash elsewhere.
    const int error = PrepareHomeTrash(device, trash);
    if (error != EXDEV)
        return error;
    return PrepareVolumeTrash(path, device, trash);
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return path;
    return JoinPath(buffer, path);
}

// Escapes as in a URI path: everything but unreserved characters and "/".
std::string PercentEncode(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

// The original place as the trash records it: absolute for the home trash,
// relative to the volume's top folder for a volume trash.
std::string RecordedPath(const std::string& path, const ClTrashFolder& trash)
{
    if (trash.pathBase.empty())
        return AbsolutePath(path);
    const std::string real = JoinPath(RealPath(ParentOf(path)), NameOf(path));
    const std::string prefix = trash.pathBase == "/" ? "/" : trash.pathBase + "/";
    return real.rfind(prefix, 0) == 0 ? real.substr(prefix.size()) : real;
}

std::string LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The name in the trash: the file's own, then with ".2", ".3" ... appended,
// shortened so that the info record's name still fits the file system.
std::string TrashName(const std::string& name, int attempt)
{
    const std::string suffix = attempt == 1 ? std::string() : "." + std::to_string(attempt);
    const std::size_t room = NAME_MAX - std::char_traits<char>::length(kInfoSuffix) - suffix.size();
    return name.substr(0, room) + suffix;
}

int WriteInfoFile(int fd, const std::string& text)
{
    if (const int error = WriteAll(fd, text.data(), text.size()))
        return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Creates the info record under a name nobody else holds. 0, EEXIST (take the
// next name) or another errno.
int ReserveInfoFile(const std::string& infoPath, const std::string& text)
{
    ClFileDescriptor fd(::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.IsOpen())
        return errno;
    int error = WriteInfoFile(fd.Get(), text);
    if (const int closeError = fd.Close(); error == 0)
        error = closeError;
    if (error != 0)
        ::unlink(infoPath.c_str());
    return error;
}

int PutIntoTrash(const std::string& path, const ClTrashFolder& trash)
{
    const std::string info = "[Trash Info]\nPath=" + PercentEncode(RecordedPath(path, trash))
        + "\nDeletionDate=" + LocalTimeStamp() + "\n";
    const std::string name = NameOf(path);
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string trashName = TrashName(name, attempt);
        const std::string infoPath = trash.root + "/info/" + trashName + kInfoSuffix;
        const int reserved = ReserveInfoFile(infoPath, info);
        if (reserved == EEXIST)
            continue;
        if (reserved != 0)
            return reserved;
        const int moved = RenameNoReplace(path, trash.root + "/files/" + trashName);
        if (moved == 0)
            return 0;
        ::unlink(infoPath.c_str());
        if (moved != EEXIST)
            return moved;
    }
    return EEXIST;
}

} // namespace

std::string HomeTrashFolder()
{
    const std::string data = UserDataFolder();
    return data.empty() ? std::string() : data + "/Trash";
}

int MoveToTrash(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    ClTrashFolder trash;
    if (const int error = FindTrashFor(path, info.st_dev, trash))
        return error;
    return PutIntoTrash(path, trash);
}
