// node skidpelt-verify.js FILE: what `skidpelt --replay FILE --verify` says,
// with the same exit statuses, from the same core.
#include <iostream>

#include "frontend/VerifyReplay.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: node skidpelt-verify.js FILE" << std::endl;
        return 2;
    }
    return skidpelt::frontend::verifyReplay(argv[1]);
}
