#include "platform/Trash.h"

#include "platform/Utf8Text.h"

#include "platform/FileDescriptor.h"
#include "platform/FileMover.h"
#include "platform/FilePath.h"
#include "platform/FolderEntry.h"
#include "platform/MountTable.h"
#include "platform/SpecialFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// One trash made ready: its files/ and info/ folders held open, and the folder
// its Path= entries are relative to (empty for the home trash, whose entries
// are absolute).
struct ClTrashFolder {
    ClTrashFolder(std::string base, int filesFd, int infoFd) : pathBase(std::move(base)), files(filesFd), info(infoFd)
    {
    }

    std::string pathBase;
    ClFileDescriptor files;
    ClFileDescriptor info;
    std::uint64_t device = 0;
    bool received = false;
    // Suffixes for names the trash holds already.
    std::mt19937_64 random{std::random_device{}()};
};

namespace {

constexpr const char* kInfoSuffix = ".trashinfo";
// Each name after the file's own carries a random suffix: a clash is rare even
// among millions of files of one name, so this many clashes in a row never come.
constexpr int kMaxNameAttempts = 64;
constexpr int kTrashFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

// Makes the trash's folders where missing and holds its files/ and info/
// folders open from then on.
int OpenTrash(const std::string& root, const std::string& pathBase, std::unique_ptr<ClTrashFolder>& trash)
{
    for (const std::string& folder : {root, root + "/files", root + "/info"})
        if (const int error = MakePrivateFolder(folder))
            return error;
    ClFileDescriptor files(::open((root + "/files").c_str(), kTrashFolderFlags));
    if (!files.IsOpen())
        return errno;
    ClFileDescriptor info(::open((root + "/info").c_str(), kTrashFolderFlags));
    struct stat status {};
    if (!info.IsOpen() || ::fstat(files.Get(), &status) != 0)
        return errno;
    trash = std::make_unique<ClTrashFolder>(pathBase, files.Release(), info.Release());
    trash->device = status.st_dev;
    return 0;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// $topdir/.Trash/$uid, usable only when the administrator made .Trash a real
// sticky folder: otherwise other users could plant links in it.
int OpenSharedMountTrash(const std::string& topdir, std::uint64_t device, std::unique_ptr<ClTrashFolder>& trash)
{
    const std::string shared = JoinPath(topdir, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode) || (info.st_mode & S_ISVTX) == 0)
        return EPERM;
    if (const int error = OpenTrash(shared + "/" + std::to_string(::getuid()), topdir, trash))
        return error;
    return trash->device == device ? 0 : EXDEV;
}

// $topdir/.Trash-$uid, ours alone.
int OpenOwnMountTrash(const std::string& topdir, std::uint64_t device, std::unique_ptr<ClTrashFolder>& trash)
{
    const std::string root = JoinPath(topdir, ".Trash-" + std::to_string(::getuid()));
    if (const int error = OpenTrash(root, topdir, trash))
        return error;
    struct stat info {};
    if (::lstat(root.c_str(), &info) != 0)
        return errno;
    if (info.st_uid != ::getuid())
        return EPERM;
    return trash->device == device ? 0 : EXDEV;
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

int OpenHomeTrash(std::unique_ptr<ClTrashFolder>& trash)
{
    const std::string home = HomeTrashFolder();
    if (home.empty())
        return ENOENT;
    if (const int error = CreateFolderWithParents(FolderToOpen(home), 0700))
        return error;
    return OpenTrash(FollowOwnLink(home), std::string(), trash);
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

// Where the open folder really is, links and ".." resolved by the kernel.
std::string FolderPathOf(int folder)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(folder)).c_str(), buffer, sizeof buffer);
    return length > 0 && static_cast<std::size_t>(length) < sizeof buffer
        ? std::string(buffer, static_cast<std::size_t>(length))
        : std::string();
}

// The original place as the trash records it: absolute for the home trash,
// relative to the mount's top folder for the trash of a mount.
std::string RecordedPath(const ClFolderEntry& entry, const std::string& path, const ClTrashFolder& trash)
{
    if (trash.pathBase.empty())
        return AbsolutePath(path);
    const std::string folder = FolderPathOf(entry.Folder());
    const std::string real = folder.empty() ? AbsolutePath(path) : JoinPath(folder, entry.Name());
    const std::string prefix = trash.pathBase == "/" ? "/" : trash.pathBase + "/";
    return real.rfind(prefix, 0) == 0 ? real.substr(prefix.size()) : real;
}

// Escapes as in a URI path: everything but unreserved characters and "/".
std::string PercentEncode(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~' || c == '/';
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

std::string LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "." and eight random letters or digits (40 bits).
std::string RandomSuffix(std::mt19937_64& random)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
    std::uint64_t bits = random();
    std::string suffix = ".";
    for (int i = 0; i < 8; ++i, bits >>= 5)
        suffix += kDigits[bits & 31];
    return suffix;
}

// The name cut to at most `room` bytes, never inside a UTF-8 character: a
// character that would not fit whole is left out, so a file manager shows the
// cut name without a broken last character. Bytes that are not UTF-8 count as
// characters of one byte each.
std::string CutToCharacters(const std::string& name, std::size_t room)
{
    return name.substr(0, Utf8PrefixLength(name, room));
}

// The name in the trash: the file's own at the first attempt, then with a
// random suffix, shortened so that the info record's name still fits the
// file system.
std::string TrashName(const std::string& name, int attempt, std::mt19937_64& random)
{
    const std::string suffix = attempt == 0 ? std::string() : RandomSuffix(random);
    const std::size_t room = NAME_MAX - std::char_traits<char>::length(kInfoSuffix) - suffix.size();
    return CutToCharacters(name, room) + suffix;
}

// Creates the info record under a name nobody else holds. 0, EEXIST (take
// another name) or another errno. Not flushed here: the clean-up flushes all
// its records at its end.
int ReserveInfoFile(int infoFolder, const std::string& infoName, const std::string& text)
{
    ClFileDescriptor fd(
        ::openat(infoFolder, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.IsOpen())
        return errno;
    int error = WriteAll(fd.Get(), text.data(), text.size());
    if (const int closeError = fd.Close(); error == 0)
        error = closeError;
    if (error != 0)
        ::unlinkat(infoFolder, infoName.c_str(), 0);
    return error;
}

int PutIntoTrash(const ClFolderEntry& entry, const std::string& recordedPath, ClTrashFolder& trash)
{
    const std::string info =
        "[Trash Info]\nPath=" + PercentEncode(recordedPath) + "\nDeletionDate=" + LocalTimeStamp() + "\n";
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string trashName = TrashName(entry.Name(), attempt, trash.random);
        const std::string infoName = trashName + kInfoSuffix;
        const int reserved = ReserveInfoFile(trash.info.Get(), infoName, info);
        if (reserved == EEXIST)
            continue;
        if (reserved != 0)
            return reserved;
        const int moved = RenameNoReplace(entry.Folder(), entry.Name(), trash.files.Get(), trashName);
        if (moved == 0) {
            trash.received = true;
            return 0;
        }
        ::unlinkat(trash.info.Get(), infoName.c_str(), 0);
        if (moved != EEXIST)
            return moved;
    }
    return EEXIST;
}

} // namespace

ClTrash::ClTrash() = default;

ClTrash::~ClTrash()
{
    // One flush per file system, not per file: recycling stays as fast as renaming.
    if (m_home && m_home->folder && m_home->folder->received)
        ::syncfs(m_home->folder->info.Get());
    for (const auto& [mount, slot] : m_mounts)
        if (slot.folder && slot.folder->received)
            ::syncfs(slot.folder->info.Get());
}

int ClTrash::HomeTrash(ClTrashFolder*& folder)
{
    if (!m_home) {
        m_home.emplace();
        m_home->error = OpenHomeTrash(m_home->folder);
    }
    folder = m_home->folder.get();
    return m_home->error;
}

int ClTrash::MountTrash(const ClFolderEntry& entry, std::uint64_t device, ClTrashFolder*& folder)
{
    std::uint64_t mountId = 0;
    if (const int error = GetMountId(entry.Folder(), mountId))
        return error;
    const auto [slot, added] = m_mounts.try_emplace(mountId);
    if (added) {
        const std::string topdir = FindMountPoint(mountId);
        slot->second.error = topdir.empty() ? ENOENT : OpenSharedMountTrash(topdir, device, slot->second.folder);
        if (slot->second.error != 0 && !topdir.empty())
            slot->second.error = OpenOwnMountTrash(topdir, device, slot->second.folder);
    }
    folder = slot->second.folder.get();
    return slot->second.error;
}

int ClTrash::Put(const ClFolderEntry& entry, const std::string& path)
{
    struct stat status {};
    if (const int error = entry.Status(status))
        return error;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    // Only a file the home trash cannot take goes to its mount's trash: a home
    // trash that cannot be made is a failure, not a reason to trash elsewhere.
    ClTrashFolder* home = nullptr;
    if (const int error = HomeTrash(home))
        return error;
    if (home->device == status.st_dev) {
        const int error = PutIntoTrash(entry, RecordedPath(entry, path, *home), *home);
        if (error != EXDEV)
            return error;
    }
    ClTrashFolder* mount = nullptr;
    if (const int error = MountTrash(entry, status.st_dev, mount))
        return error;
    return PutIntoTrash(entry, RecordedPath(entry, path, *mount), *mount);
}

std::string HomeTrashFolder()
{
    const std::string data = UserDataFolder();
    return data.empty() ? std::string() : data + "/Trash";
}

int MoveToTrash(const std::string& path)
{
    const ClFolderEntry entry(path);
    if (const int error = entry.OpenError())
        return error;
    ClTrash trash;
    return trash.Put(entry, path);
}
