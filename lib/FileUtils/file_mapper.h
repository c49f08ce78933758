/*
 * A read-only view of a whole file in memory.
 */
#pragma once

#include <cstddef>
#include <string>

/* Owns its mapping: a pointer from data() ends with close_file(), another opening or destruction.
   Copies are declared but no moves, so moving a mapper maps the file again. */
class FileMapper
{
public:
    FileMapper();
    explicit FileMapper(const std::string& path);
    FileMapper(const FileMapper& other);
    FileMapper& operator=(const FileMapper& other);
    ~FileMapper();

    bool open_file(const std::string& path);
    void close_file();

    const void* data() const { return m_address; }
    size_t size() const { return m_size; }
    std::string error() const { return m_error; }

private:
    void* m_address = nullptr;
    size_t m_size = 0;
    int m_handle = -1;
    /* Emptied by close_file(); copying takes an empty path as nothing mapped. */
    std::string m_path;
    std::string m_error;
};
