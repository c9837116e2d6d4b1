#pragma once
// The board's web page is replaced whole or not at all. Each build is a folder of its own, made
// beside the page's name under a name nobody can plant (a fresh random name, created by mkdir
// itself, so an existing one fails), filled with files created exclusively inside it, and switched
// in by one rename: the page's name is a symbolic link to the build's folder, replaced by a new
// link renamed over it. A web server keeps serving the same path and sees the old page or the new
// one, never a mixture; a build that fails leaves the old page as it was.
//
// The folders on the way to the page's name are reached under the protection of shared
// directories (common/protected_path.h): a link planted on the way by a user who may write in a
// sticky directory there is refused. At the page's name itself only a link to one of its own
// builds is switched; any other link is refused, as whoever may write in the folder that holds the
// page could have put it there to have a run as root replace another folder. A page folder of the
// old kind, a plain directory, is switched to a link by one exchange of names, and its page files
// removed.

#include <string>
#include <string_view>

#include "common/result.h"

namespace page_folder {

// Puts the regular files of `staged` (a private folder this run filled) into a new build of the
// page at `page`, switches the page to it and removes the build it replaces. `notes` gets what a
// sysop should know that is no failure (an old folder kept because it held other files).
bbs::MessageResult<> publish(std::string_view page, std::string_view staged, std::string& notes);

// Whether `name` is one of the build folders of a page whose last name is `leaf`.
bool is_build_name(std::string_view leaf, std::string_view name);

}  // namespace page_folder
