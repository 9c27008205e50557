#include "port_testing.h"

#include <deque>
#include <map>
#include <string>

namespace
{
typedef std::map<std::string, std::deque<DWORD>> FailureQueues;

// Direct3D objects held by the game's file-scope lists are released after
// main returns, and their device still asks for injected failures then. The
// queues are therefore made on first use and never destroyed, so they outlive
// every static object whatever the order of destruction.
FailureQueues& InjectedFailures()
{
    static FailureQueues* const queues = new FailureQueues();
    return *queues;
}
}

void PortTest::FailNextCall(const char* i_functionName, DWORD i_errorCode)
{
    InjectedFailures()[i_functionName].push_back(i_errorCode);
}

void PortTest::ClearInjectedFailures()
{
    InjectedFailures().clear();
}

bool PortTest::TakeInjectedFailure(const char* i_functionName, DWORD* o_errorCode)
{
    FailureQueues& queues = InjectedFailures();
    if (queues.empty())
    {
        return false;
    }
    auto found = queues.find(i_functionName);
    if (found == queues.end() || found->second.empty())
    {
        return false;
    }
    if (o_errorCode)
    {
        *o_errorCode = found->second.front();
    }
    found->second.pop_front();
    return true;
}
