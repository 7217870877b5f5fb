#include "lib/demarrage.hpp"

namespace vestrio {

void run() {}

}  // namespace vestrio
