#include "lib/demarrage.hpp"

int main() { vestrio::run(); }
