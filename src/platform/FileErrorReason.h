#pragma once
// Why a file or a port could not be read, written or opened, said in the
// windows' language: the one table from an errno value to the operator's
// words. Every message that names a failed file read, write, open or
// listing, and every failed serial port, takes its reason from here (never
// from strerror, which speaks the C library's English).
#include <string>
#include <vector>

namespace platform {

// A reason of the suite's own beside the errno values: the name is a
// folder, a device, a fifo or a socket where a plain file was expected.
constexpr int kNotPlainFile = -1;
// A file that must hold a record and holds no bytes at all (emptied): read,
// it would give every key its default, a record of another kind.
constexpr int kEmptyFile = -3;
// A file that must hold a record and has text with no key in it (binary
// garbage, blank lines, section names alone): read, it would give every key
// its default, a record of another kind, as an emptied file would.
constexpr int kNoRecord = -4;

// Where the failure was met. A port has words of its own where the same
// errno means something else there (EIO: a device unplugged; EBUSY: another
// program holds it); any other error is said as for a file.
enum class TErrorPlace { File, Port };

// The reason for `error` (an errno value, kNotPlainFile, kEmptyFile or kNoRecord) in `language`
// (0 English, 1 Russian, 2 Ukrainian; any other value is English), lower
// case, no final full stop: "the disk is full", "доступ запрещён". Values
// without words of their own read "system error <n>".
std::string FileErrorReason(int error, int language);
// The same in the windows' language (QtLanguage()).
std::string FileErrorReason(int error);
// The reason met at `place`.
std::string ErrorReason(int error, int language, TErrorPlace place);
// The errno values that have words of their own at `place`.
std::vector<int> ErrorsWithWords(TErrorPlace place);

}  // namespace platform
