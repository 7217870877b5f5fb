#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vestrio {

std::string minuscules(std::string_view texte);
std::string sans_blancs(std::string_view texte);

// The unfolded value of the last header named `nom` (any case) in a header block.
std::optional<std::string> chercher_entete(std::string_view bloc, std::string_view nom);

// A structured header value with its comments, "(...)" outside quoted strings, nested ones and
// escaped characters included, each turned into one space.
std::string sans_commentaires(std::string_view valeur);

// The first item of a structured header value (the media type of a Content-Type, the type of a
// Content-Disposition, the name of a transfer encoding): comments and blanks removed, lower case.
std::string valeur_principale(std::string_view valeur);

// A parameter of a Content-Type (`disposition` false) or Content-Disposition value, comments
// ignored, continuations and encoded values joined and decoded; nothing when it is missing.
std::optional<std::string> parametre_entete(const std::optional<std::string>& valeur, const char* nom,
                                            bool disposition);

// The decoding of the encoded words (RFC 2047) of a raw header text.
std::string decoder_texte_entete(std::string_view brut);

}  // namespace vestrio
