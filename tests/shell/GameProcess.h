#pragma once
#include <string>
#include <vector>

// Runs a program as a player starts it: the given variables replace the
// inherited ones of the same name, and a bare name leaves that one out; when
// it still runs after interruptAfterMs (when positive) it gets SIGINT, which
// SDL turns into a quit request as the close box does.
// Its standard error goes to errors when given. The exit code, -1 when it
// could not be started, -2 when it did not exit by itself.
int RunGame(const std::vector<std::string>& env, int interruptAfterMs, const std::string& bin = VELKARIS_GAME_BINARY,
            std::string* errors = nullptr, const std::vector<std::string>& args = {});
