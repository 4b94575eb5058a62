// The images below a folder (-r): every file whose name is an image's
// (".d64" in any case, also behind a compressed stream's ending) or an
// archive's (which stands for the images inside), in the byte order of their whole paths, found one folder at a
// time so that a scan holds no more than the names of the folders it is in.
#pragma once

#include <functional>
#include <string>

// Whether path leads to a folder (a link to one included).
bool isFolder(const std::string& path);

// Calls image for each file below folder (folder/NAME.d64,
// folder/SUB/NAME.D64, ...) in the byte order of the paths it is handed,
// with the descriptor of the folder that holds it (open while image runs)
// and its name there: its path may be longer than any the system opens
// whole, so the file is opened through its folder. Folders are walked the
// same way, each from the one above, however deep. Links to files are taken
// (and so is a link that leads nowhere, which then fails to open), links to
// folders are not followed, so no walk goes round. A folder that cannot be
// read is handed to unreadable with the errno of the failure, and the scan
// goes on.
void scanFolder(const std::string& folder,
                const std::function<void(int folder, const std::string& name, const std::string& path)>& image,
                const std::function<void(const std::string& path, int error)>& unreadable);
