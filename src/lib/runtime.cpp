// The only translation unit that includes asio.
#include "lib/runtime.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <thread>

namespace vestrio {
namespace {

// hardware_concurrency may return 0 when the count is unknown, and a pool needs at least one
// thread.
std::size_t nombre_de_processeurs() { return std::max(1u, std::thread::hardware_concurrency()); }

asio::thread_pool& travailleurs() {
  static asio::thread_pool pool(nombre_de_processeurs());
  return pool;
}

asio::thread_pool& pool_bloquant() {
  // Blocked threads use little processor time, hence more of them than processors: 2 processors
  // give 4 threads, 8 give 16.
  static asio::thread_pool pool(std::max<std::size_t>(4, 2 * nombre_de_processeurs()));
  return pool;
}

}  // namespace

void lancer_tache(std::function<void()> tache) { asio::post(travailleurs(), std::move(tache)); }

void lancer_bloquant(std::function<void()> travail) { asio::post(pool_bloquant(), std::move(travail)); }

}  // namespace vestrio
