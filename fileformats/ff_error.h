#pragma once
// The one shape in which every reader reports a failed read.

#include <cstdint>
#include <exception>
#include <string>

#include "ff_meta.h"

struct FileFormatsError
{
    //! The reporter's sentence followed by the rendered exception chain
    std::string message;
    //! The offending line, at most 50 bytes, made printable
    std::string line_text;
    //! -1: no line
    int32_t line_number = -1;

    void add_exc_info(const std::exception& e, long line_number, std::string&& line_text);
};

//! Text from a file made fit for a message: at most 50 bytes, CR and LF as
//! "r" and "n", every other byte outside blank to "~" as "?"
void FileFormats_makeExcerpt(std::string& text);

//! Renders an exception and its nested causes, one line each, indented by level
std::string exception_to_pretty_string(const std::exception& e, int level = 0);

//! A failed read: the error's text and line go into the record's file status,
//! which is marked invalid
void FileFormats_recordReadFailure(FileFormatMeta& meta, FileFormatsError& error);

//! The record was read from this file: its name and folder (nothing for an
//! input without a path)
void FileFormats_markReadFrom(FileFormatMeta& meta, const std::string& path);
