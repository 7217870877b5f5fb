#pragma once

#include "mail/message_mime.hpp"

#include <cstddef>

namespace vestrio {

// How deep multiparts are read as containers; a multipart nested deeper is one opaque part.
// The walks over the parts keep their own stacks, so this bounds memory, not the call stack.
inline constexpr std::size_t kProfondeurMaximale = 4096;

// Splits the message's bytes into its parts, in one pass over its lines: fills `parties`.
void decouper_parties(MessageMime& message);

}  // namespace vestrio
