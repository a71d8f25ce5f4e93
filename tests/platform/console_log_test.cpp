// The console's buffered lines, in a child process whose standard error goes to a file: a
// line reaches the file when the buffer is flushed, when the process exits, when a message box
// shows and when a fatal signal ends the process, and also when more than a buffer's worth is
// written; a process that vanishes without any of these leaves its last line unwritten.
#include "platform/console_log.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ChildEnd
{
    std::string log; // what the child wrote to standard error
    int status = 0;  // as waitpid reports it
};

// Runs body in a child process with standard error sent to a file, after the child wrote the
// line "first" (which stays in the buffer) and asked for the fatal-signal flush.
ChildEnd runChild(const std::function<void()>& body)
{
    const std::string path = ::testing::TempDir() + "console_log_" + std::to_string(::getpid()) + ".txt";
    ChildEnd end;
    const pid_t child = ::fork();
    if (child == 0) {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) ::_exit(126);
        platform::flushConsoleLogOnFatalSignals();
        platform::writeConsoleLine("first", 5);
        body();
        ::_exit(0);
    }
    ::waitpid(child, &end.status, 0);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    end.log = text.str();
    std::remove(path.c_str());
    return end;
}

TEST(ConsoleLog, TheLastLineReachesTheFileOnEveryWayOut)
{
    const struct
    {
        const char* way;
        std::function<void()> body;
        int signal; // the signal that ends the child, 0 for an exit
    } cases[] = {
        {"flush", [] { platform::flushConsoleLog(); }, 0},
        {"exit", [] { std::exit(3); }, 0},
        {"message box",
         [] {
             platform::setMessageBoxHandler([](const std::string&, const std::string&) { ::_exit(0); });
             platform::showMessageBox("text", "title");
         },
         0},
        {"abort", [] { std::abort(); }, SIGABRT},
        {"signal", [] { ::kill(::getpid(), SIGBUS); }, SIGBUS},
        {"fault", [] { *static_cast<volatile int*>(nullptr) = 1; }, SIGSEGV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const ChildEnd end = runChild(c.body);
        // The line comes first and once; a sanitizer build may add its own report after it.
        EXPECT_EQ(end.log.compare(0, 6, "first\n"), 0) << end.log;
        EXPECT_EQ(end.log.find("first", 1), std::string::npos) << end.log;
        if (c.signal == 0) {
            EXPECT_TRUE(WIFEXITED(end.status));
        } else if (WIFSIGNALED(end.status)) {
            EXPECT_EQ(WTERMSIG(end.status), c.signal);
        } else {
            // A sanitizer's own handler reports the fault and exits.
            EXPECT_NE(WEXITSTATUS(end.status), 0) << "the process went on after the signal";
        }
    }
}

TEST(ConsoleLog, LinesWaitInTheBufferUntilItFills)
{
    EXPECT_EQ(runChild([] {}).log, "") << "_exit skips every flush";

    const ChildEnd full = runChild([] {
        const std::string line(1000, 'x');
        for (int i = 0; i < 100; ++i)
            platform::writeConsoleLine(line.data(), line.size());
    });
    EXPECT_GT(full.log.size(), 32u * 1024u) << "a full buffer is written out";
    EXPECT_EQ(full.log.rfind("first\n", 0), 0u);

    const std::string huge(200 * 1024, 'y');
    const ChildEnd longLine = runChild([&huge] { platform::writeConsoleLine(huge.data(), huge.size()); });
    EXPECT_EQ(longLine.log, "first\n" + huge + "\n") << "a line longer than the buffer goes out whole";
}

} // namespace
