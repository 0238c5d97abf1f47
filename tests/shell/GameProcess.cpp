/*
 * Builds the child's environment and arguments, spawns it, waits for it with an optional
 * interrupt, and reads its standard error back from a temporary file.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

int RunGame(const std::vector<std::string>& env, int interruptAfterMs, const std::string& bin, std::string* errors,
            const std::vector<std::string>& args) {
    std::vector<std::string> envs;
    for (const auto& s : env)
        if (s.find('=') != std::string::npos) envs.push_back(s);
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        std::string name = var.substr(0, var.find('='));
        bool replaced = false;
        // Comparing with the '=' included keeps a longer name that merely starts alike.
        for (auto& s : env) replaced |= s == name || s.rfind(name + '=', 0) == 0;
        if (!replaced) envs.push_back(var);
    }
    // These pointers refer into envs, which must not grow or change from here on.
    std::vector<char*> envp;
    for (auto& s : envs) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = bin;
    std::vector<std::string> words = args;
    std::vector<char*> argv{path.data()};
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Named by the caller's process id, so calls within one process share the path and must not
    // overlap.
    std::string errorFile = std::filesystem::temp_directory_path() / ("velkaris-stderr-" + std::to_string(getpid()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errors) posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    pid_t ended = 0;
    // Polls every 10 ms; a child that ends early is reaped here, and ended then keeps the kill and
    // the second wait from using its stale pid.
    for (int waited = 0; interruptAfterMs > 0 && waited < interruptAfterMs && ended == 0; waited += 10) {
        usleep(10 * 1000);
        ended = waitpid(pid, &status, WNOHANG);
    }
    if (ended == 0 && interruptAfterMs > 0) kill(pid, SIGINT);
    if (ended == 0) waitpid(pid, &status, 0);
    if (errors) {
        std::ifstream in(errorFile);
        errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(errorFile.c_str());
    }
    // Death by a signal gives -2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}
