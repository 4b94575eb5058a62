// The folder that --extract writes its files into: opened once, every name
// relative to it, each file written whole or not at all (whole_file_writer.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/whole_file_writer.h"

class OutputFolder {
public:
    // The folder at path, or nullopt with the errno of the failure (a
    // missing folder, a file that is no folder, ...). It is opened only as
    // a place (O_PATH), so that a folder the user may write but not read
    // takes the files. While one is open, every signal whose default action
    // ends the program removes a temporary file, or a file written in place
    // that is not whole, before it ends the program (a signal the caller
    // ignored or handles stays so).
    static std::optional<OutputFolder> openFolder(const std::string& path, int& error);
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    ~OutputFolder();

    // Writes bytes under name (a name in the folder, no '/'); with replace,
    // a file or link of that name is replaced (the link itself, never what
    // it leads to), a folder never.
    WriteResult writeWhole(const std::string& name, std::string_view bytes, bool replace) {
        return writer_.write(name, bytes, replace);
    }
    // WriteWay::InPlace once the folder's file system has shown that it can
    // neither link a file nor rename one without replacing.
    WriteWay way() const { return writer_.way(); }

private:
    explicit OutputFolder(int fd) : fd_(fd), writer_(fd, "tavik") {}
    int fd_;
    WholeFileWriter writer_;
};
