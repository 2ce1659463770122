// File primitives by handle, used by the forms engine to read the screen
// library pair: existence test, open, read (into a string, a byte span, or
// line by line), size, seek, close, the loader of a saved memory image, and
// one shared file error code that callers test after a group of calls.
// No primitive throws or prompts: failures come back as the result (handle
// -1, size -1, 0) and the error code. Relies on console/os_file.h.
//
// Handles are small integers: 0-4 are the standard devices (0-2 stdin,
// stdout, stderr; 3 and 4 stand for the auxiliary and printer devices and are
// never opened), so FileClose refuses 0-4 and FileSeek refuses 0 (code 52).
// Names are 1 to 64 characters (else code 64) and are matched without
// regard to case in their directory (ResolveFileName).
//
// Host errno -> file error code:
//   ENOENT 53          EACCES, EPERM 75     ENFILE 67 (system table full)
//   EMFILE 78 (this program's handles used up)   ENOSPC, EDQUOT 61
//   EIO 57             EROFS 70             ENOTDIR, ELOOP 76
//   EEXIST 58          ENAMETOOLONG 64      EBADF 52      ENXIO, ENODEV 68
//   EBUSY, ETXTBSY 86 (sharing violation)   EISDIR 75     EXDEV 74
//   EAGAIN/EWOULDBLOCK on a lock 85         anything else 127
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace warble {

// The file error code shared by every primitive here (0 = no error).
int FileErrorCode();
// -1 if the file error code is not 0, else 0.
int FileError();
// Sets the file error code.
void SetFileError(int code);
// The file error code of a host errno value (table above).
int FileErrorOfErrno(int errnoValue);

// The path to use for name inside dir: the existing entry whose name equals
// name exactly, else one that equals it without regard to ASCII case (the
// first in byte order when several do), else dir/name as given (for a new
// file). An empty dir is the current directory and adds no prefix.
std::string ResolveFileName(std::string_view dir, std::string_view name);
// The same for a name that may carry a directory part: the last component
// is resolved inside the directory before the last "/".
std::string ResolveFileName(std::string_view path);

// -1 if a file (not a directory) of that name exists, 0 otherwise. A missing
// file sets no code; a bad name sets 64; other failures their code.
int FileExists(std::string_view name);

// Opens the file for reading and writing (reading only when the file is
// read-only); handle = the new handle, or -1 with the code set.
void FileOpen(std::string_view name, int& handle);

// Closes a handle; 0-4 and handles not open are refused with 52.
void FileClose(int handle);

// Reads buffer.size() bytes from the current position into buffer's own
// characters; an empty buffer sets 83, fewer bytes than asked set 62 (the
// bytes that were read are in front, the rest of the buffer is unchanged).
void FileRead(int handle, std::string& buffer);

// Reads data.size() bytes into data; size 0 sets 83, fewer bytes set 62.
void FileReadVar(int handle, std::span<std::uint8_t> data);
// The same for a char buffer.
void FileReadVar(int handle, std::span<char> data);

// Reads one text line of at most buffer.size() bytes (the buffer's length is
// the read size; its contents are overwritten): the bytes before a carriage
// return (the line feed after it is skipped), or the rest of the file when
// it has none; a final end-of-file mark (26) is dropped. Nothing left sets
// 62; a full buffer without a carriage return sets 83 and returns it whole.
std::string FileReadLine(int handle, std::string& buffer);

// The file's length in bytes, leaving the position unchanged; -1 on failure.
std::int32_t FileSize(int handle);

// Sets the position to byte offset position (0 = start); handle 0 is 52.
void FileSeek(int handle, std::int32_t position);

// Opens name for reading, skips the 7-byte header of a saved memory image
// and reads the rest (at most 65535 bytes) into buffer, then closes it. A
// file of 7 bytes or fewer sets 62 and leaves buffer empty.
//   OFFSET  SIZE        DESCRIPTION
//   0       7           header of the saved image, not read
//   7       <= 65535    the image, returned as it stands
void LoadImageFile(std::string_view name, std::vector<std::uint8_t>& buffer);

// Closes every handle FileOpen gave out (used by the error trap).
void FileCloseAll();

}  // namespace warble
