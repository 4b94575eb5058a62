// The character set of the user's locale: whether glyphs may be written as
// UTF-8 or must be ASCII stand-ins.
#pragma once

#include "host/glyphs.h"

// Sets the program's LC_CTYPE from the environment and reads its character
// set. Where the named locale is not installed, the first non-empty of
// LC_ALL, LC_CTYPE and LANG counts as UTF-8 when it names UTF-8.
TextEncoding localeEncoding();
