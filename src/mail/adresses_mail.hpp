#pragma once

#include "lib/reponse_commande.hpp"

#include <string>
#include <string_view>

namespace vestrio {

struct AdresseMail {
  std::string nom;      // display name, decoded; empty when missing
  std::string adresse;  // e-mail address; empty when missing
};

// The first address of a raw address header; in groups, the first member of the first group
// holding any.
AdresseMail premiere_adresse(const std::string& valeur);

// Every address of a raw address header, the members of its groups in order, each as
// "Nom <adresse>", or the one of the two it has.
Json adresses_mail(const std::string& valeur);

// The display name of the first address of a raw address list; the raw text when none reads.
std::string decoder_nom_adresse(std::string_view brut);

}  // namespace vestrio
