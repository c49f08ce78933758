#pragma once
// Makes a folder refuse new, renamed and removed entries while the object
// lives, as a read-only folder does: its write permission goes, and for a
// process that ignores permissions (root) the folder is also marked
// immutable where the file system allows it. ok() tells whether the folder
// really refuses writes; both changes are undone at the end.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace TestSupport
{

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::string& path) : m_path(path)
    {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        m_chmod = ::chmod(path.c_str(), 0555) == 0;
        if (::geteuid() == 0)
            m_immutable = setImmutable(true);
        m_ok = probe();
    }

    ~ReadOnlyFolder()
    {
        if (m_immutable)
            setImmutable(false);
        if (m_chmod)
            ::chmod(m_path.c_str(), m_mode);
    }

    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ok() const { return m_ok; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    // a file cannot be made in the folder
    bool probe() const
    {
        const std::string probePath = m_path + "/.write-probe";
        const int fd = ::open(probePath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probePath.c_str());
        return false;
    }

    std::string m_path;
    mode_t m_mode = 0755;
    bool m_chmod = false;
    bool m_immutable = false;
    bool m_ok = false;
};

} // namespace TestSupport
