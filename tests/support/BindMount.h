#pragma once
// A bind mount made by a test in the machine's own mount table, undone when it
// goes: a file shown at a second name, or a folder shown read-only at its own
// place. Mounting needs the super-user and a system that allows it; Mounted()
// is false where it was refused, and the test then skips. Keep the object
// after the temporary tree it mounts in, so that it is undone first.

#include <string>
#include <sys/mount.h>

class BindMount {
public:
    BindMount(const std::string& source, const std::string& target, bool readOnly = false) : m_target(target)
    {
        if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_mounted = true;
        // A bind mount takes its read-only flag only from a remount of its own.
        if (readOnly && ::mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            Unmount();
    }
    ~BindMount() { Unmount(); }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool Mounted() const { return m_mounted; }

    // Undoes the mount now; a mount still in use goes once its last user does.
    void Unmount()
    {
        if (m_mounted && ::umount2(m_target.c_str(), 0) != 0)
            ::umount2(m_target.c_str(), MNT_DETACH);
        m_mounted = false;
    }

private:
    std::string m_target;
    bool m_mounted = false;
};
