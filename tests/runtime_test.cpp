/*
 * Checks that lancer_tache and lancer_bloquant run their work away from the calling thread, each
 * job handing its thread's id back through a promise on which the test waits.
 */
#include "lib/runtime.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vestrio {
namespace {

TEST(Runtime, UneTacheNeTournePasSurLeFilAppelant) {
  std::promise<std::thread::id> fil;
  lancer_tache([&] { fil.set_value(std::this_thread::get_id()); });
  EXPECT_NE(fil.get_future().get(), std::this_thread::get_id());
}

TEST(Runtime, LeTravailBloquantTourneAPart) {
  std::promise<std::thread::id> fil;
  lancer_bloquant([&] { fil.set_value(std::this_thread::get_id()); });
  EXPECT_NE(fil.get_future().get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace vestrio
