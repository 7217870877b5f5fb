#pragma once

#include "mail/message_mime.hpp"

#include <string>
#include <string_view>

namespace vestrio {

// Base64 that skips what is not of its alphabet and stops at the padding.
std::string decoder_base64_souple(std::string_view texte);

// Quoted-printable; an "=" that starts no escape is kept as it is.
std::string decoder_qp(std::string_view texte);

// A part's body with its Content-Transfer-Encoding undone.
std::string octets_decodes(const MessageMime& message, std::size_t partie);

}  // namespace vestrio
