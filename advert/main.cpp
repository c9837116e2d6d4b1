// advert: the Quillmoor BBS's advertisement, run on the emulated PC with the display that the
// environment asks for. The advert itself always ends with exit code 0; a bad setting of the
// board's contact data ends it with the launcher's code for bad settings before anything runs, and
// the launcher has codes of its own for its settings and for runs that cannot go on.

#include <iostream>

#include "advert/contact/contact_settings.h"
#include "advert/run_sequence.h"
#include "display/launcher/launch.h"

int main() {
    const bbs::MessageResult<advert::ContactTexts> contact =
        advert::parse_contact_settings(advert::read_contact_environment());
    if (!contact.ok()) {
        std::cerr << contact.error().text << '\n';
        return display::kExitBadSettings;
    }
    return display::launcher::launch(
        [&contact](pc::Machine& pc) { advert::run_advert_with(pc, *contact); });
}
