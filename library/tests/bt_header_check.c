#include "bt.h"

int bt_header_compiles_as_c(void) {
    BtRepoPath path = {0};
    BtBuffer buffer = {0};
    return (int)(sizeof(path) + sizeof(buffer));
}
