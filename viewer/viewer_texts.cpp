// The banner, the start's messages and the names as the viewer shows them.
#include "viewer_texts.h"

#include <algorithm>

#include "disk/records.h"

namespace {

constexpr std::string_view kTitle = "Tavik Disk Image v1.0";
constexpr std::string_view kCredit = "A 1541 disk image viewer by the d64tools team";

}  // namespace

// Three codes share one message because each means that the image could not be opened under its
// name. Codes without a text of their own show their number.
Text errorMessageOf(const RunError& error) {
    switch (error.code()) {
    case RunErrorCode::BadFileNameOrNumber:
    case RunErrorCode::FileNotFound:
    case RunErrorCode::FileAlreadyOpen:
        return "Disk Image Not Found.";
    case RunErrorCode::PathNotFound:
        return "Invalid Path.";
    default:
        return "Program Terminated.   ErrorCode:" + formatNumber(error.number());
    }
}

void banner(Console& console) {
    console.clear();
    console.putLine(kTitle);
    console.putLine(kCredit);
    console.put(repeatByte(kColumns, kHorizontalLine));
}

// Positions count from 1 and 0 means not found. For C:\DISKS\GAME.D64 extPos is 14 and the search
// starts at 6, finds the backslash at 9 and leaves GAME.D64. Without a separator in the window the
// whole path is returned.
Text displayNameOf(const Text& imagePath, int extPos) {
    if (imagePath.size() <= 11) return imagePath;
    // The window starts 8 characters before ".D64"; a ".D64" nearer the
    // start than that opens the window at the first character.
    const int start = std::max(extPos - 8, 1);
    int slash = findText(start, imagePath, "\\");
    int other = findText(start, imagePath, "/");
    // The earlier of the two separators counts, so folders after it stay in the name.
    if (other > 0 && (slash == 0 || other < slash)) slash = other;
    const int colon = findText(start, imagePath, ":");
    Text name = imagePath;
    if (slash > 0) name = substring(imagePath, slash + 1, 32767);
    // A colon inside the window overrides any slash found.
    if (colon > 0) name = substring(imagePath, colon + 1, 32767);
    return name;
}

Text fittedToRoom(const Text& name, int room) {
    if (room < 1 || static_cast<int>(name.size()) <= room) return name;
    // The mark takes one place of the room: 15 characters in a room of 10 become "<" and the last
    // 9.
    return "<" + name.substr(name.size() - static_cast<size_t>(room - 1));
}

Text convertName(const uint8_t* bytes, size_t n) {
    Text out;
    appendConvertedName(out, bytes, n);
    return out;
}

void appendConvertedName(Text& out, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        // One character per byte, so columns keep their places. The padding test comes first, and
        // bytes from 32 up pass unchanged.
        out += b == kNamePadding ? '\0' : b < 32 ? '.' : static_cast<char>(b);
    }
}

Charset charsetOf(const Invocation& invocation, Charset byDefault) {
    return charsetNamed(invocation.value("charset")).value_or(byDefault);
}
