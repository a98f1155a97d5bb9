#pragma once
// Writing a file aside and putting it in place by rename, so that neither a
// killed writer nor a power loss leaves a half-written file under the real
// name. This is the one way every file of the programs reaches the disk:
// a name that is a symbolic link is written through to the file it leads
// to (the temporary beside that file), a file the operator made read-only
// is refused and stays, and only the writer's own temporaries are cleaned.
// The temporary is created exclusively, never through a link, under a name
// nobody can guess beforehand ("<file>.tmp", six random letters and six
// check letters that follow from them and the file's name), so no link
// planted in the folder can redirect the write, and no name the writer did
// not make is ever taken for one of its leftovers.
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
// The file a write to `path` replaces (ChosenTarget: a link's file) in
// `target`; 0 when it may be replaced, else why not: kNotPlainFile, EACCES
// for a file without any write permission (root included: the operator's
// protection), EROFS, or the errno of the link's lookup.
int WritableTarget(const std::string& path, std::string* target);
// The whole round: finds the file to replace (WritableTarget), clears its
// leftovers, writes `bytes` aside, renames the temporary over it and
// flushes the folder. False (and the file as it was, no temporary left)
// when any step fails; `error` then holds the errno (or kNotPlainFile) of
// the step that failed.
bool WriteFileAside(const std::string& path, const std::string& bytes, int* error = nullptr);

// The file a write to a name the operator chose (a save dialog's file, a
// print's output file) replaces: the name itself, or for a symbolic link
// the file the link leads to, so the link stays and its file gets the new
// content. Empty, with `error` kNotPlainFile, when that exists and is not a
// regular file: a device, a fifo or a folder is never replaced by a file.
std::string ChosenTarget(const std::string& chosen, int* error);
// WriteFileAside for a file the operator chose, as an int.
// 0 when the file was written whole, else why (an errno or kNotPlainFile);
// an earlier file then stays byte for byte.
int SaveChosenFile(const std::string& chosen, const std::string& bytes);
// A name beside `path` that only the writer makes: "<file><mark>", six
// random letters and six check letters that follow from the file's name,
// the mark and the random letters. IsOwnName is true for such a name only
// (`name` without its folder), so a leftover the writer finds is known for
// its own, and a name someone else gave that merely looks like one is not.
std::string OwnName(const std::string& path, const std::string& mark);
bool IsOwnName(const std::string& path, const std::string& name, const std::string& mark);
// True when `name` is a temporary CreateAside makes for `path`
// (IsOwnName with the mark ".tmp").
bool IsTemporaryOf(const std::string& path, const std::string& name);
// Removes the temporaries of `path` that killed writers left: regular files
// named as CreateAside names them (IsTemporaryOf), older than
// `minAgeSeconds` (a younger
// one may belong to a writer at work in another process; a caller that
// holds the file's lock knows none is at work and passes 0).
void RemoveLeftoversOf(const std::string& path, long minAgeSeconds = 60);

}  // namespace platform
