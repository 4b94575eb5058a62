// A plain mode of tavik, or a command of lodek, run in-process on a command
// line, as the program runs it after its options: the malformed line, or
// the run's standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

struct PlainRun {
    int status = 0;
    std::string out;
    std::string err;
};

// args: the words after "tavik". Glyphs in UTF-8. A malformed line gives
// status 2 and what is malformed in err.
PlainRun runTavik(const std::vector<std::string>& args);
// The same for lodek: args are the words after "lodek".
PlainRun runLodekCommand(const std::vector<std::string>& args);
