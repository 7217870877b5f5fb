#pragma once

#include <string>
#include <string_view>

namespace vestrio {

// True for every code point Unicode counts as white space (tab to carriage return, space, U+0085,
// no-break spaces, the typographic spaces, line and paragraph separators, ideographic space).
bool est_blanc(char32_t point);

// The text with its leading and trailing white space (in the sense of `est_blanc`) removed. A text
// that is not valid UTF-8 comes back unchanged.
std::string rogner_blancs(std::string_view texte);

}  // namespace vestrio
