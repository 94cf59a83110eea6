// Writes txdtool's manual page or its bash completion, made from the command table, at build time.
// Usage: txdtool_docs man|bash OUT
#include "tools/command_table.h"

#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "man") != 0 && std::strcmp(argv[1], "bash") != 0)) {
        std::cerr << "usage: txdtool_docs man|bash OUT\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << (std::strcmp(argv[1], "man") == 0 ? pelvanox::tool::manualPage() : pelvanox::tool::bashCompletion());
    out.close();
    if (!out) {
        std::cerr << "txdtool_docs: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
