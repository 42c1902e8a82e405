#pragma once
// The data generator: each kind of data registers a step; main runs them all.
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

struct Context {
    std::filesystem::path source; // data/ in the source tree (UTF-8 text)
    std::filesystem::path run;    // the runtime tree: the lobby's folder
    std::filesystem::path table;  // run/table: the table's working folder
};

using StepFn = void (*)(const Context&);

struct Step {
    const char* name;
    StepFn fn;
};

std::vector<Step>& steps();

struct StepRegistrar {
    StepRegistrar(const char* name, StepFn fn) { steps().push_back({name, fn}); }
};

// Writes bytes to a file below the runtime tree, creating its folders; throws on failure.
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace datagen

#define DATAGEN_STEP(name, fn) static ::datagen::StepRegistrar datagen_step_##name(#name, fn)
