// The process spawner through the C interface.

#include <chrono>
#include <memory>

#include "ffi/ffi.h"
#include "process.h"

namespace {

using SharedCancelState = std::shared_ptr<process::CancelState>;

// Rejects null under the same context as a failed conversion, so both errors name the argument
// concerned. Unlike byte_argument, it passes the text through string_from_c.
Result<std::string> string_argument(const char* text, std::string_view context) {
    if (!text)
        return std::unexpected(Error("null pointer").context(std::string(context)));
    return ffi::string_from_c(text, context);
}

// An argument or folder as the bytes the program receives: a file name need not be UTF-8.
Result<std::string> byte_argument(const char* text, std::string_view context) {
    if (!text)
        return std::unexpected(Error("null pointer").context(std::string(context)));
    return std::string(text);
}

// Copies the arguments, environment and input into the command, which then no longer depends on
// the caller's arrays. A null current_dir leaves the command's default folder setting.
Result<process::Command> command_from_c(const char* path, const char* current_dir, const char* const* args,
                                        uint64_t args_len, const char* const* env, uint64_t env_len,
                                        const uint8_t* stdin_bytes, uint64_t stdin_len) {
    process::Command command;
    BT_ASSIGN_OR_RETURN(command.program, string_argument(path, "create str from path ptr"));
    if (current_dir) {
        BT_ASSIGN_OR_RETURN(command.current_dir,
                            byte_argument(current_dir, "create str from current_dir ptr"));
    }
    // A null array is an error only when it should hold something. Single null elements are caught
    // by byte_argument.
    if (args_len > 0 && !args)
        return std::unexpected(Error("null pointer").context("create str from args_ptr"));
    for (uint64_t i = 0; i < args_len; ++i) {
        BT_ASSIGN_OR_RETURN(std::string arg, byte_argument(args[i], "create str from args_ptr"));
        command.args.push_back(std::move(arg));
    }
    if (env_len > 1 && !env)
        return std::unexpected(Error("null pointer").context("create str from env key ptr"));
    // env alternates names and values, and env_len counts strings, not pairs. A length of 4 gives
    // the pairs 0-1 and 2-3; with 5 the last string is ignored. That is also why the null check
    // above starts at 2. Comparing i + 1 avoids the wrap that env_len - 1 would have at 0.
    for (uint64_t i = 0; i + 1 < env_len; i += 2) {
        BT_ASSIGN_OR_RETURN(std::string name, string_argument(env[i], "create str from env key ptr"));
        BT_ASSIGN_OR_RETURN(std::string value, string_argument(env[i + 1], "create str from env value ptr"));
        command.env.emplace_back(std::move(name), std::move(value));
    }
    if (stdin_bytes && stdin_len > 0)
        command.stdin_bytes.assign(reinterpret_cast<const char*>(stdin_bytes), stdin_len);
    return command;
}

// A library-owned copy of bytes, released by bt_process_output_free; empty output allocates nothing.
uint8_t* owned_bytes(const std::string& bytes, uint64_t& capacity) {
    // The non-null placeholder must never reach std::free; the capacity of 0 tells
    // bt_process_output_free to skip it.
    if (bytes.empty()) {
        capacity = 0;
        return reinterpret_cast<uint8_t*>(uintptr_t{1});
    }
    auto* memory = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (!memory)
        std::abort();
    std::memcpy(memory, bytes.data(), bytes.size());
    capacity = bytes.size();
    return memory;
}

} // namespace

extern "C" {

// The token's untyped pointer leads to a heap-allocated shared_ptr, not to the state itself. This
// lets a running process hold its own share of the state.
BtProcessCancellationToken bt_process_cancellation_token_new(void) {
    return BtProcessCancellationToken{new SharedCancelState(std::make_shared<process::CancelState>())};
}

// Gives up the token's share only; a spawn in progress keeps the state alive through its copy. The
// other token calls read through inner, so they must have returned before this runs. Afterwards
// they see null and do nothing.
void bt_process_cancellation_token_free(BtProcessCancellationToken* token) {
    delete static_cast<SharedCancelState*>(token->inner);
    token->inner = nullptr;
}

BtResult bt_process_kill(const BtProcessCancellationToken* token) {
    return ffi::run_entry([&]() -> Result<void> {
        // Without a token there is nothing to cancel, which counts as success.
        if (!token || !token->inner)
            return {};
        return (*static_cast<SharedCancelState*>(token->inner))->kill();
    });
}

void bt_process_cancellation_token_set_grace(const BtProcessCancellationToken* token, uint32_t milliseconds) {
    if (token && token->inner)
        (*static_cast<SharedCancelState*>(token->inner))->set_grace(std::chrono::milliseconds(milliseconds));
}

uint8_t bt_process_cancellation_token_forced(const BtProcessCancellationToken* token) {
    if (!token || !token->inner)
        return 0;
    return (*static_cast<SharedCancelState*>(token->inner))->forced() ? 1 : 0;
}

BtResult bt_process_run(const char* path, const char* current_dir, const char* const* args, uint64_t args_len,
                        const char* const* env, uint64_t env_len, const uint8_t* stdin_bytes,
                        uint64_t stdin_len, BtProcessOutput* out) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(
            const process::Command command,
            command_from_c(path, current_dir, args, args_len, env, env_len, stdin_bytes, stdin_len));
        BT_ASSIGN_OR_RETURN(const process::Output output, process::run(command));
        // Filled as a local and handed over in one assignment, so a failed run leaves *out
        // untouched.
        BtProcessOutput filled{};
        filled.exit_code = output.exit_code;
        // owned_bytes sets the capacity through its reference. For empty output, pointer, length
        // and capacity become 1, 0 and 0.
        filled.stdout = owned_bytes(output.stdout_bytes, filled.stdout_capacity);
        filled.stdout_len = output.stdout_bytes.size();
        filled.stderr = owned_bytes(output.stderr_bytes, filled.stderr_capacity);
        filled.stderr_len = output.stderr_bytes.size();
        *out = filled;
        return {};
    });
}

// Passes lines to the callback while the process runs and reports the status at the end. Callback,
// token and exit_status may each be null.
BtResult bt_process_spawn(const char* path, const char* current_dir, const char* const* args,
                          uint64_t args_len, const char* const* env, uint64_t env_len,
                          const uint8_t* stdin_bytes, uint64_t stdin_len, void* context,
                          BtProcessOutputCallback callback, const BtProcessCancellationToken* token,
                          int32_t* exit_status) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(
            const process::Command command,
            command_from_c(path, current_dir, args, args_len, env, env_len, stdin_bytes, stdin_len));
        // Copies the shared_ptr, so the cancel state lasts until the end of this call even if the
        // token is freed meanwhile. Without a token it is an empty pointer.
        const SharedCancelState cancel =
            token && token->inner ? *static_cast<SharedCancelState*>(token->inner) : SharedCancelState();
        // The callback gets a pointer into line with no promise of a terminating zero, so it has
        // to go by the length. context is passed on unchanged.
        const process::LineCallback on_line = [&](process::StreamKind kind, std::string_view line) {
            if (callback)
                callback(context, static_cast<uint8_t>(kind), reinterpret_cast<const uint8_t*>(line.data()),
                         line.size());
        };
        BT_ASSIGN_OR_RETURN(const int status, process::spawn(command, on_line, cancel));
        if (exit_status)
            *exit_status = status;
        return {};
    });
}

// The fields keep their old values, so an output may be released only once.
void bt_process_output_free(BtProcessOutput* output) {
    if (output->stdout_capacity != 0)
        std::free(output->stdout);
    if (output->stderr_capacity != 0)
        std::free(output->stderr);
}

} // extern "C"
