#pragma once
// Links planted by another user in a directory that anyone may write in, for the tests of how the
// programs follow links. The tests run as root, the victim such a link is aimed at; the links are
// made by an ordinary user (nobody, through setpriv).

#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

// Why links cannot be planted for the victim here, for a test to skip on: not root, or no ordinary
// user may run programs (in a chroot only root may enter, say). When they can, the kernel's
// protection is shown as off (below) and the answer is none.
std::optional<std::string> why_no_links_can_be_planted();

// Makes the directory (created when missing) sticky and writable by anyone, as /tmp is, owned by
// root. Everything on the way to it must let nobody enter.
void make_shared_directory(const std::filesystem::path& directory);

// A symbolic link at `link` to `target`, made by nobody; false when it could not be made.
bool plant_link_as_nobody(const std::string& target, const std::filesystem::path& link);

// A FIFO at `path`, made by nobody; false when it could not be made.
bool plant_fifo_as_nobody(const std::filesystem::path& path);

// Shows the kernel's fs.protected_symlinks as 0 to this process and to the programs it starts (a
// private mount namespace with a 0 bound over the setting): only the programs' own rule can then
// be what refuses a planted link, whatever the machine's setting. False when that cannot be done
// (not root, no mount namespaces); the setting is then shown as the machine has it.
bool show_link_protection_as_off();

}  // namespace test_support
