/*
 * Checks that generated identifiers have the version 4 form and differ, and that a refusal by the
 * kernel's random source comes back as an error with the system's text. The refusal is real: a
 * seccomp filter makes the system call fail. Such a filter can't be taken off again, so the
 * failing calls run on a thread that ends with them.
 */
#include "lib/aleatoire.hpp"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <regex>
#include <thread>

namespace vestrio {
namespace {

TEST(Aleatoire, UnIdentifiantV4EnMinusculesEtChaqueFoisNouveau) {
  const auto premier = identifiant_v4();
  const auto second = identifiant_v4();
  ASSERT_TRUE(premier) << premier.erreur;
  ASSERT_TRUE(second) << second.erreur;
  const std::regex forme("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(*premier, forme)) << *premier;
  EXPECT_TRUE(std::regex_match(*second, forme)) << *second;
  EXPECT_NE(*premier, *second);
}

// On a thread of its own, where every call to the random source fails with EPERM.
template <typename Appel>
void sans_source_aleatoire(Appel appel) {
  std::thread fil([&] {
    // Loads the call number; on getrandom it falls through to the EPERM return, otherwise it jumps
    // over one instruction and allows the call.
    sock_filter regles[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog programme{static_cast<unsigned short>(std::size(regles)), regles};
    // An unprivileged thread must set this before the kernel accepts its filter.
    ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programme), 0);
    appel();
  });
  fil.join();
}

TEST(Aleatoire, UneSourceEnPanneDonneLeTexteDuSysteme) {
  Resultat<std::string> identifiant;
  Resultat<void> octets;
  sans_source_aleatoire([&] {
    identifiant = identifiant_v4();
    std::uint8_t tampon[4];
    octets = octets_aleatoires(tampon);
  });
  EXPECT_FALSE(identifiant);
  EXPECT_EQ(identifiant.erreur, "Operation not permitted (os error 1)");
  EXPECT_FALSE(octets);
  EXPECT_EQ(octets.erreur, "Operation not permitted (os error 1)");
}

}  // namespace
}  // namespace vestrio
