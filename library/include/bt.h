/*
 * The repository library's C interface.
 *
 * Every entry that can fail returns a BtResult. On codes 1, 2 and 4 the calling thread's last error holds
 * the formatted error chain (its layers joined by ": "); read it with bt_last_error_message on the same
 * thread. A failure caused by damage to the repository itself has a layer "damaged file '<path>'" (a file
 * that is not a regular file or does not parse) or "damaged object <id>", followed by what is wrong with
 * it. Strings cross as
 * NUL-terminated UTF-8. Everything handed out is released by the matching free function, never by the
 * caller's allocator; records themselves live in the caller's memory.
 */
#ifndef BT_H
#define BT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Results, errors and shared records -------------------------------------------------------- */

typedef uint32_t BtResult;

#define BT_RESULT_SUCCESS ((BtResult)0)
#define BT_RESULT_FAILURE ((BtResult)1)
#define BT_RESULT_CANCELED ((BtResult)2)
#define BT_RESULT_NOT_FOUND ((BtResult)3)
#define BT_RESULT_UNSUPPORTED ((BtResult)4)

/* One repository: its working tree, its (common) git directory and, for a linked worktree, the
 * worktree's own git directory (null otherwise). */
typedef struct BtRepoPath {
    const char* work_dir;
    const char* git_dir;
    const char* worktree_git_dir;
} BtRepoPath;

/* A SHA-1 object id: word sK is the big-endian reading of id bytes 4K..4K+3, held in host order.
 * All zero means no object. */
typedef struct BtOid {
    uint32_t s0;
    uint32_t s1;
    uint32_t s2;
    uint32_t s3;
    uint32_t s4;
} BtOid;

/* Index of an object id in one commit store, stable for the store's lifetime. */
typedef uint32_t OidHandle;

typedef struct BtOidHandlePair {
    OidHandle left;
    OidHandle right;
} BtOidHandlePair;

/* Offsets, end exclusive; UTF-16 code units on the caller's side. */
typedef struct BtRange {
    uint32_t start;
    uint32_t end;
} BtRange;

/* An owned array of fixed-size elements; the entry that fills it fixes the element type.
 * capacity 0 means nothing was allocated (ptr is then a non-null placeholder). */
typedef struct BtBuffer {
    void* ptr;
    uint64_t len;
    uint64_t capacity;
} BtBuffer;

/* inner points to one byte: 0 while not canceled, 1 once canceled. */
typedef struct BtCancellationToken {
    uint8_t* inner;
} BtCancellationToken;

/* Copies the calling thread's last error into buffer and clears it. Returns its length; 0 when no error
 * is stored; the bitwise complement of the size needed (length + 1) when the buffer is too small, in
 * which case the message stays stored. */
int64_t bt_last_error_message(uint8_t* buffer, uint64_t capacity);

void bt_buffer_free(BtBuffer* buffer);

BtCancellationToken bt_cancellation_token_new(void);
void bt_cancellation_token_cancel(BtCancellationToken* token);
void bt_cancellation_token_free(BtCancellationToken* token);

/* ---- Repository discovery ---------------------------------------------------------------------- */

/* Finds the repository that contains path. Release the result with bt_repo_path_free. */
BtResult bt_repository_open(const char* path, BtRepoPath* out);
void bt_repo_path_free(BtRepoPath* path);

/* ---- Object reads, commits and walks ------------------------------------------------------- */

/* One counted reference to the commit store of a repository: the numbering of object ids as OidHandles
 * and the commit data that walks have loaded. Calls that walk take a reference of their own while they
 * run. */
typedef struct BtCommitStore {
    void* inner;
} BtCommitStore;

/* A new, empty store for the repository whose common git directory is path. Never fails. Release it once
 * with bt_commit_store_free; calls running on other threads at that moment keep the store alive until
 * they return. */
BtCommitStore bt_commit_store_new(const char* path);
void bt_commit_store_free(BtCommitStore* store);

/* The object id of a handle; all zero when the store has not handed the handle out. */
BtOid bt_commit_store_get_oid(const BtCommitStore* store, OidHandle handle);

/* The handle of any object id (it need not name an existing object), numbering it when it is new. */
OidHandle bt_commit_store_get_handle(const BtCommitStore* store, const BtOid* oid);

/* A position in the paged walk of the commit list. inner is the library's state (null: an iterator that
 * holds nothing); timestamp is the creation time in milliseconds since 1970, kept by every continuation;
 * iterated_count counts the commits returned along the chain of continuations; has_more is 1 until a
 * fetch has found the walk exhausted. */
typedef struct BtCommitIterator {
    void* inner;
    int64_t timestamp;
    uint64_t iterated_count;
    uint8_t has_more;
} BtCommitIterator;

/* Commits in walk order, each as its own handle followed by its parents' handles in the commit's parent
 * order. starts[i] is the index in entries of commit i's own handle; commit i's parents run up to
 * starts[i + 1] (for the last commit, up to entries_len). Release with bt_commit_batch_free. */
typedef struct BtCommitBatch {
    OidHandle* entries;
    uint64_t entries_len;
    uint64_t entries_capacity;
    uint32_t* starts;
    uint64_t starts_len;
    uint64_t starts_capacity;
    uint8_t has_more;
} BtCommitBatch;

/*
 * An iterator over the commits reachable from tips (tips_len ids, may be 0) and, when include_reflogs is
 * not 0, from every commit that the repository's reflogs record (others are skipped). date_order not 0
 * takes the newest ready commit first (equal times: the larger handle), 0 follows one line as far as it
 * goes. Either way a commit comes after all of its children that the walk reaches, and once. The iterator
 * keeps no reference to store: pass the same store to every fetch. Without a commit-graph the iterator
 * reads the whole history before it is made (in parallel, through the packs once a history proves long);
 * cancel may be null, and a canceled creation returns 2. *out is written on success only; release it
 * with bt_commit_iterator_free.
 */
BtResult bt_commit_iterator_new(const BtRepoPath* repo, const BtOid* tips, uint64_t tips_len,
                                uint8_t include_reflogs, uint8_t date_order, const BtCommitStore* store,
                                const BtCancellationToken* cancel, BtCommitIterator* out);

/*
 * The next batch after *iterator, which is only read: *next receives a new iterator that continues after
 * the batch (release both separately). Unless history ends first, the batch holds at least
 * page_size * min_pages commits, a whole number of pages, and every commit of wanted (wanted_len handles,
 * may be 0) that the walk reaches; it then ends at the first page boundary more than half a page beyond
 * the last wanted commit. A page_size of 0 fetches to the end of history. cancel may be null; a canceled
 * fetch returns 2. *batch and *next are written on success only.
 */
BtResult bt_commit_iterator_fetch(const BtCommitIterator* iterator, uint64_t page_size, uint64_t min_pages,
                                  const OidHandle* wanted, uint64_t wanted_len, const BtCommitStore* store,
                                  const BtCancellationToken* cancel, BtCommitBatch* batch,
                                  BtCommitIterator* next);

/* Frees the state behind inner (a null inner is ignored) and clears inner. */
void bt_commit_iterator_free(BtCommitIterator* iterator);
/* Frees both arrays of a batch that a fetch or a walk filled. */
void bt_commit_batch_free(BtCommitBatch* batch);

/*
 * Bounded walks over the store, answered in one call. Both batches are in date order, each commit with its
 * parents as in a fetch (has_more is 0); release them with bt_commit_batch_free.
 *
 * bt_commits_walk_from: from a commit (normally a merge) through both sides of its first two parents,
 * down to and including the first commit that both sides reach. A commit with one parent gives its whole
 * history, a root commit itself alone.
 * bt_commits_walk_range: both tips down to and including the first commit that both reach; when one tip
 * is in the history of the other, that tip ends the batch.
 */
BtResult bt_commits_walk_from(const BtRepoPath* repo, const BtOid* oid, const BtCommitStore* store,
                              BtCommitBatch* batch);
BtResult bt_commits_walk_range(const BtRepoPath* repo, const BtOid* left, const BtOid* right,
                               const BtCommitStore* store, BtCommitBatch* batch);

/* Which of tips (tips_len ids) the commit target belongs to: preferred when target is in its history
 * (or when no tip reaches target), otherwise the tip with the longest chain of parents down to target.
 * *result is written on success only. */
BtResult bt_commits_walk_subset(const BtRepoPath* repo, const BtOid* preferred, const BtOid* tips,
                                uint64_t tips_len, const BtOid* target, const BtCommitStore* store,
                                BtOid* result);

/* The committer time (seconds since 1970) of each of handles_len handles, in order: a BtBuffer of int64_t
 * released with bt_buffer_free. A handle of a missing object or of an object that is no commit gives 0. */
BtResult bt_committer_times_get(const BtRepoPath* repo, const OidHandle* handles, uint64_t handles_len,
                                const BtCommitStore* store, BtBuffer* times);

/* A blob's size and, when asked for, its first data_len bytes. data is null when only the size was asked
 * for; for an empty blob it is a placeholder that must not be read. Release with bt_blob_free. */
typedef struct BtBlob {
    uint64_t size;
    uint8_t* data;
    uint64_t data_len;
    uint64_t data_capacity;
} BtBlob;

/* Reads the blob oid. max_size is the most bytes to hand out (0: the size alone). Returns 3, without an
 * error text, when the object does not exist; an object that is no blob is a failure (1). */
BtResult bt_blob_read(const BtRepoPath* repo, const BtOid* oid, uint64_t max_size, BtBlob* blob);
void bt_blob_free(BtBlob* blob);

/* One commit as its object holds it. author and committer are the identities as written, up to the time
 * stamp; times are seconds since 1970 (the time zone is not returned); message is everything after the
 * header block, without one final line feed. A missing object gives found 0, no parents, empty strings
 * and times 0. */
typedef struct BtCommitRecord {
    uint8_t found;
    BtOid* parents;
    uint64_t parents_len;
    uint64_t parents_capacity;
    char* author;
    int64_t author_time;
    char* committer;
    int64_t committer_time;
    char* message;
} BtCommitRecord;

typedef struct BtCommitRecords {
    BtCommitRecord* records;
    uint64_t records_len;
    uint64_t records_capacity;
} BtCommitRecords;

/* The records of handles_len commit handles of store, in order. A handle the store has not handed out, or
 * a commit that does not parse, fails the whole call; a missing commit does not. Release with
 * bt_commit_free. */
BtResult bt_commit_read(const BtRepoPath* repo, const OidHandle* handles, uint64_t handles_len,
                        const BtCommitStore* store, BtCommitRecords* records);
void bt_commit_free(BtCommitRecords* records);

/* One entry of a tree: its mode as stored (0100644, 0100755, 0120000, 040000, 0160000), its name (one
 * path component) and its object id. */
typedef struct BtTreeEntry {
    uint16_t mode;
    char* name;
    BtOid oid;
} BtTreeEntry;

typedef struct BtTreeEntries {
    BtTreeEntry* entries;
    uint64_t entries_len;
    uint64_t entries_capacity;
} BtTreeEntries;

/* The entries, in stored order, of the tree oid names, or of the tree of the commit or tag it names.
 * Release with bt_tree_entries_free. */
BtResult bt_tree_list(const BtRepoPath* repo, const BtOid* oid, BtTreeEntries* entries);
void bt_tree_entries_free(BtTreeEntries* entries);

/* One author after the repository's .mailmap. */
typedef struct BtIdentity {
    char* name;
    char* email;
} BtIdentity;

/* What the commit list shows of a commit: its author (an index into the identities of the same call),
 * author time (seconds since 1970), summary line, and has_body 1 when the message holds more. */
typedef struct BtCommitHeader {
    uint64_t identity;
    int64_t author_time;
    char* summary;
    uint8_t has_body;
    char* error; /* null, or why the commit could not be read: then the author is empty and the rest 0 */
} BtCommitHeader;

/* One header per requested handle, in request order, and every distinct author they name, once each:
 * headers with the same author after the mailmap share an index. Release with bt_identities_free. */
typedef struct BtCommitHeaders {
    BtCommitHeader* headers;
    uint64_t headers_len;
    uint64_t headers_capacity;
    BtIdentity* identities;
    uint64_t identities_len;
    uint64_t identities_capacity;
} BtCommitHeaders;

/* Reads the headers of handles_len commit handles of store in parallel, mapping authors through the
 * .mailmap file of the working tree (none when it is absent). A commit that cannot be read (missing,
 * corrupt, a header that does not parse) gets a header with its error; a handle the store has not handed
 * out fails the whole call. *headers is written on success only. */
BtResult bt_identities_collect(const BtRepoPath* repo, const OidHandle* handles, uint64_t handles_len,
                               const BtCommitStore* store, BtCommitHeaders* headers);
void bt_identities_free(BtCommitHeaders* headers);

/* For each pair, the number of commits reachable from left but not from right (behind) and from right but
 * not from left (ahead). out receives pair_count elements of two uint32_t each, behind then ahead, in the
 * order of pairs; release it with bt_buffer_free. A pair of equal handles, or one whose handles name no
 * commits, gives (0, 0). A pair whose count depends on a commit that cannot be read (missing or damaged,
 * a side or a commit on the way) fails the call with that commit named: no count is better than a wrong
 * one. out is written on success only. */
BtResult bt_behind_ahead_calculate(const BtRepoPath* repository, const BtOidHandlePair* pairs,
                                   uint64_t pair_count, const BtCommitStore* store, BtBuffer* out);

/* ---- Commit search, identities and tags ---------------------------------------------------- */

/* Searches the commits handles[0..handles_len) for query (NUL-terminated UTF-8): a commit matches when
 * its handle is among matched[0..matched_len) (commits the caller found by other means), when its
 * 40-digit id holds the lower-cased query, or when its author (name and e-mail) or message does, ignoring
 * the case of ASCII letters. out receives the matching handles (OidHandle each) in the order of handles,
 * released with bt_buffer_free; it is written on success only. The search runs on the library's thread
 * pool; cancel (null allowed) ends it with code 2. */
BtResult bt_search_commits(const BtRepoPath* repository, const OidHandle* handles, uint64_t handles_len,
                           const char* query, const OidHandle* matched, uint64_t matched_len,
                           const BtCommitStore* store, const BtCancellationToken* cancel, BtBuffer* out);

/* An annotated tag. The four strings are owned by the library; release them with bt_tag_free. */
typedef struct BtTag {
    BtOid target;
    char* tagger_name;
    char* tagger_email;  /* without angle brackets */
    int64_t tagger_time; /* seconds since 1970 */
    char* name;
    char* message; /* without an OpenPGP signature and without one final line feed */
} BtTag;

/* Reads the tag object oid. Code 3, without an error text, when there is no such object; a commit or
 * other non-tag object fails. out is written on success only. */
BtResult bt_tag_read(const BtRepoPath* repository, const BtOid* oid, BtTag* out);
void bt_tag_free(BtTag* tag);

/* ---- References, status and changes -------------------------------------------------------- */

/* Whether the repository has uncommitted changes to tracked content: conflicts, staged changes, changed
 * tracked files or changed submodules (untracked and ignored files never count). On success *dirty is 1 or
 * 0; on failure it is not written. cancel may be null. Code 4 when a file needs a conversion the library
 * cannot reproduce and nothing else proved the repository dirty: ask git then. */
BtResult bt_repository_is_dirty(const BtRepoPath* repo, const BtCancellationToken* cancel, uint8_t* dirty);

/* All references of a repository in column form. names holds the names of the direct references back to
 * back (no separators, no NUL); name_ends[i] ends name i, which starts at name_ends[i - 1] (0 for the
 * first); targets[i] is the commit-store handle of the object id it names (an annotated tag peeled to the
 * object it leads to). symref_text holds each symbolic reference's name followed by its target;
 * symref_ends has two entries per symbolic reference, the end of its name and then the end of its target.
 * skipped_text and skipped_ends list, the same way, the references left out because they are broken (a
 * file under refs/ that holds no object id, a name git does not accept, a commit object that does not
 * parse), each as its name followed by the reason in a few words; git leaves these out too, with a warning,
 * or refuses them.
 * fingerprint changes whenever the references read, the references left out or the hide_tags flag
 * change. */
typedef struct BtReferences {
    uint8_t* names;
    uint64_t names_len;
    uint64_t names_capacity;
    uint64_t* name_ends;
    uint64_t name_ends_len;
    uint64_t name_ends_capacity;
    OidHandle* targets;
    uint64_t targets_len;
    uint64_t targets_capacity;
    uint8_t* symref_text;
    uint64_t symref_text_len;
    uint64_t symref_text_capacity;
    uint64_t* symref_ends;
    uint64_t symref_ends_len;
    uint64_t symref_ends_capacity;
    uint64_t fingerprint;
    uint8_t* skipped_text;
    uint64_t skipped_text_len;
    uint64_t skipped_text_capacity;
    uint64_t* skipped_ends;
    uint64_t skipped_ends_len;
    uint64_t skipped_ends_capacity;
} BtReferences;

/* Reads every reference (HEAD and the other root references first); with bit 0 of hide_tags set, direct
 * references whose name begins with "refs/tags" are left out. Their targets are interned in store. Release
 * *out with bt_references_free; it is written on success only. */
BtResult bt_references_read(const BtRepoPath* repo, uint8_t hide_tags, const BtCommitStore* store,
                            BtReferences* out);
void bt_references_free(BtReferences* refs);

/* HEAD of one git directory (a repository's or a linked worktree's own), not resolved further: either
 * symref_target names the reference it points to (oid all zero), or HEAD is detached at oid (symref_target
 * null). Release with bt_head_free. */
typedef struct BtHead {
    BtOid oid;
    char* symref_target;
} BtHead;

BtResult bt_head_read(const char* git_dir, BtHead* out);
void bt_head_free(BtHead* head);

/* One changed path. status is 'A', 'D', 'M', 'T' (kind of entry changed), 'R' (renamed; old_path set), or in
 * the unstaged list of a status '?' (untracked) and '!' (ignored). A mode is 0 where that side is absent;
 * oid is the old side's object id (zero where there is none). old_path is null except for renames. */
typedef struct BtChangedFile {
    uint8_t status;
    uint16_t old_mode;
    uint16_t new_mode;
    BtOid oid;
    char* path;
    char* old_path;
} BtChangedFile;

/* An unmerged path. Bits 0, 1 and 2 of stages tell whether stages 1 (base), 2 (ours) and 3 (theirs) are
 * present; the mode and id of an absent stage are zero. */
typedef struct BtConflict {
    uint8_t stages;
    char* path;
    uint32_t stage1_mode;
    BtOid stage1_oid;
    uint32_t stage2_mode;
    BtOid stage2_oid;
    uint32_t stage3_mode;
    BtOid stage3_oid;
} BtConflict;

/* staged: HEAD's tree against the index, renames detected. unstaged: the index against the working tree,
 * then the untracked paths, then the ignored paths. conflicts: the unmerged index entries. */
typedef struct BtStatus {
    BtChangedFile* staged;
    uint64_t staged_len;
    uint64_t staged_capacity;
    BtChangedFile* unstaged;
    uint64_t unstaged_len;
    uint64_t unstaged_capacity;
    BtConflict* conflicts;
    uint64_t conflicts_len;
    uint64_t conflicts_capacity;
} BtStatus;

/* untracked_mode: 0 lists no new files (the working tree is not searched for them), 1 lists untracked
 * files, 2 also ignored files; 3 and above are refused. token may be null. Code 2 when the token is
 * canceled, 4 when a file needs something only git can do. Release *out with bt_status_free; it is written
 * on success only. */
BtResult bt_status(const BtRepoPath* repo, uint8_t untracked_mode, const BtCancellationToken* token,
                   BtStatus* out);

/* The same, limited to path_count (at least one) paths relative to the working tree, each naming a file
 * or a directory. */
BtResult bt_status_for_paths(const BtRepoPath* repo, const char* const* paths, uint64_t path_count,
                             uint8_t untracked_mode, const BtCancellationToken* token, BtStatus* out);
void bt_status_free(BtStatus* status);

/* A list of changed files: only 'A', 'D', 'M', 'T' and 'R' occur. Release with bt_changed_files_free. */
typedef struct BtChangedFiles {
    BtChangedFile* files;
    uint64_t files_len;
    uint64_t files_capacity;
} BtChangedFiles;

/* The changes from the tree of from to the tree of to (commits, tags leading to them, or trees). With a
 * null from, to must be a commit, compared with its first parent (with the empty tree when it has none or
 * is a shallow boundary); code 3 without error text when that commit does not exist. */
BtResult bt_revision_changes_read(const BtRepoPath* repo, const BtOid* from, const BtOid* to,
                                  BtChangedFiles* out);

/* What amending HEAD would commit: the index against the tree of HEAD's first parent (every entry added
 * when HEAD is unborn or a root commit). Code 3 without error text when HEAD's commit does not exist. */
BtResult bt_amend_changes_read(const BtRepoPath* repo, BtChangedFiles* out);
void bt_changed_files_free(BtChangedFiles* files);

/* One stash: index is its position in the stash reflog (0 the newest, as in "stash@{0}"); oid_handle and
 * first_parent_handle are commit-store handles of the stash commit and of the commit it was made on;
 * author_index points into the identities of the same result; author_time is in seconds since 1970; summary
 * is the first paragraph of the message with its line feeds as blanks. */
typedef struct BtStash {
    uint32_t index;
    OidHandle oid_handle;
    OidHandle first_parent_handle;
    uint64_t author_index;
    int64_t author_time;
    char* summary;
} BtStash;

/* The stashes newest first (a stash whose commit is gone is left out; the others keep their index), and
 * each distinct author after the mailmap once, in order of first use. */
typedef struct BtStashes {
    BtStash* stashes;
    uint64_t stashes_len;
    uint64_t stashes_capacity;
    BtIdentity* identities;
    uint64_t identities_len;
    uint64_t identities_capacity;
} BtStashes;

/* Reads the stash list; the handles are interned in store. Release *out with bt_stashes_free; it is
 * written on success only. */
BtResult bt_stashes_read(const BtRepoPath* repo, const BtCommitStore* store, BtStashes* out);
void bt_stashes_free(BtStashes* stashes);

/* ---- Process spawner ----------------------------------------------------------------------- */

/* Ends a spawned child's process group from another thread. inner is the library's shared state; create
 * one token per bt_process_spawn and free it after the spawn has returned. */
typedef struct BtProcessCancellationToken {
    void* inner;
} BtProcessCancellationToken;

/* Filled by bt_process_run; release with bt_process_output_free. The byte buffers are not terminated; a
 * capacity of 0 means nothing was allocated. */
typedef struct BtProcessOutput {
    int32_t exit_code;
    uint8_t* stdout;
    uint64_t stdout_len;
    uint64_t stdout_capacity;
    uint8_t* stderr;
    uint64_t stderr_len;
    uint64_t stderr_capacity;
} BtProcessOutput;

#define BT_PROCESS_STREAM_STDOUT ((uint8_t)0)
#define BT_PROCESS_STREAM_STDERR ((uint8_t)1)

/* One output line (its line break included; the last line of a stream may lack one) of the given stream
 * kind. A standard-output line ends at a line feed; a standard-error line also at a carriage return, so
 * that each of git's rewritten progress reports arrives as git writes it ("a\r\n" gives "a\r" and "\n").
 * The bytes are valid during the call only. Calls come from the spawn's reader threads, one at a time. */
typedef void (*BtProcessOutputCallback)(void* context, uint8_t kind, const uint8_t* bytes, uint64_t len);

BtProcessCancellationToken bt_process_cancellation_token_new(void);
void bt_process_cancellation_token_free(BtProcessCancellationToken* token);

/* Asks the token's child to end: SIGTERM to its process group (git then removes the lock files it holds),
 * and SIGKILL to the group when it has not ended within the token's grace. Success also when no child was
 * started yet (a child started later with this token is then asked at once) or when the child has already
 * ended. A second call while the grace runs changes nothing. */
BtResult bt_process_kill(const BtProcessCancellationToken* token);

/* The time between the SIGTERM of bt_process_kill and the SIGKILL; 2000 ms for a new token. */
void bt_process_cancellation_token_set_grace(const BtProcessCancellationToken* token, uint32_t milliseconds);

/* 1 when the grace ran out and a SIGKILL ended the token's child (which had no time to remove its lock
 * files), else 0. */
uint8_t bt_process_cancellation_token_forced(const BtProcessCancellationToken* token);

/*
 * Both run path (a name without '/' is searched for on PATH) with args (the arguments after the program)
 * in current_dir (null: the caller's; args and current_dir are bytes, not necessarily UTF-8, as file names
 * are), in a new process group, inheriting only the three standard
 * descriptors; the child gets SIGTERM when the calling thread ends (so also when the application dies). env
 * holds alternating names and values added to the inherited environment, later pairs replacing earlier ones;
 * env_len counts strings and an odd last one is ignored. Without stdin_bytes (null or length 0) the child's
 * standard input is the null device, otherwise a pipe that receives the bytes and is then closed.
 *
 * A child that exits gives its exit code. A child ended by a signal is a failure (code 1) whose message
 * names the signal ("ended by signal 11 (SIGSEGV)"). Once bt_process_kill has asked a spawned child to
 * end, every ending but exit status 0 is code 2 (canceled): a signal ("ended by signal 15 (SIGTERM)"), or
 * a non-zero exit ("exited with code 143"). The out-record and exit_status are written on success only.
 */
BtResult bt_process_run(const char* path, const char* current_dir, const char* const* args, uint64_t args_len,
                        const char* const* env, uint64_t env_len, const uint8_t* stdin_bytes,
                        uint64_t stdin_len, BtProcessOutput* out);

/* Hands every output line to callback (may be null) with context, and returns only after the last call.
 * token may be null. */
BtResult bt_process_spawn(const char* path, const char* current_dir, const char* const* args,
                          uint64_t args_len, const char* const* env, uint64_t env_len,
                          const uint8_t* stdin_bytes, uint64_t stdin_len, void* context,
                          BtProcessOutputCallback callback, const BtProcessCancellationToken* token,
                          int32_t* exit_status);

/* Frees each buffer whose capacity is not 0; the fields are left as they are. */
void bt_process_output_free(BtProcessOutput* output);

/* ---- Settings files ------------------------------------------------------------------------ */

/* The three TOML settings files. A load returns 0 with the record filled, 1 with the last error set, or 3
 * when the file does not exist (record untouched, no error text). Release a filled record once with its
 * own free function. A save writes the whole file from its arguments and replaces the old one in one step.
 * String lists in records: pointer to the string pointers, count, and the library's allocated slots.
 * Booleans are one byte (0 or 1 in records, not 0 counts as true in arguments); an empty optional string
 * argument means absent. String arrays passed in may be null when their count is 0. */

typedef struct BtRevisionSearchQuery {
    char* type;
    char* scope;
    char* search_string;
} BtRevisionSearchQuery;

/* "config.toml". The five optional strings are never null: an absent key gives the empty string. */
typedef struct BtRepositoryConfig {
    char** pinned_references;
    uint64_t pinned_references_len;
    uint64_t pinned_references_capacity;
    char* signing_key;
    uint8_t sign_off;
    uint32_t tab_width;
    uint8_t show_bugtracker_links;
    uint8_t trust_shared_commands;
    char* recent_remote;
    char* push_last_custom_refspec;
    char* lean_branching_main_branch;
    uint8_t lean_branching_no_fast_forward;
    char* recent_new_branch_prefix;
    uint8_t gitignore_suggestion_dismissed;
    BtRevisionSearchQuery* recent_revision_search_queries;
    uint64_t recent_revision_search_queries_len;
    uint64_t recent_revision_search_queries_capacity;
} BtRepositoryConfig;

BtResult bt_repository_config_load(const char* path, BtRepositoryConfig* out);
void bt_repository_config_free(BtRepositoryConfig* config);
/* Search i of the file is built from element i of the three query arrays, which share query_count. */
BtResult
bt_repository_config_save(const char* path, const char* const* pinned_references,
                          uint64_t pinned_references_len, const char* signing_key, uint8_t sign_off,
                          uint32_t tab_width, uint8_t show_bugtracker_links, uint8_t trust_shared_commands,
                          const char* recent_remote, const char* push_last_custom_refspec,
                          const char* lean_branching_main_branch, uint8_t lean_branching_no_fast_forward,
                          const char* recent_new_branch_prefix, uint8_t gitignore_suggestion_dismissed,
                          const char* const* query_types, const char* const* query_scopes,
                          const char* const* query_search_strings, uint64_t query_count);

/* "worktree-config.toml". When has_expanded_sidebar_items is 0 the expanded list is null with counts 0;
 * an empty list that is present has the flag 1 and count 0. */
typedef struct BtWorktreeConfig {
    char* draft_message;
    uint8_t hide_stashes;
    uint8_t hide_tags;
    uint8_t hide_untracked_files;
    char** filter_references;
    uint64_t filter_references_len;
    uint64_t filter_references_capacity;
    char** hidden_references;
    uint64_t hidden_references_len;
    uint64_t hidden_references_capacity;
    uint8_t collapse_all_mode;
    char** collapse_toggled_shas;
    uint64_t collapse_toggled_shas_len;
    uint64_t collapse_toggled_shas_capacity;
    uint8_t has_expanded_sidebar_items;
    char** expanded_sidebar_items;
    uint64_t expanded_sidebar_items_len;
    uint64_t expanded_sidebar_items_capacity;
} BtWorktreeConfig;

BtResult bt_worktree_config_load(const char* path, BtWorktreeConfig* out);
void bt_worktree_config_free(BtWorktreeConfig* config);
/* expanded_sidebar_items is read only when has_expanded_sidebar_items is not 0. */
BtResult bt_worktree_config_save(const char* path, const char* draft_message, uint8_t hide_stashes,
                                 uint8_t hide_tags, uint8_t hide_untracked_files,
                                 const char* const* filter_references, uint64_t filter_references_len,
                                 const char* const* hidden_references, uint64_t hidden_references_len,
                                 uint8_t collapse_all_mode, const char* const* collapse_toggled_shas,
                                 uint64_t collapse_toggled_shas_len, uint8_t has_expanded_sidebar_items,
                                 const char* const* expanded_sidebar_items,
                                 uint64_t expanded_sidebar_items_len);

/* One known repository: alias null when it has none, opened 0 when never opened (else seconds since
 * 1970, UTC). */
typedef struct BtRepositoryEntry {
    char* path;
    char* alias;
    uint32_t opened;
} BtRepositoryEntry;

/* "repositories.toml". */
typedef struct BtRepositoryManager {
    char** source_dirs;
    uint64_t source_dirs_len;
    uint64_t source_dirs_capacity;
    uint8_t scan_depth;
    char** ignore;
    uint64_t ignore_len;
    uint64_t ignore_capacity;
    BtRepositoryEntry* repositories;
    uint64_t repositories_len;
    uint64_t repositories_capacity;
} BtRepositoryManager;

BtResult bt_repository_manager_load(const char* path, BtRepositoryManager* out);
void bt_repository_manager_free(BtRepositoryManager* manager);
/* Repository i is built from element i of paths, aliases (empty: no alias) and opened (0: never); the
 * three counts must be equal, else the save fails and touches nothing. */
BtResult bt_repository_manager_save(const char* path, const char* const* source_dirs,
                                    uint64_t source_dirs_len, uint8_t scan_depth, const char* const* ignore,
                                    uint64_t ignore_len, const char* const* paths, uint64_t paths_len,
                                    const char* const* aliases, uint64_t aliases_len, const uint32_t* opened,
                                    uint64_t opened_len);

/* ---- Git configuration --------------------------------------------------------------------- */

/* One variable: name as written, value (empty for a variable written without "="). */
typedef struct BtGitConfigVariable {
    const char* name;
    const char* value;
} BtGitConfigVariable;

/* One section as written; sub_section is empty (never null) when the header has none. */
typedef struct BtGitConfigSection {
    const char* name;
    const char* sub_section;
    BtGitConfigVariable* variables;
    uint64_t variables_len;
    uint64_t variables_capacity;
} BtGitConfigSection;

/* The sections of one file in file order; sections of the same name are not merged. */
typedef struct BtGitConfig {
    BtGitConfigSection* sections;
    uint64_t sections_len;
    uint64_t sections_capacity;
} BtGitConfig;

/* Reads and parses exactly the git configuration file at path (no includes, no environment). On success
 * fills *out; release it once with bt_git_config_free. On failure *out is untouched. */
BtResult bt_git_config_open(const char* path, BtGitConfig* out);
void bt_git_config_free(BtGitConfig* config);

/* The system configuration file of the git that the application runs, for the library's own reading of
 * repository configuration: path (NUL-terminated UTF-8; empty: no system file) in place of
 * GIT_CONFIG_SYSTEM, or null to follow the process environment again. GIT_CONFIG_NOSYSTEM still wins.
 * Safe to call from any thread while other calls run; those keep the value they started with. */
BtResult bt_git_config_set_system_file(const char* path);

/* ---- Patch tokenizer, treemap and Markdown ------------------------------------------------- */

/* The kinds of token of unified-diff text, in this fixed order. */
typedef enum BtPatchTokenType {
    BT_PATCH_TOKEN_DIFF_HEADER_TITLE,
    BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH,
    BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH,
    BT_PATCH_TOKEN_DIFF_HEADER_INDEX_SRC_OBJECT,
    BT_PATCH_TOKEN_DIFF_HEADER_INDEX_DST_OBJECT,
    BT_PATCH_TOKEN_DIFF_HEADER_INDEX_FILE_MODE,
    BT_PATCH_TOKEN_DIFF_HEADER_SIMILARITY,
    BT_PATCH_TOKEN_DIFF_HEADER_COPY_FROM,
    BT_PATCH_TOKEN_DIFF_HEADER_COPY_TO,
    BT_PATCH_TOKEN_DIFF_HEADER_RENAME_FROM,
    BT_PATCH_TOKEN_DIFF_HEADER_RENAME_TO,
    BT_PATCH_TOKEN_DIFF_HEADER_DELETED_FILE_MODE,
    BT_PATCH_TOKEN_DIFF_HEADER_NEW_FILE_MODE,
    BT_PATCH_TOKEN_DIFF_HEADER_OLD_MODE,
    BT_PATCH_TOKEN_DIFF_HEADER_NEW_MODE,
    BT_PATCH_TOKEN_BINARY_FILES_DIFFER,
    BT_PATCH_TOKEN_CHUNK_HEADER_TITLE,
    BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START,
    BT_PATCH_TOKEN_CHUNK_HEADER_OLD_LENGTH,
    BT_PATCH_TOKEN_CHUNK_HEADER_NEW_START,
    BT_PATCH_TOKEN_CHUNK_HEADER_NEW_LENGTH,
    BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT,
    BT_PATCH_TOKEN_CONTEXT_LINE,
    BT_PATCH_TOKEN_ADDED_LINE,
    BT_PATCH_TOKEN_DELETED_LINE,
    BT_PATCH_TOKEN_PRAGMA,
    BT_PATCH_TOKEN_OTHER,
} BtPatchTokenType;

/* One token of unified-diff text: token_type is a BtPatchTokenType, [start, end) its byte range in the
 * text. */
typedef struct BtPatchToken {
    uint8_t token_type;
    uint32_t start;
    uint32_t end;
} BtPatchToken;

/* Cuts text_len bytes of `git diff` output into tokens, in text order, into a BtBuffer of BtPatchToken
 * (release with bt_buffer_free). The prefixes are the ones given to git as --src-prefix and --dst-prefix.
 * On a header line a path that git quoted keeps its escapes in the token, without the quotes. The text
 * must be shorter than 4 GiB. On failure *out is untouched. */
BtResult bt_patch_tokenize(const uint8_t* text, uint64_t text_len, const uint8_t* src_prefix,
                           uint64_t src_prefix_len, const uint8_t* dst_prefix, uint64_t dst_prefix_len,
                           BtBuffer* out);

/* One rectangle of a treemap: index is the position of its weight in the input. */
typedef struct BtTreemapRect {
    uint64_t index;
    double x;
    double y;
    double width;
    double height;
} BtTreemapRect;

/* Squarified treemap of count weights in the rectangle (x, y, width, height): a BtBuffer of
 * BtTreemapRect, one per weight, largest weight first (equal weights in input order); release with
 * bt_buffer_free. Always succeeds. */
BtResult bt_treemap_layout(const uint64_t* weights, uint64_t count, BtBuffer* out, double x, double y,
                           double width, double height);

/* Renders NUL-terminated UTF-8 Markdown (CommonMark, no extensions) to HTML: raw HTML is escaped and link
 * or image targets of unsafe schemes are dropped. *out receives a NUL-terminated string, released with
 * bt_html_free. */
BtResult bt_md_to_html(const char* md_utf8, char** out);
void bt_html_free(char** html);

/* ---- Syntax highlighting ------------------------------------------------------------------- */

/* Highlight kinds: 0 comment, 1 string, 2 keyword, 3 type, 4 command, 5 attribute, 6 variable,
 * 7 value, 8 number. A kind above 8 is never produced. */
typedef struct BtSyntaxRange {
    uint32_t start; /* UTF-16 offsets into the text, end exclusive */
    uint32_t end;
    uint8_t kind;
} BtSyntaxRange;

/* Highlights the parts of text (NUL-terminated UTF-8) given by ranges (UTF-16 offsets, ascending and not
 * overlapping); everything outside them is left alone. The grammar is chosen by the last component of
 * file_type. out receives BtSyntaxRange elements in ascending order, released with bt_buffer_free; an
 * unknown file type or an empty text gives an empty array. */
BtResult bt_syntax_highlight(const char* file_type, const char* text, const BtRange* ranges,
                             uint64_t ranges_len, BtBuffer* out);

/* ---- File-system monitor ------------------------------------------------------------------- */

/* One monitor serves every watched repository; inner is the library's state. */
typedef struct BtFsMonitor {
    void* inner;
} BtFsMonitor;

/* Bits of the change mask passed to the callback. A rescan (events were lost) sets all six git-directory
 * bits, 0x3f, with no paths. */
#define BT_FS_CHANGE_CONFIG ((uint32_t)1)
#define BT_FS_CHANGE_HEAD ((uint32_t)2)
#define BT_FS_CHANGE_REFS ((uint32_t)4)
#define BT_FS_CHANGE_REFTABLE ((uint32_t)8)
#define BT_FS_CHANGE_OPERATION_STATE ((uint32_t)16)
#define BT_FS_CHANGE_INDEX ((uint32_t)32)
#define BT_FS_CHANGE_WORKTREE ((uint32_t)64)

/* Called on the monitor's own thread, one call at a time, with the context given to bt_fs_monitor_new, the
 * repository id, the change mask (never 0) and the changed working-tree paths (relative to the working
 * tree, the file system's bytes, which need not be UTF-8; none when the mask has no WORKTREE bit, when too
 * many paths changed, or when the repository's "info/exclude" changed, which may change the status of any
 * untracked path). The strings and the array are
 * valid only during the call. The callback may call the monitor's entry points, but must not wait for a
 * thread that is freeing the monitor. */
typedef void (*BtFsMonitorCallback)(void* context, const char* id, uint32_t kinds, const char* const* paths,
                                    uint64_t paths_len);

/* Starts the monitor thread and the file-system event reader. Release with bt_fs_monitor_free. */
BtResult bt_fs_monitor_new(void* context, BtFsMonitorCallback callback, BtFsMonitor* out);

/* Watches a repository under id: its working tree, its git directory and, for a linked worktree, the
 * worktree git directory. Paths must be absolute. */
BtResult bt_fs_monitor_watch(const BtFsMonitor* monitor, const char* id, const BtRepoPath* repository);
BtResult bt_fs_monitor_unwatch(const BtFsMonitor* monitor, const char* id);

/* Pausing drops what is pending for id and reports nothing until resumed; changes within 0.4 s after the
 * resume are not reported either. One resume ends any number of pauses. */
BtResult bt_fs_monitor_pause(const BtFsMonitor* monitor, const char* id);
BtResult bt_fs_monitor_resume(const BtFsMonitor* monitor, const char* id);

/* The submodule paths of id, relative to its working tree; a change below one is reported as its path. */
BtResult bt_fs_monitor_set_submodules(const BtFsMonitor* monitor, const char* id, const char* const* paths,
                                      uint64_t paths_len);

/* Stops the monitor. When it returns, the callback is not called again (from within the callback, it is
 * not called after that call returns). */
void bt_fs_monitor_free(BtFsMonitor* monitor);

#ifdef __cplusplus
}
#endif

#endif /* BT_H */
