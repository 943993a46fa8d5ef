#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Writes value (indent 2, final newline) to a temporary file beside path and
// moves it over path, so path only ever holds a complete file. Creates the
// parent folder. Invalid UTF-8 in strings is replaced, not a failure.
// Returns true when path now holds the value; on failure path is unchanged,
// no temporary file is left and *error (when given) holds the system's
// reason.
bool WriteJsonFileAtomic(const std::string& path, const nlohmann::json& value,
                         std::string* error = nullptr);

// The temporary file name the writer uses for path: path + ".tmp.pid." +
// thread id + "." + a process-wide counter.
std::string JsonTemporaryName(const std::string& path, unsigned long long threadId,
                              unsigned long long counter);
// Whether a bare file name is one JsonTemporaryName gives for a ".json"
// target, so that a start-up sweep removes only the writer's own leftovers.
bool IsJsonTemporaryName(const std::string& fileName);

// The serialised form every JSON file of the program uses: indent 2,
// non-ASCII unescaped, invalid UTF-8 replaced, final newline.
std::string SerializeJsonDocument(const nlohmann::json& value);

// The calling thread's operating-system id.
unsigned long long CurrentThreadId();
