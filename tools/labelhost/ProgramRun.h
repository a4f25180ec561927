#pragma once
// Tests of the labelhost program itself: runs it with arguments, standard error joined to the output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace ru380labels::labelhost {

// Answers the exit code, -1 when the program did not exit normally.
inline int RunLabelhost(const std::string& args, std::string& output) {
    output.clear();
    FILE* p = popen((std::string(RU380_LABELHOST) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ru380labels::labelhost
