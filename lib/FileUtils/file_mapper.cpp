/*
 * Keeps one file at a time mapped into memory through the platform layer, with address, size,
 * handle and path set and reset together. A failed opening leaves nothing mapped and sets the
 * error text, which outlives close_file() and is cleared by a successful opening.
 */
#include "FileUtils/file_mapper.h"

#include "Platform/fs_platform.h"

FileMapper::FileMapper() = default;

FileMapper::FileMapper(const std::string& path)
{
    open_file(path);
}

// Maps the file again by its path, so a copy has its own mapping and can fail where the original
// succeeded.
FileMapper::FileMapper(const FileMapper& other)
{
    if (!other.m_path.empty())
        open_file(other.m_path);
    else
        m_error = other.m_error;
}

FileMapper& FileMapper::operator=(const FileMapper& other)
{
    // For a self-assignment, close_file() would clear the very path that is to be opened.
    if (this != &other)
    {
        close_file();
        if (!other.m_path.empty())
            open_file(other.m_path);
        else
            m_error = other.m_error;
    }
    return *this;
}

FileMapper::~FileMapper()
{
    close_file();
}

bool FileMapper::open_file(const std::string& path)
{
    close_file();

    PlatformFs::MappedFile_t mapped;
    switch (PlatformFs::mapFile(path, mapped))
    {
    case PlatformFs::MapResult::OpenFailed:
        m_error = "Failed to open file " + path;
        return false;
    case PlatformFs::MapResult::MapFailed:
        m_error = "Failed to map file " + path;
        return false;
    case PlatformFs::MapResult::AddressFailed:
        m_error = "Failed to take map address for a file " + path;
        return false;
    case PlatformFs::MapResult::Ok:
        break;
    }

    m_address = mapped.address;
    m_size = mapped.size;
    m_handle = mapped.handle;
    m_path = path;
    m_error.clear();
    return true;
}

// With nothing open, unmapFile() still runs, on a null address and handle -1.
void FileMapper::close_file()
{
    PlatformFs::MappedFile_t mapped;
    mapped.address = m_address;
    mapped.size = m_size;
    mapped.handle = m_handle;
    PlatformFs::unmapFile(mapped);

    m_address = nullptr;
    m_size = 0;
    m_handle = -1;
    m_path.clear();
}
