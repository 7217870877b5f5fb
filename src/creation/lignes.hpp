#pragma once

#include <functional>
#include <string_view>

namespace vestrio {

// Longest line handed on; a longer one ends the delivery as an invalid line does.
inline constexpr std::size_t kLongueurLigneMaximale = 64 * 1024 * 1024;

// Reads the descriptor to its end and hands on each line without its LF (and one CR just before
// it); the last line comes even without LF. The first line that is not valid UTF-8, or is longer
// than the maximum, ends the delivery, but the stream is still read to its end so that the writer
// never blocks on a full pipe.
void lire_lignes(int fd, const std::function<void(std::string_view ligne)>& livrer);

}  // namespace vestrio
