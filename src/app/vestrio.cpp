/*
 * Enters the program and leaves all the work to run.
 */
#include "app/demarrage.hpp"

int main() { vestrio::run(); }
