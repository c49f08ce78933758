#pragma once
// The file a gameplay record is written to. It is made under a temporary name
// beside the name it gets and held while its level runs, so that no other
// start of the program takes it for one a killed run left; it gets its name
// when the record ends. A record that cannot be written, or stops being
// written (a full or read-only disk), is said once, on screen and in the log,
// with its file and the reason; what reached the file after a whole header
// keeps its name as a record cut short, a record without its whole header
// leaves nothing.

#include <cstdio>
#include <string>

namespace RecordFile
{

// Makes the file of a record named after `stem` ("<stem>.rec", or
// "<stem>-<n>.rec" when that is taken); `path` is the name it gets. Its
// stream, or null after saying why.
FILE* create(const std::string& stem, std::string& path);

// Whether what was written so far reached the file whole. When it did not,
// the record ends there: said, closed (`f` becomes null) and, after the first
// call, kept under `path` with what it holds; a failure at the first call
// (the header) leaves nothing.
bool written(FILE*& f, std::string& path);

// Ends the record: flushed, closed and given its name (`path` changes when
// another record took that name meanwhile); any failure is said.
void finish(FILE*& f, std::string& path);

// Closes the record and removes it: a record no frame reached, or one a test
// closes.
void discard(FILE*& f, std::string& path);

// What killed runs left in a records folder: a record keeps what its lines
// brought to the disk, so it gets its name; an empty one is removed.
void collectStale(const std::string& folder);

} // namespace RecordFile
