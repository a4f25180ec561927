#include <iostream>

int main() {
    std::cout << "labelhost\n";
    return 0;
}
