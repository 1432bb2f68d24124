// Temporary output files that a terminating signal removes before the
// program ends (or that never had a name), so an interrupted run leaves
// nothing beside its output.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>

#include "fxcommon/ReplacingFile.h"

namespace fxhost {

// Installs the handlers once, for every signal whose default action ends
// the program (a signal the caller ignores, or handles itself, is left as
// it is): they remove every pending file, then end the program by the same
// signal, so a shell reports 128 + its number.
void RemoveTempOutputsOnSignal();

// Opens path for writing from an empty start, creating it as fopen's "wb"
// does, or answers null with errno set. A file that holds bytes is cut to
// nothing; an empty one (a fresh temporary) is left as it is: ext4 marks a
// file truncated to nothing and writes all of it back when it is closed, in
// the closing thread, a wait of tens of milliseconds for a large image.
std::FILE* OpenEmptied(const std::string& path);
// The same as a descriptor opened with access O_WRONLY or O_RDWR, or -1
// with errno set.
int OpenEmptiedDescriptor(const std::string& path, int access);

// A fresh file beside `target` (fxcommon::ReplacingFile): unnamed where the
// file system allows it, so a run killed outright leaves nothing behind,
// else named and locked, so the next run to the target removes it; removed
// on destruction unless it was committed. A target that is a symbolic link
// is written through: the file is made beside the file the link leads to
// and replaces that one. It takes the permissions of the file it replaces,
// or those of a new file.
class TempOutput {
public:
    explicit TempOutput(const std::string& target);
    ~TempOutput();
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    // False with the reason when the file could not be created.
    bool Ok(std::string* error) const;
    // A name the writers open the file by (/proc/self/fd/N for an unnamed
    // one); empty once committed.
    const std::string& Path() const;
    // Syncs the file, renames it over the target and syncs the folder:
    // false with the reason, the file then still pending.
    bool Commit(std::string* error);

private:
    std::string target_;
    std::string error_;
    mode_t mode_ = 0600;  // given as the file is committed
    std::optional<fxcommon::ReplacingFile> file_;
    int slot_ = -1;
};

}  // namespace fxhost
