// The exit statuses of the programs, as scripts read them.
#pragma once

enum ExitStatus : int {
    kExitSuccess = 0,      // success, and the user's own ends (a quit, an abort, a typed break)
    kExitFailure = 1,      // an end after a message that the run failed, or input that ran out
    kExitUsage = 2,        // a malformed command line
    kExitMapProblems = 3,  // a disk map that shows problems
    kExitReport = 255,     // the standard report of a run error no handler took
};
