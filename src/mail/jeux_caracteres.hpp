#pragma once

#include "mail/message_mime.hpp"

#include <string>

namespace vestrio {

// Bytes in the named character set as UTF-8; unknown sets and bytes that do not convert give
// U+FFFD, never an error.
std::string en_utf8(const std::string& octets, const std::string& jeu);

// A text part's content as UTF-8: its transfer encoding, then its charset, undone.
std::string texte_decode(const MessageMime& message, std::size_t partie);

}  // namespace vestrio
