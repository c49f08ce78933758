/*
 * Whole-file helpers and path texts: UTF-8 paths, SDL streams, reading a
 * file into an owned buffer, INI documents from memory copies, file tests,
 * copying and moving, and taking paths apart.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "IniProcessing/ini_processing.h"

// SDL's stream, which these helpers open and read; its functions come with
// <SDL2/SDL_rwops.h>.
struct SDL_RWops;

namespace Files
{

//! An owned (or borrowed) byte block; byteCount is -1 when there is no data.
struct Data
{
    unsigned char* buffer = nullptr;
    int64_t byteCount = -1;
    bool ownsBuffer = false;

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    Data(Data&& other) noexcept;
    Data& operator=(Data&& other) noexcept;
    ~Data();

    //! Refers to the bytes without owning them; a buffer owned until now is released.
    void init_from_mem(const unsigned char* bytes, size_t size);

private:
    void release();
};

//! Opens a file as an SDL stream. What stands in the way of reading a file
//! that is there (a folder, a file the system refuses, a file of 2 GiB or
//! more) gives no stream and a warning that says so; a missing file gives no
//! stream and leaves the saying to the caller.
SDL_RWops* open_file(const char* path, const char* mode);

//! What stands in the way of reading the file at the path, as open_file
//! would say it ("it is a folder, not a file", "the file is 2 GiB or longer",
//! the system's reason; "it is no regular file" for a pipe, device or socket,
//! which it does not open); empty when it can be read or nothing is there.
std::string readProblem(const std::string& path);
FILE* utf8_fopen(const char* path, const char* mode);

Data load_file(const char* path);
//! False: load_file(path) finds a file's size by seeking to its end and reads
//! it buffered, as it reads any stream (the tests compare both ways).
extern bool g_sizeFromOpening;
Data load_file(SDL_RWops* stream, const char* name);
IniProcessing load_ini(const std::string& path);

void flush_file(SDL_RWops* stream);

//! 0 for no mark or UTF-8, 1 UTF-16BE, 2 UTF-16LE, 3 UTF-32BE, 4 UTF-32LE.
int skipBom(SDL_RWops* stream, const char** name = nullptr);

bool fileExists(const std::string& path);
bool deleteFile(const std::string& path);
bool copyFile(const std::string& to, const std::string& from, bool override = false);
bool moveFile(const std::string& to, const std::string& from, bool override = false);

std::string dirname(std::string path);
std::string basename(std::string path);
std::string basenameNoSuffix(std::string path);
std::string changeSuffix(std::string path, const std::string& suffix);
bool hasSuffix(const std::string& path, const std::string& suffix);
bool isAbsolute(const std::string& path);
void getGifMask(std::string& mask, const std::string& path);

} // namespace Files
