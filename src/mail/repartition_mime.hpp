#pragma once

#include "mail/message_mime.hpp"

namespace vestrio {

// Spreads the split parts over the text bodies, the HTML bodies and the attachments, walking
// them depth first in the message's order.
void repartir_parties(MessageMime& message);

}  // namespace vestrio
