#pragma once

#include "lib/resultat.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vestrio {

// One entry of a zip archive as its central directory stores it: the name's bytes untouched (no
// separator rewritten, no character set applied), and what tells whether the entry can be opened.
struct EntreeStockee {
  std::string nom;
  std::uint16_t drapeaux = 0;
  std::uint16_t methode = 0;
  std::uint64_t taille = 0;    // uncompressed size, as announced
  std::uint64_t position = 0;  // offset of its local header
};

// The entries of the zip archive open on `fd`, in the order of its central directory (ZIP64 records
// read). At most `maximum` entries are read; one more gives the text `trop`. A file that is no
// readable zip gives the text `pas_un_zip`.
Resultat<std::vector<EntreeStockee>> lire_repertoire_zip(int fd, std::uint64_t maximum, const std::string& trop,
                                                         const std::string& pas_un_zip);

}  // namespace vestrio
