#pragma once

// MD5 as published in RFC 1321, nothing added.

#include <cstddef>
#include <cstdint>
#include <string>

namespace md5
{

extern const char* const HEX_STRING;

const unsigned MD5_SIZE = 16;
const unsigned MD5_STRING_SIZE = 33;
const unsigned BLOCK_SIZE = 64;

//! An incremental digest.
class md5_t
{
public:
    md5_t();
    //! Digests one buffer at once; the 16 digest bytes go to `signature` when given.
    md5_t(const void* buffer, unsigned length, void* signature = nullptr);

    void initialise();
    //! Feeds bytes; ignored once finished.
    void process(const void* data, unsigned length);
    //! Closes the message; the 16 digest bytes go to `signature` when given.
    void finish(void* signature = nullptr);

    //! Copies the 16 digest bytes (only once finished).
    void get_sig(void* signature) const;
    //! Copies the 33-byte lower-case text with its NUL (only once finished).
    void get_string(void* text) const;

private:
    void processBlock(const unsigned char* block);

    uint32_t A = 0, B = 0, C = 0, D = 0;
    uint32_t message_length[2] = {0, 0};
    unsigned char stored[BLOCK_SIZE * 2] = {0};
    unsigned stored_size = 0;
    bool finished = false;
    unsigned char signature[MD5_SIZE] = {0};
    char str[MD5_STRING_SIZE] = {0};
};

//! Two lower-case digits per byte, stopping when fewer than two characters of room remain.
void sig_to_string(const void* signature, char* text, int size);
//! 32 lower-case digits back into 16 bytes (stops at the end of a shorter text).
void sig_from_string(void* signature, const char* text);

std::string string_to_hash(const std::string& text);
std::string mem_to_hash(const void* data, size_t size);
//! Lower-case digest of a file; "" when it cannot be opened.
std::string file_to_hash(const std::string& path);
//! The same in upper-case digits.
std::string file_to_hashGC(const std::string& path);

} // namespace md5
