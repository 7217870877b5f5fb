#pragma once

#include <string>
#include <string_view>

namespace vestrio {

// A plain-text rendering of an HTML text: tags dropped (with the content of script, style,
// head and title), block tags as line breaks, the usual entities decoded.
std::string html_en_texte(std::string_view html);

// An HTML page showing a plain text: line feeds as "<br/>", carriage returns dropped, "<" as
// "&lt;", nothing else changed.
std::string html_de_texte(std::string_view texte);

}  // namespace vestrio
