#pragma once
// The board's networks as the contact screen's network line shows them: " LABEL ADDRESS" for each,
// in the order the sysop gives them.

#include <string>
#include <string_view>

#include "common/result.h"

namespace advert {

// A node address "zone:net/node", "zone:net/node.point", either with "@domain" after it: the parts
// in digits, the domain of letters, digits, hyphens and dots (as "21:1/100@fsxnet").
bool is_node_address(std::string_view text);
// A network's name as the line shows it: letters and digits ("Fido", "fsxNet", "RANet").
bool is_network_label(std::string_view text);

// " LABEL ADDRESS", the network line's part for one network.
std::string network_line_entry(std::string_view label, std::string_view address);

// The network line of "LABEL ADDRESS, LABEL ADDRESS, ...", entries separated by commas, blanks
// around them free; or, as the error, the first entry that is not a label, blanks and a node
// address.
bbs::Result<std::string, std::string_view> network_line_of(std::string_view list);

}  // namespace advert
