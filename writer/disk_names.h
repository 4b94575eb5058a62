// Names from the command line (UTF-8) as the bytes a C64 keyboard types for
// them in a character set, so that tavik --extract gives them back as they
// were typed; and a file's disk name and type taken from its host name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/charsets.h"

// A name that cannot be written; why, in a few words that follow the name
// in the message.
struct NameProblem {
    std::string why;
};

// The disk bytes of text, at most `limit` characters: each character the
// byte of 32..95 or 161..223 that charset shows as it (never one of the
// sets' copies elsewhere, and never 160, which ends a name); in petscii,
// which has no small letters, a..z are taken as its capitals. The DOS's
// separators and patterns , : " * ? = are refused. Empty with the problem
// where it cannot be written so.
std::optional<std::string> diskBytesOf(std::string_view text, Charset charset, size_t limit, NameProblem& problem);

// What a host file's name gives a disk file: its last component, less a
// final ".prg", ".seq" or ".usr" in any case, which also gives the type.
struct HostFileName {
    std::string name;
    std::optional<uint8_t> type;  // the closed type byte of the suffix
};
HostFileName diskNameOfPath(std::string_view path);

// The closed type byte of "prg", "seq" or "usr" (130, 129, 131); none for
// any other word.
std::optional<uint8_t> fileTypeNamed(std::string_view word);
