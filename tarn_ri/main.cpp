// tarn_ri: the editor program that git runs during an interactive rebase started by Tarn. For git's
// instruction list it asks the rebase window over its socket and waits; for a commit message it copies the
// message that the window stored for the current commit (RebaseEditor.h).

#include "RebaseEditor.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 0;
    return tarn_ri::run(argv[1]);
}
