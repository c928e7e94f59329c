// A program that ends in std::terminate while an exception is being handled,
// so that the program's own terminate handler runs.
#include <exception>
#include <stdexcept>

int main() {
  try {
    throw std::runtime_error("escaped for a test");
  } catch (...) {
    std::terminate();
  }
}
