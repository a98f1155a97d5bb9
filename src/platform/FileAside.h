#pragma once
// Writing a file aside and putting it in place by rename, so that neither a
// killed writer nor a power loss leaves a half-written file under the real
// name. The temporary is created exclusively under a name nobody can guess
// beforehand ("<file>.tmp" and six random letters), so no link planted in
// the folder can redirect the write.
#include <cstddef>
#include <string>

#include "platform/FileErrorReason.h"

namespace platform {

// Creates the temporary beside `path` with the permissions a new file gets
// (or those of the file it will replace). Returns its descriptor (-1 on
// failure) and its name in `tmp`.
int CreateAside(const std::string& path, std::string* tmp);
// Writes every byte at the descriptor's position; false on any failure.
bool WriteWhole(int fd, const void* data, size_t size);
// Flushes the temporary to the disk, closes it and renames it to `path`;
// on failure the temporary is removed and errno says why. Closes `fd` in
// every case.
bool PutAsideInPlace(int fd, const std::string& tmp, const std::string& path);
// Flushes the folder of `path`, so the renames in it survive a power loss.
void SyncFolderOf(const std::string& path);
// The whole round: clears the leftovers of `path`, writes `bytes` aside,
// renames the temporary over `path` and flushes the folder. False (and the
// file as it was, no temporary left) when any step fails; `error` then
// holds the errno of the step that failed.
bool WriteFileAside(const std::string& path, const std::string& bytes, int* error = nullptr);

// The file a write to a name the operator chose (a save dialog's file, a
// print's output file) replaces: the name itself, or for a symbolic link
// the file the link leads to, so the link stays and its file gets the new
// content. Empty, with `error` kNotPlainFile, when that exists and is not a
// regular file: a device, a fifo or a folder is never replaced by a file.
std::string ChosenTarget(const std::string& chosen, int* error);
// WriteFileAside for a file the operator chose (through ChosenTarget).
// 0 when the file was written whole, else why (an errno or kNotPlainFile);
// an earlier file then stays byte for byte.
int SaveChosenFile(const std::string& chosen, const std::string& bytes);
// Removes the temporaries of `path` that killed writers left: regular files
// "<file>.tmp" + letters and digits, older than `minAgeSeconds` (a younger
// one may belong to a writer at work in another process; a caller that
// holds the file's lock knows none is at work and passes 0).
void RemoveLeftoversOf(const std::string& path, long minAgeSeconds = 60);

}  // namespace platform
