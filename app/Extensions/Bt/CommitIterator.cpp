#include "Extensions/Bt/CommitIterator.h"

CommitIterator::~CommitIterator() {
    bt_commit_iterator_free(&handle_);
}
