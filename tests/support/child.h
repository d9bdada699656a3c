// Programs run by tests as child processes: started with their arguments, environment and
// current folder, and seen through their exit status and what they wrote to standard output
// and standard error.
#pragma once
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

// How a child runs: this process's environment less the variables named in unset, plus env
// ("NAME=value" each), in cwd (this process's folder when empty).
struct ChildSetup {
    std::vector<std::string> env;
    std::vector<std::string> unset;
    std::string cwd;
};

struct ChildResult {
    int status = -1;  // exit status, -1 when it did not exit
    std::string out, err;
};

// A child started and not yet waited for.
struct ChildProcess {
    pid_t pid = -1;
    FILE *out = nullptr;  // where its standard output and error go, read after it ends
    FILE *err = nullptr;
};

// Starts program with args; a test failure when it cannot be started.
inline ChildProcess StartChild(const std::string &program, const std::vector<std::string> &args,
                               const ChildSetup &setup = {})
{
    std::vector<std::string> envs;
    for (char **e = environ; *e; e++) {
        bool keep = true;
        for (const std::string &name : setup.unset)
            keep = keep && strncmp(*e, (name + "=").c_str(), name.size() + 1) != 0;
        if (keep)
            envs.push_back(*e);
    }
    envs.insert(envs.end(), setup.env.begin(), setup.env.end());
    std::vector<char *> argv{const_cast<char *>(program.c_str())}, envp;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : envs)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    ChildProcess c;
    c.out = tmpfile();
    c.err = tmpfile();
    if (c.out && c.err)
        c.pid = fork();
    if (c.pid == 0) {
        if (dup2(fileno(c.out), 1) < 0 || dup2(fileno(c.err), 2) < 0 ||
            (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0))
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    EXPECT_GT(c.pid, 0) << "cannot start " << program;
    return c;
}

// Waits for a started child and reads what it wrote.
inline ChildResult WaitChild(ChildProcess &c)
{
    ChildResult r;
    auto read = [](FILE *f) {
        std::string s;
        if (f) {
            rewind(f);
            s = HostReadRest(f);
            fclose(f);
        }
        return s;
    };
    int st = 0;
    if (c.pid > 0 && waitpid(c.pid, &st, 0) == c.pid)
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = read(c.out);
    r.err = read(c.err);
    c = ChildProcess{};
    return r;
}

// Runs program with args to its end.
inline ChildResult RunChild(const std::string &program, const std::vector<std::string> &args,
                            const ChildSetup &setup = {})
{
    ChildProcess c = StartChild(program, args, setup);
    return WaitChild(c);
}
