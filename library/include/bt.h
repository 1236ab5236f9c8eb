/*
 * The repository library's C interface.
 *
 * Every entry that can fail returns a BtResult. On codes 1, 2 and 4 the calling thread's last error holds
 * the formatted error chain; read it with bt_last_error_message on the same thread. Strings cross as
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
    const char *work_dir;
    const char *git_dir;
    const char *worktree_git_dir;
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
    void *ptr;
    uint64_t len;
    uint64_t capacity;
} BtBuffer;

/* inner points to one byte: 0 while not canceled, 1 once canceled. */
typedef struct BtCancellationToken {
    uint8_t *inner;
} BtCancellationToken;

/* Copies the calling thread's last error into buffer and clears it. Returns its length; 0 when no error
 * is stored; the bitwise complement of the size needed (length + 1) when the buffer is too small, in
 * which case the message stays stored. */
int64_t bt_last_error_message(uint8_t *buffer, uint64_t capacity);

void bt_buffer_free(BtBuffer *buffer);

BtCancellationToken bt_cancellation_token_new(void);
void bt_cancellation_token_cancel(BtCancellationToken *token);
void bt_cancellation_token_free(BtCancellationToken *token);

/* ---- Repository discovery ---------------------------------------------------------------------- */

/* Finds the repository that contains path. Release the result with bt_repo_path_free. */
BtResult bt_repository_open(const char *path, BtRepoPath *out);
void bt_repo_path_free(BtRepoPath *path);

/* ---- Object reads, commits and walks ------------------------------------------------------- */

/* ---- References, status and changes -------------------------------------------------------- */

/* ---- Process spawner ----------------------------------------------------------------------- */

/* ---- Settings files ------------------------------------------------------------------------ */

/* ---- Git configuration --------------------------------------------------------------------- */

/* One variable: name as written, value (empty for a variable written without "="). */
typedef struct BtGitConfigVariable {
    const char *name;
    const char *value;
} BtGitConfigVariable;

/* One section as written; sub_section is empty (never null) when the header has none. */
typedef struct BtGitConfigSection {
    const char *name;
    const char *sub_section;
    BtGitConfigVariable *variables;
    uint64_t variables_len;
    uint64_t variables_capacity;
} BtGitConfigSection;

/* The sections of one file in file order; sections of the same name are not merged. */
typedef struct BtGitConfig {
    BtGitConfigSection *sections;
    uint64_t sections_len;
    uint64_t sections_capacity;
} BtGitConfig;

/* Reads and parses exactly the git configuration file at path (no includes, no environment). On success
 * fills *out; release it once with bt_git_config_free. On failure *out is untouched. */
BtResult bt_git_config_open(const char *path, BtGitConfig *out);
void bt_git_config_free(BtGitConfig *config);

/* ---- Patch tokenizer, treemap and Markdown ------------------------------------------------- */

/* ---- Syntax highlighting ------------------------------------------------------------------- */

/* ---- File-system monitor ------------------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* BT_H */
